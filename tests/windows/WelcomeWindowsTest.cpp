// The welcome window of the first launch and the accessibility notice that the engine keeps
// showing while windows cannot be moved: their texts and controls, the welcome window's own
// drawing, one window of each kind at a time, and the access buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppTestBundle.h"
#include "app/ImageResources.h"
#include "core/CorePreferences.h"
#include "engine/CoreAccessibility.h"
#include "engine/CoreEngine.h"
#include "fw/Colors.h"
#include "fw/Label.h"
#include "fw/PagePanel.h"
#include "fw/PushButton.h"
#include "fw/Separator.h"
#include "fw/Window.h"
#include "support/OpenWindows.h"
#include "ui/controls/ApplicationIconCanvas.h"
#include "windows/welcome/wndUniversal.h"
#include "windows/welcome/wndWelcome.h"

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

using testsupport::OpenWindowsOf;

// A control's place in its window's content area, whatever it sits on.
QRect PlaceInWindow(const fw::Control& control) {
    // Mapping to the content area gives the same kind of coordinates for a control on a nested
    // panel as for one placed directly in the window.
    const QWidget* widget = control.Widget();
    const QPoint origin = widget->mapTo(control.TrueWindow()->ContentArea(), QPoint(0, 0));
    return QRect(origin, widget->size());
}

// The tests fill this by position, so the order of the members matters. The place is x, y, width
// and height in the window's content area.
struct LabelExpectation {
    fw::Label* label;
    std::string text;
    bool bold;
    QColor color;
    QRect place;
};

void ExpectLabel(const LabelExpectation& e) {
    // The checks below report a line in this helper, so the trace adds the label's name to tell
    // which call failed.
    SCOPED_TRACE(e.label->Name);
    EXPECT_EQ(e.label->Text(), e.text);
    EXPECT_EQ(e.label->Bold(), e.bold);
    EXPECT_EQ(e.label->palette().color(QPalette::WindowText), e.color);
    EXPECT_EQ(PlaceInWindow(*e.label), e.place);
    EXPECT_FALSE(e.label->Selectable());
}

class WelcomeWindowsTest : public testing::Test {
protected:
    // The presenter and the image loader are static and would outlast the test. Resetting them
    // here covers a test that an ASSERT ended early, and it happens while env_ still exists.
    ~WelcomeWindowsTest() override {
        CoreEngine::SetUniversalNoticePresenter(nullptr);
        ImageResources::SetLoaderForTesting(nullptr);
        testsupport::CloseAllWindows();
    }

    // Closes through the window's own command and lets Qt drop it.
    static void CloseByUser(fw::Window* window) {
        // A true result means that the window took the command. An ASSERT in a helper leaves just
        // the helper, so the calling test goes on after a failure here.
        ASSERT_TRUE(window->HandleMenuCommand("FileClose"));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    apptest::ShellEnvironment env_;
};

TEST_F(WelcomeWindowsTest, TheFirstLaunchShowsTheWelcomeOnceAndOnlyThen) {
    // The new environment has no FirstLaunchDone flag yet, so opening the application counts as
    // the first launch: it shows the welcome and sets the flag.
    App::Current().Event_Open();
    const auto shown = OpenWindowsOf<wndWelcome>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0]->Visible());
    EXPECT_EQ(fw::Window::OpenWindows().front(), shown[0]);
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("FirstLaunchDone"));
    EXPECT_NE(testsupport::ReadFile(env_.PreferencesFile()).find("FirstLaunchDone"),
              std::string::npos)
        << "the flag is on disk, so a run that ends now does not greet again";
    EXPECT_EQ(wndWelcome::Shared(), shown[0]) << "the shared window is the open one";
    CloseByUser(shown[0]);
    EXPECT_TRUE(OpenWindowsOf<wndWelcome>().empty());

    apptest::ShellEnvironment again;
    // With the flag set before opening, this counts as a later launch, and no welcome may appear.
    CorePreferences::SetPrefsValue("FirstLaunchDone", true, false);
    App::Current().Event_Open();
    EXPECT_TRUE(OpenWindowsOf<wndWelcome>().empty());
}

