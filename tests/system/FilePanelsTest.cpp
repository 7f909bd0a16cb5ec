// The open and save panels as configured from the options record, answered through the seam.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestEnv.h"
#include "system/FolderItemExtension.h"

namespace fs = std::filesystem;
namespace fie = FolderItemExtension;

namespace {

fw::FolderItemRef Item(const fs::path& path) {
    return fw::FolderItem::Make(path);
}

// What the user saw in the panel, read while the seam answers it.
struct PanelSeen {
    QFileDialog::AcceptMode acceptMode{};
    QFileDialog::FileMode fileMode{};
    QString title;
    QString confirm;
    // Tells a panel without a message label from one whose label has an empty text.
    bool hasMessage = false;
    QString message;
    QString directory;
    QStringList nameFilters;
    bool showsHidden = false;
    bool resolvesLinks = true;
    QString proposedName;
};

// Runs the panels without a user: the installed hook copies each panel's settings into seen_,
// counts it in shown_ and returns the prepared answer. The hook holds a pointer to the fixture, so
// TearDown must remove it before the fixture is destroyed.
class FilePanelsTest : public testing::Test {
protected:
    void TearDown() override { fie::SetPanelHookForTesting(nullptr); }

    // The next panel is answered with the paths, or cancelled for none.
    void Answer(fie::PanelAnswer answer) {
        // The answer is captured by value and the hook stays installed, so one call serves every
        // following panel until the next Answer or TearDown. Each panel overwrites seen_, so a
        // test has to check it before it opens another.
        fie::SetPanelHookForTesting([this, answer](QFileDialog& panel) {
            ++shown_;
            seen_.acceptMode = panel.acceptMode();
            seen_.fileMode = panel.fileMode();
            seen_.title = panel.windowTitle();
            seen_.confirm = panel.labelText(QFileDialog::Accept);
            const auto* label = panel.findChild<QLabel*>("panelMessage");
            seen_.hasMessage = label != nullptr;
            if (label) seen_.message = label->text();
            seen_.directory = panel.directory().absolutePath();
            seen_.nameFilters = panel.nameFilters();
            seen_.showsHidden = panel.filter().testFlag(QDir::Hidden);
            seen_.resolvesLinks = !panel.testOption(QFileDialog::DontResolveSymlinks);
            const QStringList selected = panel.selectedFiles();
            // Without a selection the name of an earlier panel stays in place, so proposedName
            // tells something only about a panel that proposes or selects a file.
            if (!selected.isEmpty()) seen_.proposedName = QFileInfo(selected.front()).fileName();
            return answer;
        });
    }

    testsupport::TempDir dir_;
    PanelSeen seen_;
    int shown_ = 0;
};

TEST_F(FilePanelsTest, OpenPanelGivesEveryChosenItemInOrder) {
    fie::FolderDialogOptionsTVX options;
    options.AllowMultipleSelection = true;
    options.AllowFolderSelection = false;
    options.ShowInvisibleFiles = true;
    options.Prompt = "Pick the logs to attach.";
    options.StartDirectory = Item(dir_.Path());
    // Spaces, semicolons, the empty part after "crash;" and its missing dot are all evened out:
    // the two entries become the single filter "*.txt *.log *.crash".
    options.FilterExtensions = {{" .txt ; .log "}, {"crash;"}};
    const std::string b = (dir_.Path() / "b.log").string();
    const std::string a = (dir_.Path() / "a.txt").string();
    // The paths are given as b before a, so a result sorted by name would fail the checks below.
    Answer(std::vector<std::string>{b, a});

    const std::vector<fw::FolderItemRef> items = fie::GetOpenMasterDialogTVX(options);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->NativePath(), b);
    EXPECT_EQ(items[1]->NativePath(), a);
    EXPECT_EQ(seen_.acceptMode, QFileDialog::AcceptOpen);
    EXPECT_EQ(seen_.fileMode, QFileDialog::ExistingFiles);
    EXPECT_EQ(seen_.title, "Open");
    EXPECT_EQ(seen_.confirm, "Choose");
    EXPECT_EQ(seen_.message, "Pick the logs to attach.");
    EXPECT_EQ(seen_.directory.toStdString(), dir_.Path().string());
    EXPECT_EQ(seen_.nameFilters, QStringList{"*.txt *.log *.crash"});
    EXPECT_TRUE(seen_.showsHidden);
}

TEST_F(FilePanelsTest, OpenPanelModesFollowTheOptions) {
    fie::FolderDialogOptionsTVX options;
    Answer(std::nullopt);
    // AllowFolderSelection keeps its default throughout this test, so the change from Directory to
    // ExistingFile comes from the file option alone.
    options.AllowFileSelection = false;
    fie::GetOpenMasterDialogTVX(options);
    EXPECT_EQ(seen_.fileMode, QFileDialog::Directory);
    options.AllowFileSelection = true;
    fie::GetOpenMasterDialogTVX(options);
    EXPECT_EQ(seen_.fileMode, QFileDialog::ExistingFile);
    EXPECT_TRUE(seen_.hasMessage);  // set even when empty
    EXPECT_FALSE(seen_.showsHidden);
    // A fresh dialog supplies the expected filters, so the check holds whatever Qt's default is.
    EXPECT_EQ(seen_.nameFilters, QFileDialog().nameFilters());  // the panel's own: every file
}

