// The about window: its texts filled once when it opens, one window at a time, never in the
// Window menu, and Escape as its only closing key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppTestBundle.h"
#include "fw/Application.h"
#include "fw/Label.h"
#include "fw/MenuItem.h"
#include "fw/Window.h"
#include "support/OpenWindows.h"
#include "ui/controls/ApplicationIconCanvas.h"
#include "ui/window/CoreBasicUI.h"
#include "ui/window/CoreBasicUIWindowMenu.h"
#include "ui/window/MenuItem_Window.h"
#include "windows/about/wndAbout.h"

namespace {

std::vector<wndAbout*> AboutWindows() {
    return testsupport::OpenWindowsOf<wndAbout>();
}

// Gives null both when no about window is open and when there are two or more, so a result that is
// not null also proves that there is exactly one.
wndAbout* OnlyAboutWindow() {
    const auto windows = AboutWindows();
    return windows.size() == 1 ? windows.front() : nullptr;
}

// The Window menu's entries for open windows, by window handle.
std::vector<int64_t> WindowMenuHandles() {
    std::vector<int64_t> handles;
    const auto menu = fw::Application::Current()->MenuBar()->FindItem("WindowMenu");
    // A missing Window menu ends the loop before its first turn and gives an empty list. Items of
    // another class are passed over, so separators or commands in the same menu do not count as
    // windows.
    for (int64_t i = 0; menu && i < menu->Count(); ++i) {
        if (dynamic_cast<MenuItem_Window*>(menu->Item(i).get()) != nullptr)
            handles.push_back(menu->Item(i)->Tag().Int64Value());
    }
    return handles;
}

class AboutWindowTest : public testing::Test {
protected:
    // The body runs before env_ is destroyed, so the windows are closed while the shell
    // environment they opened in still exists.
    ~AboutWindowTest() override { testsupport::CloseAllWindows(); }
    apptest::ShellEnvironment env_;
};

TEST_F(AboutWindowTest, OpensWithNameVersionDescriptionAndRights) {
    CoreBasicUI::ShowAboutWindow();
    wndAbout* about = OnlyAboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->Visible());
    EXPECT_EQ(about->Title(), "");
    EXPECT_EQ(about->Width(), 284);
    EXPECT_EQ(about->Height(), 226);
    EXPECT_TRUE(about->HasCloseBoxTVX());
    EXPECT_FALSE(about->HasMinimizeBoxTVX());
    EXPECT_FALSE(about->HasMaximizeBoxTVX());
    EXPECT_FALSE(about->ResizeableTVX());

    EXPECT_EQ(about->lblAppName()->Text(), "Orvanel");
    EXPECT_TRUE(about->lblAppName()->Bold());
    EXPECT_EQ(about->lblAppVersion()->Text(), "Version " + App::Current().ShortVersion())
        << "no translation: the English template";
    EXPECT_EQ(about->lblAppInfo()->Text(),
              "Automatically position application windows to predefined positions to maintain "
              "order during your user experience.");
    EXPECT_EQ(about->lblCopyright()->Text(), App::Current().LongVersion())
        << "the rights text holds no year mark and is shown as it is";
    // The four texts share one centred column: 24 + 236 leaves 24 of the window's 284 free on the
    // right, as on the left.
    for (fw::Label* label : {about->lblAppName(), about->lblAppVersion(), about->lblAppInfo(),
                             about->lblCopyright()}) {
        EXPECT_EQ(label->TextAlignment(), fw::Label::Alignment::Center) << label->Name;
        EXPECT_TRUE(label->Selectable()) << label->Name;
        EXPECT_EQ(label->Left(), 24) << label->Name;
        EXPECT_EQ(label->Width(), 236) << label->Name;
    }
    // The icon is centred in the same way: 110 + 64 + 110 = 284.
    EXPECT_EQ(about->cvsAppIcon()->Left(), 110);
    EXPECT_EQ(about->cvsAppIcon()->Width(), 64);
    EXPECT_FALSE(about->cvsAppIcon()->AcceptFocus());
}

