// The image accessors: each loads its picture file from the bundle's resources on first use
// and holds it for the rest of the run; nullptr (and a retry at the next call) while the file
// is missing or unreadable. Every caller shares the held picture.
#pragma once

#include <functional>
#include <string>

#include "fw/Picture.h"

// name, stored file name
#define ORVANEL_IMAGES(X)                                                        \
    X(picAppIcon, "picAppIcon.png")                                              \
    X(picAppIcon2x, "picAppIcon@2x.png")                                         \
    X(picAppIcon_384x384, "picAppIcon_384x384.png")                              \
    X(picAppIcon_384x3842x, "picAppIcon_384x384@2x.png")                         \
    X(picSetupBasics, "picSetupBasics.png")                                      \
    X(picSetupBasics2x, "picSetupBasics@2x.png")                                 \
    X(picSetupSizePosition, "picSetupSizePosition.png")                          \
    X(picSetupSizePosition2x, "picSetupSizePosition@2x.png")                     \
    X(picSetupWhen, "picSetupWhen.png")                                          \
    X(picSetupWhen2x, "picSetupWhen@2x.png")                                     \
    X(picSetupScope, "picSetupScope.png")                                        \
    X(picSetupScope2x, "picSetupScope@2x.png")                                   \
    X(picGlyphAdd, "picGlyphAdd.png")                                            \
    X(picGlyphAdd2x, "picGlyphAdd@2x.png")                                       \
    X(picGlyphRemove, "picGlyphRemove.png")                                      \
    X(picGlyphRemove2x, "picGlyphRemove@2x.png")                                 \
    X(picGlyphMenu, "picGlyphMenu.png")                                          \
    X(picGlyphMenu2x, "picGlyphMenu@2x.png")                                     \
    X(picToolbarNewMonitor, "picToolbarNewMonitor.png")                          \
    X(picToolbarNewMonitor2x, "picToolbarNewMonitor@2x.png")                     \
    X(picToolbarEdit, "picToolbarEdit.png")                                      \
    X(picToolbarEdit2x, "picToolbarEdit@2x.png")                                 \
    X(picToolbarDelete, "picToolbarDelete.png")                                  \
    X(picToolbarDelete2x, "picToolbarDelete@2x.png")                             \
    X(picToolbarLogs, "picToolbarLogs.png")                                      \
    X(picToolbarLogs2x, "picToolbarLogs@2x.png")                                 \
    X(picToolbarGeneral, "picToolbarGeneral.png")                                \
    X(picToolbarGeneral2x, "picToolbarGeneral@2x.png")                           \
    X(picToolbarGeneralNormal, "picToolbarGeneralNormal.png")                    \
    X(picToolbarGeneralNormal2x, "picToolbarGeneralNormal@2x.png")               \
    X(picToolbarGeneralSelected, "picToolbarGeneralSelected.png")                \
    X(picToolbarGeneralSelected2x, "picToolbarGeneralSelected@2x.png")           \
    X(picToolbarUpdatesNormal, "picToolbarUpdatesNormal.png")                    \
    X(picToolbarUpdatesNormal2x, "picToolbarUpdatesNormal@2x.png")               \
    X(picToolbarUpdatesSelected, "picToolbarUpdatesSelected.png")                \
    X(picToolbarUpdatesSelected2x, "picToolbarUpdatesSelected@2x.png")           \
    X(picToolbarDebugNormal, "picToolbarDebugNormal.png")                        \
    X(picToolbarDebugNormal2x, "picToolbarDebugNormal@2x.png")                   \
    X(picToolbarDebugSelected, "picToolbarDebugSelected.png")                    \
    X(picToolbarDebugSelected2x, "picToolbarDebugSelected@2x.png")               \
    X(picMenuIcon2x, "picMenuIcon@2x.png")                                       \
    X(picMenuIconAlt2x, "picMenuIconAlt@2x.png")                                 \
    X(picFlatCheckboxOn, "picFlatCheckboxOn")                                    \
    X(picFlatCheckboxOn2x, "picFlatCheckboxOn2x")                                \
    X(picFlatCheckboxOff, "picFlatCheckboxOff")                                  \
    X(picFlatCheckboxOff2x, "picFlatCheckboxOff2x")                              \
    X(imgDarkCheckboxCheckedNormal, "imgDarkCheckboxCheckedNormal.png")          \
    X(imgDarkCheckboxCheckedNormal2x, "imgDarkCheckboxCheckedNormal@2x.png")     \
    X(imgDarkCheckboxUnCheckedNormal, "imgDarkCheckboxUnCheckedNormal.png")      \
    X(imgDarkCheckboxUnCheckedNormal2x, "imgDarkCheckboxUnCheckedNormal@2x.png") \
    X(picBorderlessResizer, "picBorderlessResizer")                              \
    X(picBorderlessResizer2x, "picBorderlessResizer2x")                          \
    X(picReportABug, "picReportABug")                                            \
    X(picReportABug2x, "picReportABug2x")                                        \
    X(picBugReporterContactUs64px, "picBugReporterContactUs64px.png")            \
    X(picBugReporterContactUs64px2x, "picBugReporterContactUs64px@2x.png")       \
    X(picBugReporterSendLogs64px, "picBugReporterSendLogs64px.png")              \
    X(picBugReporterSendLogs64px2x, "picBugReporterSendLogs64px@2x.png")         \
    X(picBugReporterCrashed64px, "picBugReporterCrashed64px.png")                \
    X(picBugReporterCrashed64px2x, "picBugReporterCrashed64px@2x.png")           \
    X(picReportReceived128px, "picReportReceived128px.png")                      \
    X(picReportReceived128px2x, "picReportReceived128px@2x.png")

#define ORVANEL_DECLARE_IMAGE(name, file) fw::PictureRef name();
// Expands the whole list, so a new image needs just one more X line, with a trailing backslash
// unless it is the last. No semicolon follows because the macro supplies one after each
// declaration. The functions land in the global namespace, outside ImageResources, so a list name
// must not clash with other global names. They are functions and not variables, which puts the
// loading at the first call instead of at program start; a caller must therefore write the
// parentheses and be ready for nullptr. Not every picture has a plain twin: picMenuIcon2x and
// picMenuIconAlt2x stand alone.
ORVANEL_IMAGES(ORVANEL_DECLARE_IMAGE)
#undef ORVANEL_DECLARE_IMAGE

namespace ImageResources {

using Loader = std::function<fw::PictureRef(const std::string& fileName)>;

// Reads the named file from the application's resources; nullptr when it cannot be read. The
// picture keeps its pixels as they are: a twin's file name does not change its scale.
fw::PictureRef PictureOpenFromApp(const std::string& fileName);

// Test seam: the loader the accessors call (none restores PictureOpenFromApp), and forgetting
// every held picture.
void SetLoaderForTesting(Loader loader);
// Needed beside SetLoaderForTesting because a picture already held is returned without asking the
// loader again. If picAppIcon() has loaded its file and a test then sets its own loader, the next
// picAppIcon() still gives the earlier picture until this is called. The same holds on the way
// out: restore the loader with an empty function, then forget, or pictures from the test's loader
// stay for the tests that follow. A failed load needs no forgetting, as nullptr is not held: once
// the loader can deliver, the next call picks the picture up.
void ForgetAllForTesting();

}  // namespace ImageResources
