// Temporary files, byte-order marks written before a text, the safe save and its reports, and
// what a failure or a crash at any system call of a save leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "core/GlobalMethods.h"
#include "fw/BinaryStream.h"
#include "fw/MessageBox.h"
#include "fw/Random.h"
#include "fw/System.h"
#include "support/TestEnv.h"
#include "system/FolderItemExtension.h"

namespace fs = std::filesystem;
namespace fie = FolderItemExtension;

namespace {

fw::FolderItemRef Item(const fs::path& path) {
    return fw::FolderItem::Make(path);
}

// lstat measures a link itself, not its target. The mask drops the file type and keeps the
// permission, set-id and sticky bits.
mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<fs::path> TempFilesIn(const fs::path& folder) {
    std::vector<fs::path> temps;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("TVXTemp-", 0) == 0)
            temps.push_back(entry.path());
    }
    return temps;
}

// The mask can be read only by setting another one, so it is zero for a moment and then put back.
// It belongs to the whole process: nothing else may create files in between.
mode_t Umask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Gives each test its own folder tree and points XDG_RUNTIME_DIR into it. SetUp makes the runtime
// folder but not Documents, which has to exist before a save into it.
class SafeSaveTest : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(Runtime()); }
    void TearDown() override {
        // The hook and MasterRandom are global, so they are put back here, where a test that an
        // ASSERT ended early still arrives.
        fw::BinaryStream::SetFaultHookForTesting(nullptr);
        GlobalMethods::MasterRandom = savedRandom_;
    }
    fs::path Runtime() const { return dir_.Path() / "runtime"; }
    fs::path Documents() const { return dir_.Path() / "Documents"; }

    // Fails the call of that name (every time) with the error number.
    static void FailCall(const std::string& name, int errorNumber) {
        // The hook is asked by name at each call: 0 lets it go ahead, another value makes it fail
        // with that errno. It stays in force, cleanup calls included, until it is replaced or
        // cleared.
        fw::BinaryStream::SetFaultHookForTesting(
            [name, errorNumber](std::string_view call) { return call == name ? errorNumber : 0; });
    }

    // Must stand before runtime_, whose initializer takes its path from it; members are built in
    // order of declaration.
    testsupport::TempDir dir_;
    testsupport::ScopedEnv runtime_{"XDG_RUNTIME_DIR", (dir_.Path() / "runtime").string()};
    fw::RandomRef savedRandom_ = GlobalMethods::MasterRandom;
};

const std::regex kTempName("^TVXTemp-[a-z0-9]{20}$");
const std::regex kTempHtmlName("^TVXTemp-[a-z0-9]{20}\\.html$");

// With false as the first argument the folder is made but the file is not: the caller gets a free
// name and creates the file itself.
TEST_F(SafeSaveTest, TemporaryNameInThePrivateFolderIsNotCreated) {
    const fw::FolderItemRef temp = fie::GetTempFolderItemTVX(false, "", nullptr);
    ASSERT_NE(temp, nullptr);
    EXPECT_TRUE(std::regex_match(temp->Name(), kTempName)) << temp->Name();
    EXPECT_EQ(temp->Parent()->Path(), Runtime() / "Orvanel");
    EXPECT_EQ(ModeOf(Runtime() / "Orvanel"), 0700u);
    EXPECT_FALSE(temp->Exists());
    EXPECT_TRUE(Names(Runtime() / "Orvanel").empty());
}

TEST_F(SafeSaveTest, CreatedTemporaryFileIsEmptyAndPrivate) {
    const fw::FolderItemRef temp = fie::GetTempFolderItemTVX(true, ".html", nullptr);
    ASSERT_NE(temp, nullptr);
    EXPECT_TRUE(std::regex_match(temp->Name(), kTempHtmlName)) << temp->Name();
    EXPECT_TRUE(temp->Exists());
    EXPECT_EQ(fs::file_size(temp->Path()), 0u);
    EXPECT_EQ(ModeOf(temp->Path()), 0600u);
}

