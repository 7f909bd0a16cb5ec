// Application bundles around executables, their icons, and the icons of the desktop entries
// that launch executables, on real files in a temporary folder.
#include "platform/workspace/AppIcons.h"

#include <gtest/gtest.h>

#include <QColor>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using platform::workspace::ApplicationBundleOf;
using platform::workspace::BundleIcon;
using platform::workspace::DesktopEntryIcons;
using platform::workspace::IconImage;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::WriteFile;

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// Creates missing folders first. The format is passed by name, so a file without an extension,
// such as "AppIcon", is still written as PNG. A failed ASSERT leaves only this helper; the calling
// test goes on.
void WritePng(const fs::path& path, const QColor& color) {
    fs::create_directories(path.parent_path());
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
}

void WriteProgram(const fs::path& path) {
    WriteFile(path, "#!/bin/sh\n");
    // Gives the script its execute permission, without which it would be only a text file.
    fs::permissions(path, fs::perms::owner_all);
}

// An empty name leaves the key out altogether instead of writing an empty value. The name goes
// into the XML unescaped, so it must not contain markup characters.
std::string InfoPlist(const std::string& iconFile) {
    std::string dict;
    if (!iconFile.empty()) dict = "<key>CFBundleIconFile</key><string>" + iconFile + "</string>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + dict +
           "</dict></plist>\n";
}

// The colour in the middle of the icon drawn at 32 pixels; none for no icon.
std::optional<QColor> CentreColour(const QIcon& icon) {
    // A null image becomes an empty optional, so a test can tell a missing icon from one of the
    // wrong colour.
    const QImage image = IconImage(icon, 32);
    if (image.isNull()) return std::nullopt;
    EXPECT_EQ(image.size(), QSize(32, 32));
    return image.pixelColor(16, 16);
}

TEST(AppIconsTest, BundleIsThreeLevelsAboveAMacOSFolderWithInfoPlist) {
    TempDir dir;
    const fs::path root = dir.Path();
    // Plain.app is left out on purpose, as its case below depends on having no Info.plist.
    for (const char* bundle : {"X.app", "Lower", "Tools.app"}) {
        WriteFile(root / bundle / "Contents" / "Info.plist", InfoPlist(""));
    }
    struct Case {
        fs::path executable;
        std::optional<fs::path> bundle;
    };
    // For X.app/Contents/MacOS/x the folder is MacOS, the one above it Contents, and the one above
    // that the bundle. Helpers fails by its folder name although Tools.app does have an
    // Info.plist.
    const std::vector<Case> cases{
        {root / "X.app/Contents/MacOS/x", root / "X.app"},
        {root / "Lower/Contents/macos/tool", root / "Lower"},  // any case, any folder name
        {root / "Tools.app/Contents/Helpers/h", std::nullopt},
        {root / "Plain.app/Contents/MacOS/p", std::nullopt},  // no Info.plist
        {"MacOS/x", std::nullopt},                            // no folders above
        {"/MacOS/x", std::nullopt},
        {root / "x", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApplicationBundleOf(c.executable), c.bundle) << c.executable;
    }
}

TEST(AppIconsTest, BundleIconIsTheFileNamedInInfoPlist) {
    TempDir dir;
    const fs::path root = dir.Path();
    WritePng(root / "outside.png", kBlue);
    struct Case {
        std::string iconFile;  // empty: Info.plist names none
        std::vector<std::pair<std::string, QColor>> resources;
        std::optional<QColor> colour;
    };
    // The name is tried as written before ".png" is added: with both AppIcon and AppIcon.png
    // present, the blue file without extension wins. When the named file is missing, or no name is
    // given, other images in the folder are not used instead.
    const std::vector<Case> cases{
        {"AppIcon", {{"AppIcon.png", kRed}}, kRed},
        {"AppIcon.png", {{"AppIcon.png", kRed}}, kRed},
        {"AppIcon", {{"AppIcon", kBlue}, {"AppIcon.png", kRed}}, kBlue},
        {"AppIcon", {{"Other.png", kRed}}, std::nullopt},
        {"", {{"AppIcon.png", kRed}}, std::nullopt},
        {"../../outside.png", {}, std::nullopt},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own bundle, B0.app, B1.app and so on, so the resources of one cannot
        // serve another.
        const fs::path bundle = root / ("B" + std::to_string(n++) + ".app");
        WriteFile(bundle / "Contents/Info.plist", InfoPlist(c.iconFile));
        for (const auto& [name, colour] : c.resources)
            WritePng(bundle / "Contents/Resources" / name, colour);
        EXPECT_EQ(CentreColour(BundleIcon(bundle)), c.colour) << c.iconFile;
    }

    // A folder without Info.plist is no bundle, whatever its resources hold.
    WritePng(root / "NoInfo.app/Contents/Resources/AppIcon.png", kRed);
    EXPECT_TRUE(BundleIcon(root / "NoInfo.app").isNull());
}

