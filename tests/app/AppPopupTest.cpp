// The running-application menu built from a fake workspace, with real executables, bundles
// and desktop entries in a temporary folder.
#include <gtest/gtest.h>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CoreEngineShell.h"
#include "fw/MenuItem.h"
#include "platform/workspace/Workspace.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using platform::workspace::RunningApplication;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::WriteFile;

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// Reports whatever list a test puts in running. Observers are dropped, so a change to the list
// reaches a menu only when it is populated again.
class FakeWorkspace : public platform::workspace::Service {
public:
    std::vector<RunningApplication> RunningApplications() override { return running; }
    void AddObserver(const std::string&, Handler) override {}

    std::vector<RunningApplication> running;
};

// Returns void because ASSERT_TRUE needs that. A failed save ends only this helper: the test is
// marked as failed but carries on.
void WritePng(const fs::path& path, const QColor& color) {
    fs::create_directories(path.parent_path());
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
}

// The permissions replace those of the new file, which gives the owner the execute bit that a
// plain written file lacks.
void WriteProgram(const fs::path& path) {
    WriteFile(path, "#!/bin/sh\n");
    fs::permissions(path, fs::perms::owner_all);
}

// The test images have a single colour, so the centre pixel is enough to tell which file an icon
// came from.
struct ItemIcon {
    QSize pixels;
    QColor centre;
};

// The double-resolution picture that the item shows; none without an icon.
std::optional<ItemIcon> IconOf(const fw::MenuItem& item) {
    if (item.Icon().isNull()) return std::nullopt;
    // 16 by 16 at a ratio of 2.0 asks for 32 by 32 real pixels, the size that the tests expect.
    const QImage image = item.Icon().pixmap(QSize(16, 16), 2.0).toImage();
    return ItemIcon{image.size(), image.pixelColor(image.width() / 2, image.height() / 2)};
}

std::vector<std::string> Texts(const fw::MenuItem& menu) {
    std::vector<std::string> texts;
    for (const auto& item : menu.Children()) texts.push_back(item->Text());
    return texts;
}

// The fake workspace installed; desktop entries only from the temporary folder.
class AppPopupTest : public testing::Test {
protected:
    // The service is installed for the whole process, so TearDown has to take it out again before
    // the next test.
    void SetUp() override { platform::workspace::Install(workspace_); }
    void TearDown() override { platform::workspace::Install(nullptr); }

    fs::path Root() const { return dir_.Path(); }

    // An executable launched by a desktop entry whose icon is a PNG of the colour.
    fs::path ToolWithEntry(const std::string& name, const QColor& colour) {
        // The entry's file name differs from the program's, as in zed-app.desktop for zed, and its
        // Exec line carries the field code %F after the path. A look-up that compared file names
        // or the whole Exec line would miss it.
        const fs::path program = Root() / "bin" / name;
        WriteProgram(program);
        WritePng(Root() / "icons" / (name + ".png"), colour);
        WriteFile(Root() / "data/applications" / (name + "-app.desktop"),
                  "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + program.string() +
                      " %F\nIcon=" + (Root() / "icons" / (name + ".png")).string() + "\n");
        return program;
    }

    std::shared_ptr<fw::MenuItem> Populate() {
        // Starts from a null pointer, so this also checks that PopulateAppPopup makes the menu
        // itself. EXPECT_NE is used since an ASSERT cannot stand in a function that returns a
        // value.
        std::shared_ptr<fw::MenuItem> menu;
        CoreEngine::PopulateAppPopup(menu);
        EXPECT_NE(menu, nullptr);
        return menu;
    }

    // Must stay ahead of the two variables below, whose initialisers read its path. Members are
    // destroyed in reverse order, so the folder also outlives them.
    TempDir dir_;
    ScopedEnv dataHome_{"XDG_DATA_HOME", (dir_.Path() / "data").string()};
    // This folder is never created, so the desktop entries of the machine that runs the tests
    // cannot supply icons.
    ScopedEnv dataDirs_{"XDG_DATA_DIRS", (dir_.Path() / "no-system-entries").string()};
    std::shared_ptr<FakeWorkspace> workspace_ = std::make_shared<FakeWorkspace>();
};

