// One item of the window's toolbar: a button (a QAction) or a spacing item (separator, space,
// flexible space) that the toolbar lays out by its standard identifier.
#pragma once

#include <QIcon>
#include <memory>
#include <string>

#include "ui/controls/ButtonInterfaceTVX.h"

class QAction;

class NSToolbarItemTVX;
using NSToolbarItemTVXRef = std::shared_ptr<NSToolbarItemTVX>;

class NSToolbarItemTVX {
public:
    explicit NSToolbarItemTVX(const std::string& identifier);
    virtual ~NSToolbarItemTVX();
    NSToolbarItemTVX(const NSToolbarItemTVX&) = delete;
    NSToolbarItemTVX& operator=(const NSToolbarItemTVX&) = delete;

    const std::string& ItemIdentifier() const { return identifier_; }

    bool Enabled() const;
    void SetEnabled(bool enabled);
    const std::string& Label() const { return label_; }
    void SetLabel(const std::string& label);
    const std::string& PaletteLabel() const { return paletteLabel_; }
    void SetPaletteLabel(const std::string& label) { paletteLabel_ = label; }
    QIcon Image() const;
    void SetImage(const QIcon& image);
    // Off: only the owner changes the enabled state; Qt never validates actions by itself, so
    // this is kept for the owner to read.
    bool Autovalidates() const { return autovalidates_; }
    void SetAutovalidates(bool on) { autovalidates_ = on; }

    // The action the toolbar shows for this item; its trigger reaches Action.
    QAction* NativeAction() const { return action_.get(); }

    // The click: passes the item's identifier to its owner, when it has one.
    virtual void Action();

    // The toolbar control that made a button item; nullptr for spacing items. The control owns
    // the toolbar that owns this item, so the link never outlives its target.
    ButtonInterfaceTVX* ButtonInterface = nullptr;
    bool IsToggleButton = false;

private:
    std::string identifier_;
    std::string label_;
    std::string paletteLabel_;
    bool autovalidates_ = true;
    std::unique_ptr<QAction> action_;
};