TEST_F(WelcomeWindowsTest, WelcomeWindowTextsAndControls) {
    // Shared builds the window when there is none, without showing it, so the texts and places can
    // be checked on a hidden window.
    wndWelcome* w = wndWelcome::Shared();
    EXPECT_FALSE(w->Visible()) << "built hidden for its opener";
    EXPECT_EQ(w->Title(), "Welcome to Orvanel");
    EXPECT_EQ(w->Width(), 533);
    EXPECT_EQ(w->Height(), 285);
    EXPECT_TRUE(w->HasCloseBoxTVX());
    EXPECT_FALSE(w->HasMinimizeBoxTVX());
    EXPECT_FALSE(w->HasMaximizeBoxTVX());
    EXPECT_FALSE(w->ResizeableTVX());
    // Pages count from 0, so 1 is the second of the two pages.
    EXPECT_EQ(w->panOpenPrefs()->Value(), 1) << "this system gets the current instructions";
    EXPECT_EQ(w->panOpenPrefs()->PanelCount(), 2);

    ExpectLabel({w->lblWelcome(), "Getting Started with Orvanel", true, kBlack, {32, 27, 469, 17}});
    ExpectLabel({w->lblGettingStarted(),
                 "Orvanel allows you to automatically resize and reposition windows in one or "
                 "all applications! Keep your user experience as organized as possible and "
                 "optimize your workflow.\n\nWindows can be adjusted on-the fly as they are "
                 "opened, resized, moved, come into focus, are restored from the taskbar, when "
                 "the parent application is shown or hidden, and more.\n\nWhen open, Orvanel "
                 "appears in your system tray, usually near the clock. Simply click the icon and "
                 "choose \"Main Window\" to get started.",
                 false,
                 kBlack,
                 {32, 52, 469, 126}});
    ExpectLabel({w->lblGettingStarted1(),
                 "Important: In the Universal Access preferences pane \"Enable access for "
                 "assistive devices\" must be enabled to use Orvanel!",
                 true,
                 kRed,
                 {32, 190, 469, 28}});
    EXPECT_NE(w->lblGettingStarted11()->Text().find("X11"), std::string::npos);
    EXPECT_EQ(w->lblGettingStarted11()->Text().find("&&"), std::string::npos);
    // The label's own text is passed back in, so this call checks just style and place. The
    // wording is covered by the two searches above, which let the rest of the sentence change
    // freely.
    ExpectLabel({w->lblGettingStarted11(),
                 w->lblGettingStarted11()->Text(),
                 true,
                 kRed,
                 {32, 190, 469, 28}});
    EXPECT_TRUE(w->lblGettingStarted()->Multiline());

    EXPECT_EQ(w->btnOpenUniversal()->Caption(), "Open Universal Access Preferences");
    EXPECT_EQ(PlaceInWindow(*w->btnOpenUniversal()), QRect(146, 230, 240, 20));
    EXPECT_EQ(w->btnOpenUniversal1()->Caption(), "Check Access Again");
    // The button is centred: (533 - 265) / 2 is 134. The other one is too, with 146 on its left
    // and 147 on its right.
    EXPECT_EQ(PlaceInWindow(*w->btnOpenUniversal1()), QRect(134, 230, 265, 20));
    for (fw::PushButton* button : {w->btnOpenUniversal(), w->btnOpenUniversal1()}) {
        EXPECT_FALSE(button->Default());
        EXPECT_FALSE(button->Cancel());
    }
    // Each page carries its own note and button.
    EXPECT_TRUE(w->btnOpenUniversal1()->isVisibleTo(w->panOpenPrefs()));
    EXPECT_FALSE(w->btnOpenUniversal()->isVisibleTo(w->panOpenPrefs()));
    EXPECT_FALSE(w->lblGettingStarted1()->isVisibleTo(w->panOpenPrefs()));
    // The right edge is 20 + 493 = 513 and the bottom edge 14 + 251 = 265. The painting test looks
    // for the frame on exactly those lines, and at y 13 just above the panel.
    EXPECT_EQ(PlaceInWindow(*w->panMain()), QRect(20, 14, 493, 251));
}