TEST_F(SafeSaveTest, WithoutRuntimeFolderAPrivateFolderIsMadeInTheSystemTemporaryFolder) {
    testsupport::ScopedEnv noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    const fs::path tmp = dir_.Path() / "tmp";
    fs::create_directories(tmp);
    testsupport::ScopedEnv tmpdir("TMPDIR", tmp.string());

    const fw::FolderItemRef temp = fie::GetTempFolderItemTVX(false, "", nullptr);
    ASSERT_NE(temp, nullptr);
    const fs::path folder = temp->Parent()->Path();
    EXPECT_EQ(folder.parent_path(), tmp);
    EXPECT_TRUE(std::regex_match(folder.filename().string(), std::regex("^Orvanel-.{6}$")));
    EXPECT_EQ(ModeOf(folder), 0700u);
    // The second call has to find the folder made by the first one instead of making another.
    EXPECT_EQ(fie::GetTempFolderItemTVX(false, "", nullptr)->Parent()->Path(), folder);
}

TEST_F(SafeSaveTest, LinkedOrOpenRuntimeFolderIsNotUsed) {
    const fs::path elsewhere = dir_.Path() / "elsewhere";
    fs::create_directories(elsewhere);
    // A link could lead to a folder under someone else's control, and the mode 0777 further down
    // lets every user in; in both cases another folder has to be chosen.
    fs::create_directory_symlink(elsewhere, Runtime() / "Orvanel");
    EXPECT_NE(fie::TemporaryItemsFolder()->Path(), Runtime() / "Orvanel");

    fs::remove(Runtime() / "Orvanel");
    fs::create_directories(Runtime() / "Orvanel");
    fs::permissions(Runtime() / "Orvanel", fs::perms::all);
    EXPECT_NE(fie::TemporaryItemsFolder()->Path(), Runtime() / "Orvanel");
}

// A file in place of the folder, a folder that does not exist and a suffix whose slashes would
// lead out of the folder each give null.
TEST_F(SafeSaveTest, UnusableFolderGivesNone) {
    testsupport::WriteFile(dir_.Path() / "file", "x");
    EXPECT_EQ(fie::GetTempFolderItemTVX(false, "", Item(dir_.Path() / "file")), nullptr);
    EXPECT_EQ(fie::GetTempFolderItemTVX(true, "", Item(dir_.Path() / "missing")), nullptr);
    EXPECT_EQ(fie::GetTempFolderItemTVX(false, "/../x", Item(dir_.Path())), nullptr);
}

TEST_F(SafeSaveTest, TakenNameIsDrawnAgainAndLeftAlone) {
    // The same seed gives the same names, so the name drawn first here is drawn first again after
    // each reseeding and can be occupied beforehand.
    GlobalMethods::MasterRandom = std::make_shared<fw::Random>(1234);
    const std::string first = fie::GetTempFolderItemTVX(false, ".txt", Item(dir_.Path()))->Name();

    GlobalMethods::MasterRandom = std::make_shared<fw::Random>(1234);
    testsupport::WriteFile(dir_.Path() / first, "keep");
    const fw::FolderItemRef temp = fie::GetTempFolderItemTVX(true, ".txt", Item(dir_.Path()));
    ASSERT_NE(temp, nullptr);
    EXPECT_NE(temp->Name(), first);
    EXPECT_EQ(testsupport::ReadFile(dir_.Path() / first), "keep");

    // A dangling link holds its name too: the exclusive create would refuse it.
    GlobalMethods::MasterRandom = std::make_shared<fw::Random>(1234);
    fs::remove(dir_.Path() / first);
    // A check that follows links would find no target and call the name free.
    fs::create_symlink(dir_.Path() / "nowhere", dir_.Path() / first);
    EXPECT_NE(fie::GetTempFolderItemTVX(false, ".txt", Item(dir_.Path()))->Name(), first);
}

TEST_F(SafeSaveTest, FailedCreationGivesNoneAndLeavesNothing) {
    FailCall("open", EACCES);
    EXPECT_EQ(fie::GetTempFolderItemTVX(true, "", Item(dir_.Path())), nullptr);
    // By the time close fails the file exists, so this case, unlike the failing open, needs the
    // file removed again. The listing then holds just the folder from SetUp.
    FailCall("close", EIO);
    EXPECT_EQ(fie::GetTempFolderItemTVX(true, "", Item(dir_.Path())), nullptr);
    EXPECT_EQ(Names(dir_.Path()), std::vector<std::string>{"runtime"});
}