// A private set of application folders: the user's, one system folder, and $PATH.
class DesktopEntryIconsTest : public testing::Test {
protected:
    fs::path Root() const { return dir_.Path(); }
    fs::path UserEntry(const std::string& file) const {
        return Root() / "user/applications" / file;
    }
    fs::path SystemEntry(const std::string& file) const {
        return Root() / "system/applications" / file;
    }

    // Writes the keys each entry needs and then the given ones, overwriting a file of the same
    // name.
    void WriteEntry(const fs::path& file, const std::string& keys) {
        WriteFile(file, "[Desktop Entry]\nType=Application\nName=Some App\n" + keys);
    }

    std::optional<QColor> IconColourFor(const fs::path& executable) {
        // A new object for each lookup, so nothing an earlier one has read can hide entries
        // written since.
        DesktopEntryIcons icons;
        return CentreColour(icons.IconFor(executable));
    }

    void SetUp() override {
        WritePng(Root() / "red.png", kRed);
        WritePng(Root() / "blue.png", kBlue);
        WriteProgram(Root() / "bin/tool");
    }

    // Has to stay the first member. Members are built in the order of declaration, and the three
    // below take their paths from it.
    TempDir dir_;
    ScopedEnv dataHome_{"XDG_DATA_HOME", (dir_.Path() / "user").string()};
    ScopedEnv dataDirs_{"XDG_DATA_DIRS", (dir_.Path() / "system").string()};
    // With only this folder on the path, a bare command such as tool means the test's own
    // bin/tool, and programs installed on the machine cannot match.
    ScopedEnv path_{"PATH", (dir_.Path() / "bin").string()};
};

TEST_F(DesktopEntryIconsTest, EntryIsFoundByTheProgramItStarts) {
    const std::string red = "Icon=" + (Root() / "red.png").string() + "\n";
    WriteProgram(Root() / "my tools/tool");
    // For the case in which Exec names the link while the lookup asks for the file it points to.
    fs::create_symlink(Root() / "bin/tool", Root() / "bin/link");
    struct Case {
        const char* what;
        std::string keys;
        fs::path executable;
    };
    // Arguments and field codes such as %U are ignored in the match. In the file, \s stands for a
    // space, so that entry leads to "my tools/tool". In the TryExec case Exec starts another
    // command, so the match must come from TryExec.
    const std::vector<Case> cases{
        {"absolute Exec", "Exec=" + (Root() / "bin/tool").string() + " %U\n", Root() / "bin/tool"},
        {"Exec through PATH", "Exec=tool --new-window\n", Root() / "bin/tool"},
        {"quoted Exec", "Exec=\"" + (Root() / "my tools/tool").string() + "\" %f\n",
         Root() / "my tools/tool"},
        {"escaped space", "Exec=\"" + (Root() / "my\\stools/tool").string() + "\"\n",
         Root() / "my tools/tool"},
        {"TryExec", "TryExec=tool\nExec=launcher start\n", Root() / "bin/tool"},
        {"Exec names a link", "Exec=link\n", Root() / "bin/tool"},
    };
    for (const Case& c : cases) {
        const fs::path entry = UserEntry("app.desktop");
        WriteEntry(entry, c.keys + red);
        EXPECT_EQ(IconColourFor(c.executable), kRed) << c.what;
        fs::remove(entry);
    }
}