// Covers the sources of an icon in one menu: a bundle, a desktop entry, the bare file, and none at
// all. The applications are listed out of order, so the expected texts also prove the sorting; the
// empty name comes first.
TEST_F(AppPopupTest, OneItemPerApplicationSortedWithItsIcon) {
    const fs::path bundle = Root() / "Editor.app";
    WriteFile(bundle / "Contents/Info.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>CFBundleIconFile</key><string>Editor</string></dict></plist>\n");
    WritePng(bundle / "Contents/Resources/Editor.png", kBlue);
    WriteProgram(bundle / "Contents/MacOS/editor");
    // The bundle's executable has a desktop entry too: the bundle's icon wins.
    WriteFile(
        Root() / "data/applications/editor.desktop",
        "[Desktop Entry]\nType=Application\nExec=" + (bundle / "Contents/MacOS/editor").string() +
            "\nIcon=" + (Root() / "red.png").string() + "\n");
    // Had the desktop entry won, the editor's centre pixel would be red instead of blue.
    WritePng(Root() / "red.png", kRed);
    WriteProgram(Root() / "bin/plain");

    workspace_->running = {
        {11, "org.zed", "Zed", ToolWithEntry("zed", kRed).string()},
        {12, "org.editor", "Editor", (bundle / "Contents/MacOS/editor").string()},
        {13, "org.nameless", "", ""},
        {14, "", "NoId", (Root() / "bin/missing").string()},
        {15, "org.plain", "Plain", (Root() / "bin/plain").string()},
    };
    const auto menu = Populate();

    ASSERT_EQ(Texts(*menu), (std::vector<std::string>{"", "Editor", "NoId", "Plain", "Zed"}));
    // In the sorted order of the menu, not in that of the running list. The empty tag at index 2
    // belongs to NoId, which has no bundle identifier.
    const std::vector<std::string> tags{"org.nameless", "org.editor", "", "org.plain", "org.zed"};
    for (size_t i = 0; i < tags.size(); ++i) {
        const fw::MenuItem& item = *menu->Item(static_cast<int64_t>(i));
        // An empty identifier must still be stored as text; comparing the string value alone might
        // not tell it from a tag that was never set.
        EXPECT_EQ(item.Tag().Kind(), fw::VariantKind::Text) << i;
        EXPECT_EQ(item.Tag().StringValue(), tags[i]);
        EXPECT_TRUE(item.Enabled());
        EXPECT_FALSE(item.Checked());
        EXPECT_EQ(item.Name(), "");
        EXPECT_TRUE(item.AutoEnable());
        EXPECT_EQ(item.Index(), -1);
        EXPECT_EQ(item.Count(), 0);
    }

    EXPECT_EQ(IconOf(*menu->Item(0)), std::nullopt);  // no executable
    EXPECT_EQ(IconOf(*menu->Item(2)), std::nullopt);  // executable missing
    const auto editor = IconOf(*menu->Item(1));
    ASSERT_TRUE(editor.has_value());
    // The source images are 64 by 64, so a size of 32 shows that the icon was scaled down to the
    // requested pixels.
    EXPECT_EQ(editor->pixels, QSize(32, 32));
    EXPECT_EQ(editor->centre, kBlue);
    const auto zed = IconOf(*menu->Item(4));
    ASSERT_TRUE(zed.has_value());
    EXPECT_EQ(zed->pixels, QSize(32, 32));
    EXPECT_EQ(zed->centre, kRed);
    // A tool without bundle or desktop entry shows its file's icon.
    EXPECT_NE(IconOf(*menu->Item(3)), std::nullopt);
}

// Both items of an application show the same icon, and the later executable decides which: red
// then blue gives two blue items, and the reverse order gives two red ones.
TEST_F(AppPopupTest, InstancesOfOneApplicationShareTheIconStoredLast) {
    const std::string red = ToolWithEntry("first", kRed).string();
    const std::string blue = ToolWithEntry("second", kBlue).string();
    const std::string missing = (Root() / "bin/gone").string();
    struct Case {
        std::vector<std::string> executables;
        QColor shown;
    };
    const std::vector<Case> cases{
        {{red, blue}, kBlue},
        {{blue, red}, kRed},
        {{red, missing}, kRed},  // nothing is stored for a missing executable
    };
    for (const Case& c : cases) {
        workspace_->running.clear();
        for (const std::string& executable : c.executables)
            workspace_->running.push_back({1, "org.same", "Same", executable});
        const auto menu = Populate();
        ASSERT_EQ(menu->Count(), 2);
        for (const auto& item : menu->Children()) {
            EXPECT_EQ(item->Text(), "Same");
            EXPECT_EQ(item->Tag().StringValue(), "org.same");
            const auto icon = IconOf(*item);
            ASSERT_TRUE(icon.has_value());
            // The last executable is printed on failure because it is what tells the cases apart.
            EXPECT_EQ(icon->centre, c.shown) << c.executables.back();
        }
    }
}

// Names are compared first and ties go to the identifier. The two items named a therefore come out
// as y, z although z was listed first, and B precedes b because they are equal without case and
// the empty identifier sorts before x. The accented letter, bytes C3 A9 in UTF-8, ends up after
// the ASCII names.
TEST_F(AppPopupTest, SortsByNameThenBundleIdentifierIgnoringCase) {
    workspace_->running = {
        {1, "x", "b", ""},
        {2, "", "a b", ""},
        {3, "z", "a", ""},
        {4, "y", "a", ""},
        {5, "", "B", ""},
        {6, "", "\xC3\xA9", ""},
        {7, "id", "Tab\tIn Name", ""},
    };
    const auto menu = Populate();

    EXPECT_EQ(Texts(*menu),
              (std::vector<std::string>{"a", "a", "a b", "B", "b", "Tab\tIn Name", "\xC3\xA9"}));
    EXPECT_EQ(menu->Item(0)->Tag().StringValue(), "y");
    EXPECT_EQ(menu->Item(1)->Tag().StringValue(), "z");
    // A tab inside a name stays in the text and out of the tag.
    EXPECT_EQ(menu->Item(5)->Tag().StringValue(), "id");
}

// The caller's variable is pointed at a new menu, and the menu it held before is left untouched
// with its child. With nothing running the result is an empty menu, not a null pointer.
TEST_F(AppPopupTest, ReplacesTheMenuTheVariableHeld) {
    auto old = std::make_shared<fw::MenuItem>("Old");
    old->Append(std::make_shared<fw::MenuItem>("Old child"));
    std::shared_ptr<fw::MenuItem> menu = old;

    CoreEngine::PopulateAppPopup(menu);
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu, old);
    EXPECT_EQ(menu->Text(), "");
    EXPECT_EQ(menu->Count(), 0);
    EXPECT_EQ(old->Count(), 1);

    workspace_->running = {{1, "org.one", "One", ""}};
    // Holding on to the previous menu keeps its address in use, so the new one cannot be given the
    // same address and the comparison below means something.
    const auto first = menu;
    CoreEngine::PopulateAppPopup(menu);
    EXPECT_NE(menu, first);
    EXPECT_EQ(Texts(*menu), std::vector<std::string>{"One"});
}

}  // namespace