TEST_F(SafeSaveTest, ByteOrderMarkOfTheEncodingPrecedesTheBytesUnchanged) {
    struct Case {
        std::optional<std::string> encoding;
        std::string mark;
    };
    // Marks with zero bytes need an explicit length, or the string would end at the first one.
    // Encoding names match in either case, and plain UTF-16 gets the little-endian mark.
    const std::vector<Case> cases = {
        {"UTF-16LE", "\xFF\xFE"},
        {"utf-16be", "\xFE\xFF"},
        {"UTF-32BE", std::string("\0\0\xFE\xFF", 4)},
        {"UTF-32LE", std::string("\xFF\xFE\0\0", 4)},
        {"UTF-16", "\xFF\xFE"},
        {"UTF-8", ""},
        {"WINDOWS-1252", ""},
        {std::nullopt, ""},
    };
    // The same four bytes are saved under every label, whether or not they suit the encoding:
    // saving adds a mark and converts nothing.
    const std::string bytes("A\0B\0", 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding.value_or("none"));
        const fs::path file = Documents() / "marked.txt";
        fs::create_directories(Documents());
        ASSERT_TRUE(fie::SaveInfoToFileTVX(Item(file), fw::Text(bytes, c.encoding), true));
        EXPECT_EQ(testsupport::ReadFile(file), c.mark + bytes);
    }
}

TEST_F(SafeSaveTest, SaveOverExistingFileKeepsItsModeOwnerAndGroup) {
    const fs::path file = Documents() / "report.txt";
    testsupport::WriteFile(file, "old content");
    fs::permissions(file, static_cast<fs::perms>(0640));
    // Giving a file to another owner takes root rights, so owner and group are checked only in a
    // run as root.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(file.c_str(), 4321, 8765), 0);
    }

    fw::System::LogCapture log;
    fw::MsgBoxCapture boxes;
    ASSERT_TRUE(fie::SaveInfoToFileTVX(Item(file), "new content", true));
    EXPECT_EQ(testsupport::ReadFile(file), "new content");
    EXPECT_EQ(ModeOf(file), 0640u);
    if (root) {
        struct stat info {};
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 4321u);
        EXPECT_EQ(info.st_gid, 8765u);
    }
    EXPECT_EQ(Names(Documents()), std::vector<std::string>{"report.txt"});
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(SafeSaveTest, NewFileGetsTheUsersDefaultMode) {
    fs::create_directories(Documents());
    const fs::path file = Documents() / "new.txt";
    ASSERT_TRUE(fie::SaveInfoToFileTVX(Item(file), "text", false));
    EXPECT_EQ(testsupport::ReadFile(file), "text");
    // The temporary file starts at 0600, so the mode has to be widened: with a umask of 022 the
    // result is 0666 & ~022 = 0644.
    EXPECT_EQ(ModeOf(file), 0666u & ~Umask());
    EXPECT_EQ(Names(Documents()), std::vector<std::string>{"new.txt"});
}

TEST_F(SafeSaveTest, SavingThroughALinkReplacesTheLinkedFile) {
    const fs::path real = Documents() / "real.txt";
    const fs::path link = dir_.Path() / "link.txt";
    testsupport::WriteFile(real, "old");
    fs::create_symlink(real, link);
    ASSERT_TRUE(fie::SaveInfoToFileTVX(Item(link), "new", false));
    // A rename onto the link's own path would turn the link into a plain file and leave real.txt
    // old, so the link has to be resolved first.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(testsupport::ReadFile(real), "new");
}

TEST_F(SafeSaveTest, TemporaryFileFromElsewhereReplacesTheDestination) {
    const fs::path file = Documents() / "page.html";
    testsupport::WriteFile(file, "old");
    // 0604 differs both from the 0600 of the temporary file and from the usual 0644, so finding it
    // afterwards shows that it came from the old file.
    fs::permissions(file, static_cast<fs::perms>(0604));
    fw::FolderItemRef temp = fie::GetTempFolderItemTVX(true, "", nullptr);
    ASSERT_NE(temp, nullptr);
    testsupport::WriteFile(temp->Path(), "new");
    fw::FolderItemRef destination = Item(file);
    // Keeps the first item alive, so the item put into destination cannot get the same address by
    // chance and the comparison below means something.
    const fw::FolderItemRef original = destination;

    ASSERT_TRUE(fie::ApplyTempFile(temp, destination, true));
    EXPECT_EQ(testsupport::ReadFile(file), "new");
    EXPECT_EQ(ModeOf(file), 0604u);
    EXPECT_FALSE(temp->Exists());
    EXPECT_NE(destination, original);
    EXPECT_EQ(destination->Path(), file);
    EXPECT_EQ(Names(Documents()), std::vector<std::string>{"page.html"});
}

