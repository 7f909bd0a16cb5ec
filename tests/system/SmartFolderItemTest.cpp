// The persistent file reference: its stored form written and read back, the order in which
// the stored locations are tried, and the XML view's two file getters.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "core/ShellHooks.h"
#include "fw/System.h"
#include "fw/XmlDocument.h"
#include "support/TestEnv.h"
#include "system/FolderItemExtension.h"
#include "system/SmartFolderItemTVX.h"
#include "system/XMLData.h"
#include "system/XMLExtension.h"

namespace {

namespace fs = std::filesystem;

// The names StoredFields asks for. Their order here carries no meaning, since the results go into
// a map; StoredFormHoldsSixEncodedElementsInOrder checks the order in the document separately.
const std::vector<std::string> kElements = {
    "rel_data", "path", "shell_path", "url_path", "backup_file_name", "mac_bookmark_data"};

// A stored form holding only the given elements, each percent-encoded.
std::string StoredForm(const std::map<std::string, std::string>& fields) {
    const fw::XmlDocumentRef document = fw::XmlDocument::Make();
    const fw::XmlNode root = document->AppendElement("root");
    // The map hands over its entries sorted by key, so path is written before shell_path and
    // url_path however a case lists them. The order in which locations are tried therefore cannot
    // come from the order of these elements.
    for (const auto& [name, value] : fields) XMLExtension::SetString(root, name, value, true);
    return document->ToXml();
}

// The decoded content of each element of a stored form, by element name.
std::map<std::string, std::string> StoredFields(const std::string& storedForm) {
    const XMLDataRef root = XMLData::CreateFromString(storedForm, false);
    std::map<std::string, std::string> fields;
    // An absent element falls back to "", so it reads the same as an empty one. The result has one
    // entry for each name in kElements, which lets whole maps be compared with ==.
    for (const std::string& name : kElements)
        fields[name] = root->GetURLDecodedString(name, "", true);
    return fields;
}

// The six strings of a reference, gathered so that one == compares them and a failure points at
// the set. They are filled by position, so reordering the members would silently mix up FormsOf
// and the literal in ALocationThatFindsNoFileLeavesNoForms.
struct Forms {
    std::string url, shell, path, name, relative, bookmark;
    bool operator==(const Forms&) const = default;
};

Forms FormsOf(const SmartFolderItemTVX& reference) {
    return {reference.LocateURLPath,      reference.LocateShellPath,
            reference.LocatePath,         reference.BackupFileName,
            reference.LocateRelativeData, reference.LocateMacBookmarkData};
}

// Maps a null file to "(none)", so a case table can expect "no file" as plain text and a failed
// lookup is reported instead of dereferenced.
std::string PathOf(const fw::FolderItemRef& file) {
    return file ? file->NativePath() : "(none)";
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own directory
// and its own log capture, and no test sees files or log lines left by another.
class SmartFolderItemTest : public testing::Test {
protected:
    // The debug hook is set through a static call and would outlive the test that installed it.
    // TracesOnlyWhileDebugging expects an empty log and depends on this reset when it runs later
    // in the same process.
    void TearDown() override { ShellHooks::SetDebugMode(nullptr); }

    // The file is written before the item is made, so the item names something that exists.
    // UpdateFromFile, for one, leaves a reference unchanged when its file does not.
    fw::FolderItemRef MakeFile(const std::string& name, const std::string& content = "x") {
        testsupport::WriteFile(dir_.Path() / name, content);
        return fw::FolderItem::Make(dir_.Path() / name);
    }
    // Builds the path text without touching the disk, so it also serves for missing files and for
    // broken input such as an unclosed quote.
    std::string InDir(const std::string& name) const { return (dir_.Path() / name).string(); }

    testsupport::TempDir dir_;
    fw::System::LogCapture log_;
};

TEST_F(SmartFolderItemTest, NothingGivesNoReference) {
    // The typed empty arguments select the text and the file overload in turn. Both yield null,
    // whereas text that is not empty but finds no file still yields a reference, as
    // ALocationThatFindsNoFileLeavesNoForms shows.
    EXPECT_EQ(SmartFolderItemTVX::Create(std::string()), nullptr);
    EXPECT_EQ(SmartFolderItemTVX::Create(fw::FolderItemRef()), nullptr);
}

TEST_F(SmartFolderItemTest, StoredFormHoldsSixEncodedElementsInOrder) {
    const fw::FolderItemRef file = MakeFile("My File's #1.txt");
    const std::string xml = SmartFolderItemTVX::Create(file)->GetXML();

    const fw::XmlDocumentRef document = fw::XmlDocument::Make();
    ASSERT_TRUE(document->ParseString(xml).ok) << xml;
    const fw::XmlNode root = document->FirstChild();
    EXPECT_EQ(root.Name(), "root");
    std::vector<std::string> names;
    // Accepts runs of letters, digits and . _ ~ - broken by % and two uppercase hex digits. A bare
    // slash or space fails, and so does lowercase hex such as %2f. The empty string matches, which
    // the two blank elements need.
    const std::regex encoded("[A-Za-z0-9._~-]*(%[0-9A-F]{2}[A-Za-z0-9._~-]*)*");
    for (const fw::XmlNode& child : root.Children()) {
        names.push_back(child.Name());
        EXPECT_TRUE(std::regex_match(XMLData(child).GetRawString(".", ""), encoded))
            << child.ToXml();
    }
    // The names were collected in document order, so this equality pins the sequence as well as
    // the set.
    EXPECT_EQ(names, (std::vector<std::string>{"rel_data", "url_path", "shell_path", "path",
                                               "backup_file_name", "mac_bookmark_data"}));

    std::string urlPath = dir_.Path().string();
    // The URL has escapes of its own: space becomes %20, the apostrophe %27 and # becomes %23.
    // Element encoding is applied on top, storing %20 as %2520, so the single decoding in
    // StoredFields leaves the URL's own escapes in place.
    urlPath = "file://" + urlPath + "/My%20File%27s%20%231.txt";
    // Within single quotes a shell cannot escape an apostrophe, so the shell form closes the
    // quote, adds \' and opens it again: File's turns into File'\''s.
    const std::map<std::string, std::string> expected = {
        {"rel_data", ""},
        {"url_path", urlPath},
        {"shell_path", "'" + InDir("My File'\\''s #1.txt") + "'"},
        {"path", InDir("My File's #1.txt")},
        {"backup_file_name", "My File's #1.txt"},
        {"mac_bookmark_data", ""},
    };
    EXPECT_EQ(StoredFields(xml), expected);
}

TEST_F(SmartFolderItemTest, StoredFormReadBackFindsTheSameFile) {
    fs::create_directory(dir_.Path() / "a folder");
    // The names hold shell and XML special characters, a lone byte 0xE9 that is not valid UTF-8,
    // real UTF-8 text, and a folder. The third literal is split because a hex escape takes in as
    // many hex digits as follow, so the d and e of "de" would join \xB6.
    const std::vector<fw::FolderItemRef> files = {
        MakeFile("plain.txt"),
        MakeFile("with space & 'quotes' \"too\" $HOME.txt"),
        MakeFile("caf\xE9 in latin-1.txt"),
        MakeFile("\xC3\xBCnic\xC3\xB6"
                 "de \xE2\x98\xBA.txt"),
        fw::FolderItem::Make(dir_.Path() / "a folder"),
    };
    for (const fw::FolderItemRef& file : files) {
        const SmartFolderItemTVXRef written = SmartFolderItemTVX::Create(file);
        const SmartFolderItemTVXRef read = SmartFolderItemTVX::Create(written->GetXML());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(PathOf(read->GetFile()), file->NativePath());
        EXPECT_TRUE(read->GetFileExists());
        EXPECT_EQ(FormsOf(*read), FormsOf(*written)) << file->NativePath();
        EXPECT_EQ(read->LocatePath, file->NativePath());
        EXPECT_EQ(read->BackupFileName, file->Name());
    }
    // Reading a genuine stored form logs nothing, unlike plain text, which costs one line for the
    // failed XML attempt.
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(SmartFolderItemTest, TextThatIsNotXMLIsTakenAsALocation) {
    testsupport::TempHome home;
    testsupport::WriteFile(home.Path() / "notes.txt", "n");
    const fw::FolderItemRef file = MakeFile("a b.txt");
    const SmartFolderItemTVXRef direct = SmartFolderItemTVX::Create(file);

    // A plain path, a quoted shell word and a file URL for one file. Their forms must equal those
    // made from the file itself, so the forms are rebuilt from the file found and not kept as
    // typed.
    for (const std::string& text : {InDir("a b.txt"), "'" + InDir("a b.txt") + "'",
                                    "file://" + dir_.Path().string() + "/a%20b.txt"}) {
        const SmartFolderItemTVXRef reference = SmartFolderItemTVX::Create(text);
        EXPECT_EQ(PathOf(reference->GetFile()), file->NativePath()) << text;
        EXPECT_EQ(FormsOf(*reference), FormsOf(*direct)) << text;
    }
    EXPECT_EQ(log_.Lines().size(), 3u) << "each text was first tried as XML";

    // The leading ~ is resolved against the temporary home, and the stored path holds the expanded
    // result, not the tilde.
    const SmartFolderItemTVXRef inHome = SmartFolderItemTVX::Create(std::string("~/notes.txt"));
    EXPECT_EQ(PathOf(inHome->GetFile()), (home.Path() / "notes.txt").string());
    EXPECT_EQ(inHome->LocatePath, (home.Path() / "notes.txt").string());
}

TEST_F(SmartFolderItemTest, ALocationThatFindsNoFileLeavesNoForms) {
    struct Case {
        std::string text;
        std::string displayName;
    } cases[] = {
        {"relative/folder/file.txt", "unknown"},
        {"http://example.com/file.txt", "unknown"},
        {InDir("missing.txt"), "missing.txt"},
    };
    for (const Case& c : cases) {
        const SmartFolderItemTVXRef reference = SmartFolderItemTVX::Create(c.text);
        ASSERT_NE(reference, nullptr);
        // BackupFileName is compared with itself, so this line demands that the other five forms
        // are empty and leaves the name open. The display name below covers that part.
        EXPECT_EQ(FormsOf(*reference), (Forms{"", "", "", reference->BackupFileName, "", ""}))
            << c.text;
        EXPECT_EQ(reference->GetFile(), nullptr) << c.text;
        EXPECT_FALSE(reference->GetFileExists());
        EXPECT_EQ(reference->GetFileDisplayName(), c.displayName);
        EXPECT_EQ(reference->GetFileKind(), "unknown");
        // The location text is not carried into the stored form: its path element is blank, so
        // writing and rereading such a reference does not bring the text back.
        EXPECT_EQ(StoredFields(reference->GetXML())["path"], "");
    }
}

TEST_F(SmartFolderItemTest, AMovedFileKeepsItsOldLocations) {
    const fw::FolderItemRef file = MakeFile("report \xE9.txt");
    const SmartFolderItemTVXRef original = SmartFolderItemTVX::Create(file);
    const std::string stored = original->GetXML();
    // The rename happens after the stored form was taken, so both references now point at a path
    // where nothing exists.
    fs::rename(dir_.Path() / "report \xE9.txt", dir_.Path() / "moved.txt");

    const SmartFolderItemTVXRef reread = SmartFolderItemTVX::Create(stored);
    EXPECT_FALSE(reread->GetFileExists());
    // GetFile still returns an item for the old path. A result that is not null is no proof of a
    // file on disk; GetFileExists answers that.
    EXPECT_EQ(PathOf(reread->GetFile()), file->NativePath());
    EXPECT_EQ(reread->GetFileDisplayName(), "report \xE9.txt");
    EXPECT_EQ(StoredFields(reread->GetXML()), StoredFields(stored));

    EXPECT_FALSE(original->GetFileExists());
    // Updating from a file that does not exist changes no stored field, so the old locations
    // survive a bad choice.
    original->UpdateFromFile(fw::FolderItem::Make(dir_.Path() / "other-missing.txt"));
    EXPECT_EQ(StoredFields(original->GetXML()), StoredFields(stored));

    fs::rename(dir_.Path() / "moved.txt", dir_.Path() / "report \xE9.txt");
    // Existence is looked up at the time of the call: putting the file back turns the answer to
    // true without rereading or updating either reference.
    EXPECT_TRUE(reread->GetFileExists());
    EXPECT_TRUE(original->GetFileExists());
}

TEST_F(SmartFolderItemTest, UpdateTakesAnExistingFile) {
    const SmartFolderItemTVXRef reference = SmartFolderItemTVX::Create(MakeFile("first.txt"));
    const fw::FolderItemRef second = MakeFile("second.txt");
    // A null file is ignored rather than clearing the reference, so the first name is still there
    // on the next line.
    reference->UpdateFromFile(nullptr);
    EXPECT_EQ(reference->BackupFileName, "first.txt");
    reference->UpdateFromFile(second);
    EXPECT_EQ(FormsOf(*reference), FormsOf(*SmartFolderItemTVX::Create(second)));
    EXPECT_EQ(reference->GetFile(), second);
}

TEST_F(SmartFolderItemTest, LocationsAreTriedInOrderWhileNoFileIsFound) {
    // The traces are the evidence for the order of attempts, and they are logged only in debug
    // mode.
    ShellHooks::SetDebugMode([] { return true; });
    const std::string url = "Restoring file from URL path";
    const std::string shell = "Restoring file from shell path";
    const std::string native = "Restoring file from native path";
    MakeFile("a.txt");
    MakeFile("b.txt");
    MakeFile("c.txt");
    struct Case {
        std::map<std::string, std::string> fields;
        std::string found;
        std::vector<std::string> traces;
    } cases[] = {
        {{{"url_path", "file://" + InDir("a.txt")},
          {"shell_path", InDir("b.txt")},
          {"path", InDir("c.txt")}},
         InDir("a.txt"),
         {url}},
        {{{"url_path", "file://" + InDir("gone.txt")},
          {"shell_path", InDir("b.txt")},
          {"path", InDir("c.txt")}},
         InDir("b.txt"),
         {url, shell}},
        {{{"url_path", "http://example.com/a.txt"},
          {"shell_path", "'" + InDir("open")},
          {"path", InDir("c.txt")}},
         InDir("c.txt"),
         {url, shell, native}},
        {{{"path", InDir("c.txt")}, {"rel_data", "\x01\x02 alias"}, {"mac_bookmark_data", "bm"}},
         InDir("c.txt"),
         {native}},
        {{{"url_path", "file://" + InDir("gone.txt")}, {"path", "relative.txt"}},
         InDir("gone.txt"),
         {url, native}},
        {{{"backup_file_name", "kept.txt"}}, "(none)", {}},
    };
    for (const Case& c : cases) {
        log_.Clear();
        const SmartFolderItemTVXRef reference = SmartFolderItemTVX::Create(StoredForm(c.fields));
        // Checked before GetFile is called, so these traces belong to Create, which already
        // resolves the locations.
        EXPECT_EQ(log_.Lines(), c.traces) << c.found;
        EXPECT_EQ(PathOf(reference->GetFile()), c.found);
    }
}

TEST_F(SmartFolderItemTest, TracesOnlyWhileDebugging) {
    MakeFile("c.txt");
    SmartFolderItemTVX::Create(StoredForm({{"path", InDir("c.txt")}}));
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(SmartFolderItemTest, ALocationHoldingANulCharacterIsSkipped) {
    const fw::FolderItemRef gone = MakeFile("gone.txt");
    const fw::FolderItemRef other = MakeFile("other.txt");
    const SmartFolderItemTVXRef reference = SmartFolderItemTVX::Create(gone);
    fs::remove(gone->Path());
    // Cut at the NUL, this URL would name other.txt, so a lookup that stopped there would wrongly
    // succeed. The character is added as std::string(1, '\0') because a "\0" literal would append
    // nothing.
    reference->LocateURLPath = "file://" + other->NativePath() + std::string(1, '\0');
    reference->LocateShellPath = std::string(1, '\0') + other->NativePath();
    reference->LocatePath = other->NativePath();

    // Turned on only after Create, so the log holds just the attempts of GetFile. With its file
    // gone, GetFile goes through the locations again, and the two holding a NUL are passed over
    // without even a trace.
    ShellHooks::SetDebugMode([] { return true; });
    const fw::FolderItemRef found = reference->GetFile();
    EXPECT_EQ(log_.Lines(), std::vector<std::string>{"Restoring file from native path"});
    EXPECT_EQ(PathOf(found), other->NativePath());
}

TEST_F(SmartFolderItemTest, URLAndShellFormsAreReadAsThoseForms) {
    struct Case {
        std::string element;
        std::string text;
        std::string path;
    } cases[] = {
        {"url_path", "file:///tmp/a%20b.txt", "/tmp/a b.txt"},
        {"url_path", "FILE://localhost/tmp/x", "/tmp/x"},
        {"url_path", "file:/tmp/x", "/tmp/x"},
        {"url_path", "file:///tmp/x%3Fy?query=1#part", "/tmp/x?y"},
        {"url_path", "file:///tmp/caf%E9", "/tmp/caf\xE9"},
        {"url_path", "file://server/tmp/x", "(none)"},
        {"url_path", "file:relative", "(none)"},
        {"url_path", "file:///tmp/nul%00", "(none)"},
        {"shell_path", "/tmp/plain", "/tmp/plain"},
        {"shell_path", "'/tmp/a b'", "/tmp/a b"},
        {"shell_path", "/tmp/a\\ b", "/tmp/a b"},
        {"shell_path", "\"/tmp/say \\\"hi\\\" \\$x \\n\"", "/tmp/say \"hi\" $x \\n"},
        {"shell_path", "'/tmp/it'\\''s'", "/tmp/it's"},
        {"shell_path", "/tmp/a b", "(none)"},
        {"shell_path", "'/tmp/open", "(none)"},
        {"shell_path", "/tmp/end\\", "(none)"},
        {"shell_path", "relative/x", "(none)"},
    };
    for (const Case& c : cases) {
        // One element per form, so no other location can supply the answer. The paths need not
        // exist, since a missing file is still returned as an item.
        const SmartFolderItemTVXRef reference =
            SmartFolderItemTVX::Create(StoredForm({{c.element, c.text}}));
        EXPECT_EQ(PathOf(reference->GetFile()), c.path) << c.element << " " << c.text;
    }
}

TEST_F(SmartFolderItemTest, DuplicateIsAnIndependentCopy) {
    const fw::FolderItemRef file = MakeFile("dup.txt");
    const SmartFolderItemTVXRef original = SmartFolderItemTVX::Create(file);
    // A reference made from a file has an empty bookmark, so it is set by hand to show that the
    // copy carries it too.
    original->LocateMacBookmarkData = "opaque";
    const SmartFolderItemTVXRef copy = original->DuplicateMe();
    ASSERT_NE(copy, original);
    EXPECT_EQ(FormsOf(*copy), FormsOf(*original));
    EXPECT_EQ(copy->GetFile(), original->GetFile());

    // The copy is changed both through UpdateFromFile and by writing a field directly; the
    // original must be untouched by either.
    copy->UpdateFromFile(MakeFile("elsewhere.txt"));
    copy->LocateMacBookmarkData.clear();
    EXPECT_EQ(original->BackupFileName, "dup.txt");
    EXPECT_EQ(original->LocateMacBookmarkData, "opaque");
    EXPECT_EQ(original->GetFile(), file);
}

TEST_F(SmartFolderItemTest, NameKindAndIconComeFromTheFileFound) {
    fs::create_directory(dir_.Path() / "folder");
    const SmartFolderItemTVXRef text = SmartFolderItemTVX::Create(MakeFile("notes.txt"));
    const SmartFolderItemTVXRef folder =
        SmartFolderItemTVX::Create(fw::FolderItem::Make(dir_.Path() / "folder"));
    const SmartFolderItemTVXRef nothing = SmartFolderItemTVX::Create(std::string("nowhere"));
    // Eight pixels wide against the 32 asked for, so the size alone tells a real icon from the
    // fallback.
    QImage fallback(8, 8, QImage::Format_ARGB32);
    fallback.fill(Qt::red);

    EXPECT_EQ(text->GetFileDisplayName(), "notes.txt");
    EXPECT_EQ(text->GetFileKind(), "plain text document");
    EXPECT_EQ(folder->GetFileKind(), "folder");
    EXPECT_EQ(nothing->GetFileKind(), "unknown");

    const QImage icon = text->GetFileIcon(32, fallback);
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_NE(icon, fallback);
    EXPECT_EQ(nothing->GetFileIcon(32, fallback), fallback);
    fs::remove(dir_.Path() / "notes.txt");
    // Once the file is deleted the icon gives way to the fallback, while the display name is still
    // known.
    EXPECT_EQ(text->GetFileIcon(32, fallback), fallback);
    EXPECT_EQ(text->GetFileDisplayName(), "notes.txt");
}

TEST_F(SmartFolderItemTest, XMLViewReadsAReferenceKeptAsEncodedText) {
    const fw::FolderItemRef file = MakeFile("kept.txt");
    const fw::FolderItemRef fallbackFile = MakeFile("fallback.txt");
    const SmartFolderItemTVXRef fallbackReference = SmartFolderItemTVX::Create(fallbackFile);

    const fw::XmlDocumentRef document = fw::XmlDocument::Make();
    fw::XmlNode prefs = document->AppendElement("prefs");
    // The reference's whole XML goes in as encoded text, so its markup does not become child
    // elements of prefs.
    XMLExtension::SetString(prefs, "doc", SmartFolderItemTVX::Create(file)->GetXML(), true);
    XMLExtension::SetString(prefs, "plainpath", file->NativePath(), true);
    XMLExtension::SetString(prefs, "words", "not a location", true);
    std::string children;
    for (const fw::XmlNode& child : prefs.Children()) children += child.ToXml();
    // The children are serialized and wrapped by hand to give prefs an attribute that is present
    // but empty, read below as "@empty".
    const XMLDataRef view =
        XMLData::CreateFromString("<prefs empty=\"\">" + children + "</prefs>", false);
    ASSERT_TRUE(view->Exists());

    EXPECT_EQ(PathOf(view->GetFile("doc", fallbackFile)), file->NativePath());
    EXPECT_EQ(PathOf(view->GetFile("plainpath", fallbackFile)), file->NativePath());
    EXPECT_EQ(view->GetFile("missing", fallbackFile), fallbackFile);
    // The fallback is used only when the element is missing. Content that finds no file, or an
    // empty value, gives null instead.
    EXPECT_EQ(view->GetFile("words", fallbackFile), nullptr);
    EXPECT_EQ(view->GetFile("@empty", fallbackFile), nullptr);

    EXPECT_EQ(view->GetSmartFile("doc", fallbackReference)->GetFileDisplayName(), "kept.txt");
    EXPECT_EQ(view->GetSmartFile("missing", fallbackReference), fallbackReference);
    EXPECT_EQ(view->GetSmartFile("@empty", fallbackReference), nullptr);
    // Unlike GetFile, which gives null for these words, GetSmartFile returns a reference, so
    // callers have to check GetFileExists.
    EXPECT_FALSE(view->GetSmartFile("words", fallbackReference)->GetFileExists());
}

}  // namespace