TEST_F(DesktopEntryIconsTest, EntryIsFoundByWindowClassOrIdWhenNoProgramMatches) {
    WriteProgram(Root() / "opt/Editor");
    // The launcher is not the program asked for, so the window class has to match: "editor" equals
    // the file name Editor when case is ignored.
    WriteEntry(UserEntry("org.example.Editor.desktop"),
               "Exec=editor-launcher\nStartupWMClass=editor\nIcon=" +
                   (Root() / "blue.png").string() + "\n");
    WriteEntry(SystemEntry("vendor/tool.desktop"),  // id "vendor-tool"
               "Exec=missing\nIcon=" + (Root() / "red.png").string() + "\n");
    // Its id is TOOL, which matches the program tool without regard to case. Exec names a program
    // that does not exist, so it cannot be the reason.
    WriteEntry(SystemEntry("TOOL.desktop"), "Exec=missing\nIcon=" + (Root() / "blue.png").string());

    EXPECT_EQ(IconColourFor(Root() / "opt/Editor"), kBlue);
    EXPECT_EQ(IconColourFor(Root() / "bin/tool"), kBlue);
    // No such file is created; the name alone is enough to match an id.
    EXPECT_EQ(IconColourFor(Root() / "vendor-tool"), kRed);
    EXPECT_EQ(IconColourFor(Root() / "bin/other"), std::nullopt);
}

TEST_F(DesktopEntryIconsTest, UserEntriesMaskSystemEntriesOfTheSameId) {
    const std::string exec = "Exec=tool\n";
    // Both entries start the same program. Were the system entry not masked, two entries would
    // match, and that gives no icon at all.
    WriteEntry(SystemEntry("tool-app.desktop"), exec + "Icon=" + (Root() / "red.png").string());
    WriteEntry(UserEntry("tool-app.desktop"), exec + "Icon=" + (Root() / "blue.png").string());
    EXPECT_EQ(IconColourFor(Root() / "bin/tool"), kBlue);

    // A hidden entry gives no icon itself but still masks the system entry of the same id, so red
    // must not come back.
    WriteEntry(UserEntry("tool-app.desktop"), "Hidden=true\n");
    EXPECT_EQ(IconColourFor(Root() / "bin/tool"), std::nullopt);
}

TEST_F(DesktopEntryIconsTest, UnusableEntriesGiveNoIcon) {
    const std::string red = "Icon=" + (Root() / "red.png").string() + "\n";
    struct Case {
        const char* what;
        std::vector<std::string> entries;
    };
    // Two entries for one program are ambiguous, so neither icon is chosen. The other cases each
    // have a single entry with one thing wrong, in its icon, its quoting or its type.
    const std::vector<Case> cases{
        {"two entries start the program",
         {"Exec=tool one\n" + red, "Exec=tool two\nIcon=" + (Root() / "blue.png").string()}},
        {"unknown theme icon", {"Exec=tool\nIcon=no-such-icon-anywhere\n"}},
        {"relative icon path", {"Exec=tool\nIcon=icons/red.png\n"}},
        {"missing icon file", {"Exec=tool\nIcon=" + (Root() / "none.png").string()}},
        {"quote left open", {"Exec=\"" + (Root() / "bin/tool").string() + "\n" + red}},
        {"not an application", {"Exec=tool\nType=Link\n" + red}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.entries.size(); ++i) {
            // A case that sets its own Type keeps it, and the others get Application. The line
            // break in front ends a last line that has none, such as the path to blue.png.
            WriteFile(
                UserEntry("e" + std::to_string(i) + ".desktop"),
                "[Desktop Entry]\n" + c.entries[i] +
                    (c.entries[i].find("Type=") == std::string::npos ? "\nType=Application" : ""));
        }
        EXPECT_EQ(IconColourFor(Root() / "bin/tool"), std::nullopt) << c.what;
        // Removes all entries at once. Otherwise e1.desktop of the first case would remain and
        // take part in the later ones.
        fs::remove_all(Root() / "user/applications");
    }
}

}  // namespace