TEST_F(SafeSaveTest, LeftoverTemporaryFileIsOnlyLogged) {
    const fs::path file = Documents() / "page.html";
    testsupport::WriteFile(file, "old");
    fw::FolderItemRef temp = fie::GetTempFolderItemTVX(true, "", nullptr);
    testsupport::WriteFile(temp->Path(), "new");
    fw::FolderItemRef destination = Item(file);
    // The source is removed after the destination has been replaced, so this failure comes too
    // late to undo anything and the call still returns true. EBUSY becomes code 104 in the log
    // line.
    FailCall("unlink", EBUSY);

    fw::System::LogCapture log;
    fw::MsgBoxCapture boxes;
    EXPECT_TRUE(fie::ApplyTempFile(temp, destination, false));
    EXPECT_EQ(testsupport::ReadFile(file), "new");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Failed to delete temp file: 104(" +
                                                    temp->NativePath() + ")"});
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(SafeSaveTest, MissingReferencesAreReported) {
    fw::FolderItemRef none;
    fw::FolderItemRef some = Item(dir_.Path() / "x");
    fw::System::LogCapture log;
    // ApplyTempFile logs a missing reference even with true as its last argument, while
    // SaveInfoToFileTVX below shows the same text in a message box.
    EXPECT_FALSE(fie::ApplyTempFile(some, none, true));
    EXPECT_FALSE(fie::ApplyTempFile(none, some, true));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"The destination location could not be found.",
                                                     "The source file could not be found."}));
    fw::MsgBoxCapture boxes;
    EXPECT_FALSE(fie::SaveInfoToFileTVX(nullptr, "text", true));
    EXPECT_EQ(boxes.Messages(),
              std::vector<std::string>{"The destination location could not be found."});
}

struct ReportCase {
    const char* label;
    const char* call;  // the failing system call, or "" for a missing folder
    int errorNumber;
    // Called after the save, since the text for a failed replacement names a temporary file whose
    // random name is not known before.
    std::string (*message)(const fs::path& file);
};

std::string WriteFailure(const fs::path&) {
    return "There was en error writing to the destination file.\n\nError Number: 5\n"
           "Error Message: Input/output error";
}

// at(0) throws when no temporary file is left, so the helper also demands that a failed rename
// keeps that file beside the destination. EACCES appears as file code 102.
std::string ReplaceFailure(const fs::path& file) {
    return "Failed to copy temporary file to destination file.\n\nAccessDenied (Code 102).\n\n"
           "Access was denied.\n\nFrom: " +
           TempFilesIn(file.parent_path()).at(0).string() + "\nTo: " + file.string();
}

std::string MissingFolder(const fs::path&) {
    return "Failed to save out file content as the temporary folder could not be found.\n\n"
           "Please report this error to us.";
}

TEST_F(SafeSaveTest, FailuresGoToOneMessageBoxWithAlertElseToOneLogLine) {
    const std::vector<ReportCase> cases = {
        {"write", "write", EIO, WriteFailure},
        {"replace", "rename", EACCES, ReplaceFailure},
        {"missing folder", "", 0, MissingFolder},
    };
    for (const ReportCase& c : cases) {
        for (const bool alert : {true, false}) {
            SCOPED_TRACE(std::string(c.label) + (alert ? " alert" : " quiet"));
            // A fresh folder for each pass, because a failed replacement leaves its temporary file
            // and ReplaceFailure could pick up one from an earlier pass.
            testsupport::TempDir dir;
            const bool missingFolder = *c.call == '\0';
            const fs::path file = dir.Path() / (missingFolder ? "gone/f.txt" : "f.txt");
            if (!missingFolder) testsupport::WriteFile(file, "old");
            // For the missing folder the error number is 0, so the hook lets every call through
            // and the failure comes from the absent "gone".
            FailCall(c.call, c.errorNumber);
            fw::System::LogCapture log;
            fw::MsgBoxCapture boxes;

            EXPECT_FALSE(fie::SaveInfoToFileTVX(Item(file), "new", alert));
            fw::BinaryStream::SetFaultHookForTesting(nullptr);
            const std::vector<std::string> expected{c.message(file)};
            if (alert) {
                EXPECT_EQ(boxes.Messages(), expected);
                EXPECT_TRUE(log.Lines().empty());
            } else {
                EXPECT_TRUE(boxes.Messages().empty());
                // The missing folder is the exception: a quiet save then returns false without a
                // log line, so the return value is the only sign.
                EXPECT_EQ(log.Lines(), missingFolder ? std::vector<std::string>{} : expected);
            }
            if (!missingFolder) {
                EXPECT_EQ(testsupport::ReadFile(file), "old");
            }
        }
    }
}