TEST_F(WelcomeWindowsTest, WelcomeWindowPaintsPanelFrameAndFadedIcon) {
    // Each call builds the window anew, lets it paint, takes the picture and deletes it. If the
    // window were kept, Shared would hand the same one to the second call.
    const auto render = [] {
        wndWelcome* w = wndWelcome::Shared();
        w->Show("", false);
        QApplication::processEvents();
        QImage image = w->ContentArea()->grab().toImage();
        delete w;
        return image;
    };
    const QImage painted = render();
    // A loader that returns null leaves the window without its icon. The cached images must be
    // dropped as well, or the second picture could still show the icon loaded for the first. The
    // plain picture then gives pure background colours to compare with.
    ImageResources::SetLoaderForTesting([](const std::string&) { return nullptr; });
    ImageResources::ForgetAllForTesting();
    const QImage plain = render();
    ASSERT_EQ(plain.size(), QSize(533, 285));

    const QColor outer(232, 232, 232);
    const QColor panel(245, 245, 245);
    const QColor frame = fw::Colors::ToQColor(fw::Colors::ControlShadowColor());
    struct Spot {
        int x, y;
        QColor color;
        const char* what;
    };
    const Spot spots[] = {
        {520, 5, outer, "outside the panel"},
        {508, 100, panel, "panel right of the icon"},
        {508, 262, outer, "the strip above the panel's bottom"},
        {400, 13, frame, "top of the frame"},
        {400, 265, frame, "bottom of the frame"},
        {513, 100, frame, "right side of the frame"},
        {100, 100, panel, "panel where the icon would be"},
    };
    for (const Spot& s : spots) {
        EXPECT_EQ(plain.pixelColor(s.x, s.y), s.color) << s.what;
        // The icon ends at x 270, which is -114 + 384. Right of that, both pictures must agree,
        // while the spot at x 100 lies under the icon and is checked in the plain picture alone.
        if (s.x > 270) {
            EXPECT_EQ(painted.pixelColor(s.x, s.y), s.color) << s.what;
        }
    }
    EXPECT_NE(plain.pixelColor(532, 284), outer) << "the fill leaves the last row and column";

    // The icon, 384 points wide from x -114 and y -49, shows through at a quarter: pick an
    // opaque icon pixel between the introduction and the pages, where no control draws.
    ImageResources::SetLoaderForTesting(nullptr);
    // The cache is dropped again so that the real icon is loaded, not an empty result kept from
    // the null loader.
    ImageResources::ForgetAllForTesting();
    const QImage icon = picAppIcon_384x384()->ToImage();
    bool checked = false;
    // The sample line y 184 runs between the introduction, which ends at 52 + 126 = 178, and the
    // note that starts at 190. The x values stay inside both the panel and the icon.
    for (int x = 30; x < 260 && !checked; x += 7) {
        // Window coordinates become icon coordinates by undoing the offset: at x 30 and y 184 the
        // icon pixel is 144, 233.
        const QColor source = icon.pixelColor(x + 114, 184 + 49);
        if (source.alpha() != 255) continue;
        const QColor seen = painted.pixelColor(x, 184);
        // One part icon and three parts panel grey 245: a black icon value gives 735 / 4 = 183 and
        // a white one 990 / 4 = 247. The tolerance of 3 leaves room for rounding while painting.
        const auto blend = [](int c) { return (c + 3 * 245) / 4; };
        EXPECT_NEAR(seen.red(), blend(source.red()), 3) << x;
        EXPECT_NEAR(seen.green(), blend(source.green()), 3) << x;
        EXPECT_NEAR(seen.blue(), blend(source.blue()), 3) << x;
        checked = true;
    }
    EXPECT_TRUE(checked) << "no opaque icon pixel found on the sample line";
}

TEST_F(WelcomeWindowsTest, NoticeWindowTextsAndControls) {
    wndUniversal* w = wndUniversal::Shared();
    EXPECT_FALSE(w->Visible());
    EXPECT_EQ(w->Title(), "Immediate Action Required!");
    EXPECT_EQ(w->Width(), 438);
    EXPECT_EQ(w->Height(), 386);
    EXPECT_TRUE(w->HasCloseBoxTVX());
    EXPECT_FALSE(w->HasMinimizeBoxTVX());
    EXPECT_FALSE(w->HasMaximizeBoxTVX());
    EXPECT_FALSE(w->ResizeableTVX());
    EXPECT_EQ(w->panOpenPrefs()->Value(), 1);
    // The panel ends at 232 + 154 = 386, the full height of the window.
    EXPECT_EQ(PlaceInWindow(*w->panOpenPrefs()), QRect(20, 232, 398, 154));
    // The 64 points wide icon is centred: (438 - 64) / 2 is 187.
    EXPECT_EQ(PlaceInWindow(*w->ApplicationIconCanvas1()), QRect(187, 14, 64, 64));

    ExpectLabel({w->Label3(),
                 "Orvanel needs an X11 window manager that supports EWMH to move and resize "
                 "windows!",
                 true,
                 kRed,
                 {20, 90, 398, 34}});
    EXPECT_EQ(w->Label3()->TextAlignment(), fw::Label::Alignment::Center);
    ExpectLabel({w->Label4(),
                 "This cannot be done automatically and requires your immediate action as it is "
                 "necessary for Orvanel to operate.\n\nWhen this feature is enabled, it allows "
                 "Orvanel to control the user interface on this computer programmatically.",
                 false,
                 kBlack,
                 {20, 136, 398, 70}});
    ExpectLabel({w->lblGettingStarted111(), "Instructions", true, kBlack, {20, 232, 398, 14}});
    ExpectLabel({w->lblGettingStarted1111(), "Instructions", true, kBlack, {20, 232, 398, 17}});
    ExpectLabel({w->lblGettingStarted1112(),
                 "1) Open the \"Universal Access\" preferences pane using the bottom below.\n\n2) "
                 "Place a checkmark in the box labelled \"Enable access for assistive devices\".",
                 false,
                 kBlack,
                 {20, 254, 398, 85}});
    // The instructions are checked by their start and one key term. The call below passes the same
    // text back, so it adds the style and the place without fixing the wording.
    const std::string steps = w->lblGettingStarted11()->Text();
    EXPECT_EQ(steps.rfind("1) ", 0), 0u);
    EXPECT_NE(steps.find("EWMH"), std::string::npos);
    ExpectLabel({w->lblGettingStarted11(), steps, false, kBlack, {20, 250, 398, 84}});

    EXPECT_EQ(w->btnOpenUniversal11()->Caption(), "Check Access Again");
    EXPECT_EQ(PlaceInWindow(*w->btnOpenUniversal11()), QRect(95, 346, 265, 20));
    EXPECT_EQ(w->btnOpenUniversal()->Caption(), "Open Universal Access Preferences");
    EXPECT_EQ(PlaceInWindow(*w->btnOpenUniversal()), QRect(90, 346, 259, 20));
    EXPECT_EQ(PlaceInWindow(*w->Separator1()), QRect(20, 218, 398, 2));
}