TEST_F(FilePanelsTest, ChosenLinkIsResolvedUnlessAsked) {
    testsupport::WriteFile(dir_.Path() / "real.txt", "x");
    fs::create_symlink(dir_.Path() / "real.txt", dir_.Path() / "link.txt");
    const std::string link = (dir_.Path() / "link.txt").string();
    // The answer is the link's own path, so the first result can only be real.txt if the link is
    // resolved after the panel has answered.
    Answer(std::vector<std::string>{link});
    fie::FolderDialogOptionsTVX options;

    EXPECT_EQ(fie::GetOpenMasterDialogTVX(options).at(0)->NativePath(),
              (dir_.Path() / "real.txt").string());
    EXPECT_TRUE(seen_.resolvesLinks);
    // The same answer now comes back as the link itself, and the panel too is told not to follow
    // links.
    options.ResolveAliases = false;
    EXPECT_EQ(fie::GetOpenMasterDialogTVX(options).at(0)->NativePath(), link);
    EXPECT_FALSE(seen_.resolvesLinks);
}

// The open panel for several items gives a list, so cancelling it gives an empty one; the other
// three give a single item and return null. The count of 4 shows that each call reached a panel
// instead of returning early.
TEST_F(FilePanelsTest, CancelGivesAnEmptyListOrNone) {
    Answer(std::nullopt);
    EXPECT_TRUE(fie::GetOpenMasterDialogTVX(fie::FolderDialogOptionsTVX()).empty());
    EXPECT_EQ(fie::GetOpenFileTVX("Open Log", "", nullptr), nullptr);
    EXPECT_EQ(fie::GetSaveFileTVX("", "", "report.txt", nullptr), nullptr);
    EXPECT_EQ(fie::GetSaveMasterDialogTVX(fie::FolderDialogOptionsTVX()), nullptr);
    EXPECT_EQ(shown_, 4);
}

TEST_F(FilePanelsTest, OpenFileTakesTheFirstChosenFile) {
    const std::string path = (dir_.Path() / "a.log").string();
    Answer(std::vector<std::string>{path});
    const fw::FolderItemRef file = fie::GetOpenFileTVX(
        "Open Log", "Choose a log.", Item(dir_.Path() / "missing"), {fie::FileType{".log"}});
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->NativePath(), path);
    EXPECT_EQ(seen_.fileMode, QFileDialog::ExistingFile);
    EXPECT_EQ(seen_.title, "Open Log");
    EXPECT_EQ(seen_.nameFilters, QStringList{"*.log"});
    // The start folder does not exist, so the panel has to open elsewhere; which folder it falls
    // back to is not checked.
    EXPECT_NE(seen_.directory.toStdString(), (dir_.Path() / "missing").string());
}

TEST_F(FilePanelsTest, SavePanelProposesACleanNameAndGivesThePath) {
    // Only the proposed name is cleaned. The path that the panel answers with keeps its colon and
    // must come back unchanged.
    const std::string path = (dir_.Path() / "Crash: report.txt").string();
    Answer(std::vector<std::string>{path});
    const fw::FolderItemRef file =
        fie::GetSaveFileTVX("", "", "Crash: 1/2\\3.txt", Item(dir_.Path()));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->NativePath(), path);
    EXPECT_EQ(seen_.acceptMode, QFileDialog::AcceptSave);
    EXPECT_EQ(seen_.confirm, "Save");
    EXPECT_EQ(seen_.proposedName, "Crash_ 1_2_3.txt");
    EXPECT_EQ(seen_.directory.toStdString(), dir_.Path().string());
    // A plain save dialog supplies Qt's own title and filters, so the comparisons need no fixed
    // texts.
    QFileDialog plainSavePanel;
    plainSavePanel.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_EQ(seen_.title, plainSavePanel.windowTitle());  // an empty title is not set
    // An empty prompt adds no label here, whereas the open panel has one even for an empty prompt.
    EXPECT_FALSE(seen_.hasMessage);
    EXPECT_EQ(seen_.nameFilters, plainSavePanel.nameFilters());  // any extension may be saved
}

TEST_F(FilePanelsTest, ProposedNameKeepsItsExtensionWithin255Bytes) {
    struct Case {
        std::string name;
        std::string proposed;
    };
    // The first name has 304 bytes: the 4 of ".txt" are kept and the 300 letters are cut to 251,
    // which makes 255 together. Without an extension the letters get all 255. Shorter names pass
    // unchanged, also with several dots.
    const std::vector<Case> cases = {
        {std::string(300, 'r') + ".txt", std::string(251, 'r') + ".txt"},
        {"a.b.c", "a.b.c"},
        {std::string(300, 'r'), std::string(255, 'r')},
        {"notes", "notes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 10));
        fie::FolderDialogOptionsTVX options;
        options.SaveFileName = c.name;
        options.Title = "Save Report";
        options.Prompt = "Where should the report go?";
        // Cancelling is enough, as the hook reads the proposed name before it returns the answer.
        Answer(std::nullopt);
        fie::GetSaveMasterDialogTVX(options);
        EXPECT_EQ(seen_.proposedName.toStdString(), c.proposed);
        EXPECT_EQ(seen_.title, "Save Report");
        EXPECT_EQ(seen_.message, "Where should the report go?");
    }
}

// Both kinds of slash count, and each replaced character becomes one underscore, so the length
// stays the same. Spaces, dots and hyphens are kept, and an empty name stays empty.
TEST(CleanFileNameTest, ReplacesOnlyColonsAndSlashes) {
    EXPECT_EQ(fie::CleanFileName("a:b/c\\d e.f"), "a_b_c_d e.f");
    EXPECT_EQ(fie::CleanFileName("Report 2024-01-02.txt"), "Report 2024-01-02.txt");
    EXPECT_EQ(fie::CleanFileName(""), "");
}

}  // namespace