// Fails (or crashes at) the n-th file system call of a save; -1 counts calls without failing.
class NthCall {
public:
    NthCall(int failAt, int errorNumber) : failAt_(failAt), errorNumber_(errorNumber) {}
    int operator()(std::string_view call) {
        ++*count_;
        // With failAt 3, calls 1 and 2 go ahead, the third fails and later ones go ahead again, so
        // the cleanup after the failure runs on working calls. Counting starts at 1, so -1 is
        // never reached.
        if (*count_ != failAt_) return 0;
        // Error number 0 stands for a crash: _exit ends the process at once, with no destructors
        // and no cleanup. Code 42 keeps this apart from the child's own 0 and 1.
        if (errorNumber_ == 0) _exit(42);
        *failed_ = call;
        return errorNumber_;
    }
    int Count() const { return *count_; }
    std::string Failed() const { return *failed_; }

private:
    int failAt_;
    int errorNumber_;
    // Shared, because the hook works on a copy of this object and the test's own copy must see
    // what the hook counted.
    std::shared_ptr<int> count_ = std::make_shared<int>(0);
    std::shared_ptr<std::string> failed_ = std::make_shared<std::string>();
};

class SafeSaveCrashTest : public SafeSaveTest {
protected:
    void SetUp() override {
        SafeSaveTest::SetUp();
        testsupport::WriteFile(File(), old_);
        fs::permissions(File(), static_cast<fs::perms>(0640));
    }
    fs::path File() const { return Documents() / "watchers.txt"; }
    // The destination holds the old or the new content in full, with its mode (unless setting
    // the mode was the failing call: the new file then stays private).
    void ExpectWhole(bool saved, const std::string& failedCall = "") {
        EXPECT_EQ(testsupport::ReadFile(File()), saved ? new_ : old_);
        // 0600 is expected after a failed fchmod, so the save must go on and replace the file all
        // the same; had it stopped, the old file would still show 0640.
        EXPECT_EQ(ModeOf(File()), failedCall == "fchmod" ? 0600u : 0640u);
    }
    // Learns the number of calls from one full save, then writes the old content back; the save
    // itself has kept the mode. The count fits later passes because they start from the same file
    // and save the same text.
    int CountCalls() {
        NthCall counter(-1, 0);
        fw::BinaryStream::SetFaultHookForTesting(counter);
        EXPECT_TRUE(fie::SaveInfoToFileTVX(Item(File()), new_, false));
        fw::BinaryStream::SetFaultHookForTesting(nullptr);
        testsupport::WriteFile(File(), old_);
        return counter.Count();
    }

    // The two texts differ in letter and length, so a cut or mixed file equals neither.
    std::string old_ = std::string(100000, 'o');
    std::string new_ = std::string(150000, 'n');
};

TEST_F(SafeSaveCrashTest, FailureAtEachCallLeavesOldOrNewContentInFull) {
    const int calls = CountCalls();
    // A hook that is not consulted would give 0 calls, and the loop would pass without a single
    // check.
    ASSERT_GE(calls, 5);
    for (int n = 1; n <= calls; ++n) {
        SCOPED_TRACE("failing call " + std::to_string(n));
        fw::System::LogCapture log;
        const NthCall failure(n, EIO);
        fw::BinaryStream::SetFaultHookForTesting(failure);
        const bool saved = fie::SaveInfoToFileTVX(Item(File()), new_, false);
        fw::BinaryStream::SetFaultHookForTesting(nullptr);
        SCOPED_TRACE("failed call: " + failure.Failed());
        ExpectWhole(saved, failure.Failed());
        // A failure is either reported, with false and one line, or absorbed: then the save
        // returns true and logs nothing.
        EXPECT_EQ(log.Lines().size(), saved ? 0u : 1u);
        // Only a failed replacement keeps its temporary file, and then with the new content.
        for (const fs::path& temp : TempFilesIn(Documents())) {
            EXPECT_EQ(testsupport::ReadFile(temp), new_);
            fs::remove(temp);
        }
        testsupport::WriteFile(File(), old_);
        // A pass with a failed fchmod leaves 0600 behind, so the mode is reset along with the
        // content.
        fs::permissions(File(), static_cast<fs::perms>(0640));
    }
}

