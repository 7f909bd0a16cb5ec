/*
 * Answers questions about controls, windows and the keyboard setting, and builds icon pairs for
 * files. The functions keep no state of their own; the two highlight colours are globals shared by
 * their users. A null control, window or file throws NilObjectException instead of giving a
 * default answer.
 */
#include "ui/window/CoreBasicUI.h"

#include "core/CorePreferences.h"
#include "fw/ContainerControl.h"
#include "fw/Control.h"
#include "fw/Exceptions.h"
#include "fw/Picture.h"
#include "fw/Window.h"
#include "system/FolderItemExtension.h"
#include "ui/controls/ExtensionGraphics.h"
#include "ui/window/ExtensionRectControl.h"

namespace CoreBasicUI {

fw::Color DarkHighlightColor;
fw::Color InactiveHighlightColor;

namespace {

// The system's setting that gives the keyboard access to all controls.
constexpr double kFullKeyboardAccess = 3;

// The control's own enabled setting; Qt's isEnabled() also says no under a disabled window.
bool EnabledBySetting(const fw::Control& control) {
    // Qt sets this attribute when a widget is disabled explicitly, not when it is merely disabled
    // along with its parent.
    return !control.Widget()->testAttribute(Qt::WA_ForceDisabled);
}

fw::PictureRef FileIcon(const fw::FolderItemRef& file, int64_t size) {
    return fw::Picture::FromImage(FolderItemExtension::IconTVX(file, size));
}

}  // namespace

bool ParentsEnabledTVX(const fw::Control* control) {
    if (control == nullptr) throw fw::NilObjectException("ParentsEnabledTVX was given no control");
    // Starts at the control itself and climbs through its containers, stopping at the first one
    // that is disabled.
    for (const fw::Control* at = control; at != nullptr;
         at = ExtensionRectControl::ContainingControlTVX(at)) {
        if (!EnabledBySetting(*at)) return false;
    }
    return true;
}

bool ButtonsAcceptFocus() {
    return CorePreferences::GetPrefsNumberValue("AppleKeyboardUIMode", "NSGlobalDomain") ==
           kFullKeyboardAccess;
}

std::vector<fw::ContainerControl*> FindContainers(const fw::Window* window) {
    if (window == nullptr) throw fw::NilObjectException("FindContainers was given no window");
    std::vector<fw::ContainerControl*> found;
    for (int64_t i = 0; i < window->ControlCount(); ++i) {
        if (auto* container = dynamic_cast<fw::ContainerControl*>(window->ControlAt(i))) {
            found.push_back(container);
        }
    }
    return found;
}

PictureTVXRef IconRetinaTVX(const fw::FolderItemRef& file, int64_t size,
                            const PictureTVXRef& fallback) {
    if (!file) throw fw::NilObjectException("IconRetinaTVX was given no file");
    // A null file is an error, but a file that is gone is ordinary: the caller gets the same
    // fallback object back, which may be null.
    if (!file->Exists()) return fallback;
    fw::PictureRef normal = FileIcon(file, size);
    // For a size of 16 this asks for a 32 pixel icon.
    fw::PictureRef doubled = FileIcon(file, size * 2);
    // Each picture is filled in separately, so a file that gives only the normal one keeps it and
    // takes just the doubled one from the fallback.
    if (fallback) {
        if (!normal) normal = ExtensionGraphics::CloneTVX(fallback->Pic);
        if (!doubled) doubled = ExtensionGraphics::CloneTVX(fallback->Pic2x);
    }
    if (!normal) return nullptr;
    return PictureTVX::Make(normal, doubled);
}

}  // namespace CoreBasicUI