TEST_F(AboutWindowTest, YearMarksAreFilledWithFourDigits) {
    // Text without a mark comes back as it was, even with a year range or none, and marks standing
    // side by side are each replaced.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1.1.5, © Tarvex Software", "1.1.5, © Tarvex Software"},
        {"© 2009-[THIS_YEAR] Tarvex", "© 2009-2026 Tarvex"},
        {"[THIS_YEAR] [THIS_YEAR][THIS_YEAR]", "2026 20262026"},
        {"", ""},
    };
    for (const auto& [rights, shown] : cases)
        EXPECT_EQ(wndAbout::RightsForYear(rights, 2026), shown) << rights;
    // A year is padded with zeros to four digits but never cut: 987 gives 0987, while 10000 keeps
    // its five digits.
    EXPECT_EQ(wndAbout::RightsForYear("([THIS_YEAR])", 987), "(0987)");
    EXPECT_EQ(wndAbout::RightsForYear("[THIS_YEAR][THIS_YEAR]", 10000), "1000010000");
}

TEST_F(AboutWindowTest, ASecondRequestBringsTheOpenOneForwardUnrefreshed) {
    CoreBasicUI::ShowAboutWindow();
    wndAbout* about = OnlyAboutWindow();
    ASSERT_NE(about, nullptr);
    // A marker text. If the second request refilled the window or replaced it, this text would be
    // gone.
    about->lblAppVersion()->SetText("changed since it opened");
    // Another window is put in front first. Without it the about window would already be the front
    // one, and the check after the second request would prove nothing.
    auto* other = fw::Window::Create<fw::Window>();
    other->Show();
    ASSERT_EQ(fw::Window::OpenWindows().front(), other);

    CoreBasicUI::ShowAboutWindow();
    EXPECT_EQ(OnlyAboutWindow(), about) << "never a second about window";
    EXPECT_EQ(fw::Window::OpenWindows().front(), about);
    EXPECT_EQ(about->lblAppVersion()->Text(), "changed since it opened");

    ASSERT_TRUE(about->HandleMenuCommand("FileClose"));
    // Objects given to deleteLater are destroyed here, as the test runs no event loop that would
    // do it. The next request then meets no remains of the closed window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CoreBasicUI::ShowAboutWindow();
    ASSERT_NE(OnlyAboutWindow(), nullptr) << "after closing, a new one opens";
    // The new window is filled afresh: the marker text went with the old one.
    EXPECT_EQ(OnlyAboutWindow()->lblAppVersion()->Text(),
              "Version " + App::Current().ShortVersion());
}

TEST_F(AboutWindowTest, NeverListedInTheWindowMenu) {
    // An ordinary window that must appear in the menu. With it, the expected list is not empty, so
    // a menu that lists nothing at all fails the test too.
    auto* listed = fw::Window::Create<WindowTVX>();
    listed->Show("", false);
    CoreBasicUI::ShowAboutWindow();
    wndAbout* about = OnlyAboutWindow();
    ASSERT_NE(about, nullptr);
    // The about window is open and in front when the menu is built, so its absence from the list
    // cannot come from its being closed.
    ASSERT_EQ(fw::Window::OpenWindows().front(), about);
    CoreBasicUI::WindowMenuCreate();
    EXPECT_EQ(WindowMenuHandles(), std::vector<int64_t>{listed->Handle()});
}

TEST_F(AboutWindowTest, EscapeClosesItOtherKeysPassThrough) {
    CoreBasicUI::ShowAboutWindow();
    wndAbout* about = OnlyAboutWindow();
    ASSERT_NE(about, nullptr);
    const std::vector<std::pair<Qt::Key, QString>> keys = {
        {Qt::Key_Return, "\r"}, {Qt::Key_Space, " "}, {Qt::Key_A, "a"}, {Qt::Key_W, "w"}};
    for (const auto& [key, text] : keys) {
        // The key goes to a label, not to the window, so it has to travel up from a child as real
        // typing would. A new QKeyEvent counts as accepted, so a false answer afterwards means
        // that the receivers ignored it.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(about->lblAppName(), &press);
        EXPECT_FALSE(press.isAccepted()) << text.toStdString() << " is left to others";
        EXPECT_EQ(OnlyAboutWindow(), about) << text.toStdString();
    }
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(about->lblAppName(), &escape);
    EXPECT_TRUE(escape.isAccepted());
    // Checked straight after the key, with no events processed in between: the window must leave
    // the list of open windows at once.
    EXPECT_TRUE(AboutWindows().empty());
}

}  // namespace