TEST_F(SafeSaveCrashTest, CrashAtEachCallLeavesOldOrNewContentInFull) {
    const int calls = CountCalls();
    // The extra pass, calls + 1, reaches no crash, so the child completes its save and exits with
    // 0.
    for (int n = 1; n <= calls + 1; ++n) {
        SCOPED_TRACE("crash at call " + std::to_string(n));
        // The child gets its own copy of the memory, so its hook does not reach the parent, while
        // both work on the same files.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            fw::BinaryStream::SetFaultHookForTesting(NthCall(n, 0));
            // _exit keeps the child from going on with the other tests and from running the
            // destructors of a fixture that the parent still uses.
            _exit(fie::SaveInfoToFileTVX(Item(File()), new_, false) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const int code = WEXITSTATUS(status);
        // Code 1, a save that returned false, counts as wrong here: the hook makes no call return
        // an error.
        EXPECT_TRUE(code == 0 || code == 42) << code;
        const std::string content = testsupport::ReadFile(File());
        EXPECT_TRUE(content == old_ || content == new_)
            << "partial content, size " << content.size();
        if (code == 0) ExpectWhole(true);
        // A crash can strand a temporary file, since no cleanup ran. Its content is not checked,
        // because the crash may have come in the middle of writing it.
        for (const fs::path& temp : TempFilesIn(Documents())) fs::remove(temp);
        testsupport::WriteFile(File(), old_);
        fs::permissions(File(), static_cast<fs::perms>(0640));
    }
}

TEST(FileErrorTextTest, EveryKnownCodeInBothModes) {
    struct Case {
        int64_t code;
        std::string shortText;
        std::string longText;
    };
    const std::vector<Case> cases = {
        {-5000, "Access denied (-5000).",
         "The current user does not have the applicable permissions to the file."},
        {-34, "No space left on disk (Code -34).", "The destination disk was full."},
        {-33, "Directory is full (Code -33).", "The destination directory was full."},
        {100, "DestDoesNotExistError (Code 100).",
         "Destination does not exist. CopyFileTo or MoveFileTo."},
        {101, "FileNotFound (Code 101).", "The file was not found."},
        {102, "AccessDenied (Code 102).", "Access was denied."},
        {103, "NotEnoughMemory (Code 103).", "The system has run out of available memory."},
        {104, "FileInUse (Code 104).", "The file is in use."},
        {105, "InvalidName (Code 105).", "Invalid name specified."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(fie::RetrieveFolderItemErrMsg(c.code, true), c.shortText);
        EXPECT_EQ(fie::RetrieveFolderItemErrMsg(c.code, false), c.shortText + "\n\n" + c.longText);
    }
}

TEST(FileErrorTextTest, UnknownCodesGiveOneLineInBothModes) {
    // 5000000000 does not fit in 32 bits, so a narrowed code would show in the text. The lowest
    // 64-bit value is written as a subtraction because its digits alone exceed the largest signed
    // literal.
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {-36, "Unknown File System Error (Code -36)."},
        {0, "Unknown File System Error (Code 0)."},
        {99, "Unknown File System Error (Code 99)."},
        {5000000000, "Unknown File System Error (Code 5000000000)."},
        {-9223372036854775807 - 1, "Unknown File System Error (Code -9223372036854775808)."},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(fie::RetrieveFolderItemErrMsg(code, true), text);
        EXPECT_EQ(fie::RetrieveFolderItemErrMsg(code, false), text);
    }
}

TEST(FileErrorTextTest, SystemErrorNumbersMapOntoTheTableAndNeverCollideWithIt) {
    // Numbers without an entry of their own are moved up by 10000: EIO is 5 on Linux and becomes
    // 10005, which lies clear of the file codes.
    const std::vector<std::pair<int, int64_t>> cases = {
        {EACCES, 102}, {EPERM, 102},   {ENOENT, 101}, {ENOSPC, -34},       {ENOMEM, 103},
        {EBUSY, 104},  {ENOTDIR, 100}, {EMLINK, -33}, {ENAMETOOLONG, 105}, {EIO, 10005},
    };
    for (const auto& [errorNumber, code] : cases) {
        EXPECT_EQ(fie::ErrorCodeForErrno(errorNumber), code) << errorNumber;
    }
    // Linux numbers 100 to 105 (ENETDOWN ... ENOBUFS) are network errors, not file codes.
    for (int errorNumber = 100; errorNumber <= 105; ++errorNumber) {
        // Unmoved, 101 (ENETUNREACH) would read as FileNotFound; it has to come out as 10101.
        EXPECT_EQ(fie::ErrorCodeForErrno(errorNumber), 10000 + errorNumber);
    }
}

}  // namespace