TEST_F(WelcomeWindowsTest, TheEngineKeepsOneNoticeUpWhileAccessIsMissing) {
    // Access is switched off before the application opens, so the engine finds it missing from its
    // first update on.
    env_.desktop->SetAPIEnabled(false);
    App::Current().Event_Open();
    for (fw::Window* welcome : OpenWindowsOf<wndWelcome>()) CloseByUser(welcome);

    CoreAccessibility::Update();
    auto notices = OpenWindowsOf<wndUniversal>();
    ASSERT_EQ(notices.size(), 1u);
    wndUniversal* notice = notices[0];
    EXPECT_TRUE(notice->Visible());

    // With another window in front, a notice that was raised again by the updates would change the
    // window order and be noticed.
    auto* other = fw::Window::Create<fw::Window>();
    other->Show();
    for (int step = 0; step < 3; ++step) CoreAccessibility::Update();
    EXPECT_EQ(OpenWindowsOf<wndUniversal>(), std::vector<wndUniversal*>{notice})
        << "no second notice";
    EXPECT_EQ(fw::Window::OpenWindows().front(), other) << "the open notice is not raised";

    CloseByUser(notice);
    EXPECT_TRUE(OpenWindowsOf<wndUniversal>().empty());
    CoreAccessibility::Update();
    notices = OpenWindowsOf<wndUniversal>();
    ASSERT_EQ(notices.size(), 1u) << "closed while access is missing: it comes back";
    EXPECT_TRUE(notices[0]->Visible());

    env_.desktop->SetAPIEnabled(true);
    CoreAccessibility::Update();
    EXPECT_EQ(OpenWindowsOf<wndUniversal>().size(), 1u) << "the engine itself never closes it";
}

TEST_F(WelcomeWindowsTest, AccessButtonsCheckAgainAndCloseTheNoticeOnceAccessIsThere) {
    env_.desktop->SetAPIEnabled(false);
    wndWelcome* welcome = wndWelcome::Shared();
    welcome->Show("", false);
    wndUniversal::ShowNotice();
    wndUniversal* notice = wndUniversal::Shared();
    ASSERT_TRUE(notice->Visible());

    const std::vector<fw::PushButton*> buttons = {
        notice->btnOpenUniversal11(), notice->btnOpenUniversal(), welcome->btnOpenUniversal1(),
        welcome->btnOpenUniversal()};
    // Each button is pushed twice while access is missing, so a handler that opened another notice
    // or closed the present one would show in the counts.
    for (fw::PushButton* button : buttons) {
        button->Push();
        button->Push();
    }
    EXPECT_EQ(OpenWindowsOf<wndUniversal>().size(), 1u) << "still no access: the notice stays";
    EXPECT_TRUE(notice->Visible());
    EXPECT_EQ(OpenWindowsOf<wndWelcome>().size(), 1u);

    env_.desktop->SetAPIEnabled(true);
    // The button is on the welcome window, yet it is the notice that closes, because the check
    // concerns the access itself and not the window that asked.
    welcome->btnOpenUniversal1()->Push();
    EXPECT_TRUE(OpenWindowsOf<wndUniversal>().empty()) << "access now present: the notice goes";
    EXPECT_EQ(OpenWindowsOf<wndWelcome>(), std::vector<wndWelcome*>{welcome})
        << "the welcome stays";

    env_.desktop->SetAPIEnabled(false);
    // The closed notice is freed here, so the old pointer must not be used any more. The next
    // ShowNotice needs a new window, which is fetched through Shared again.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    wndUniversal::ShowNotice();
    wndUniversal* second = wndUniversal::Shared();
    env_.desktop->SetAPIEnabled(true);
    second->btnOpenUniversal11()->Push();
    EXPECT_TRUE(OpenWindowsOf<wndUniversal>().empty()) << "the notice's own button closes it too";
}

}  // namespace
