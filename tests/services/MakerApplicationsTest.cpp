// The maker's other applications: which preference domains become menu items, the order, the
// running program left out, and the Exec line split and started without a shell.
#include <gtest/gtest.h>

#include <filesystem>

#include "services/UpdateTestSupport.h"
#include "services/update/MakerApplications.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using testsupport::WriteFile;

TEST(MakerApplicationsTest, ExecLinesSplitByTheDesktopEntryRules) {
    struct Case {
        std::string exec;
        std::vector<std::string> arguments;
    };
    // Quotation marks join a path with a space into one argument and are then dropped, a backslash
    // inside them keeps the quote or dollar sign after it, %% becomes one percent sign, and field
    // codes such as %U vanish. The semicolon stays part of "tool;" because no shell reads the
    // line. An unclosed quote gives an empty list, not half a command.
    const Case cases[] = {
        {"tool --flag %U", {"tool", "--flag"}},
        {"\"/opt/My App/run\" -x %f", {"/opt/My App/run", "-x"}},
        {R"(echo "a \"quoted\" \$HOME" 100%%)", {"echo", "a \"quoted\" $HOME", "100%"}},
        {"  spaced   out  ", {"spaced", "out"}},
        {"tool; rm -rf x", {"tool;", "rm", "-rf", "x"}},
        {"\"unclosed", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakerApplications::SplitExec(c.exec), c.arguments) << c.exec;
    }
}

class MakerApplicationsFindTest : public testing::Test {
protected:
    // The id becomes the file name before ".desktop", and it is the same text a test passes to
    // Find as a domain.
    void Entry(const std::string& id, const std::string& name, const std::string& exec) {
        WriteFile(home_.Path() / ".local/share/applications" / (id + ".desktop"),
                  "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n");
    }
    std::vector<std::string> Names(const std::vector<std::string>& domains) const {
        std::vector<std::string> names;
        for (const auto& app : MakerApplications::Find(domains, self_)) {
            names.push_back(app.name + " (" + app.domain + ")");
        }
        return names;
    }

    testsupport::TempHome home_;
    // Points the system-wide search at a missing folder, so entries installed on the test machine
    // cannot add items.
    testsupport::ScopedEnv dataDirs_{"XDG_DATA_DIRS", std::string("/nonexistent")};
    // Built from home_, so it must stay declared after it. This is only a path; a test that needs
    // the file writes it.
    fs::path self_ = home_.Path() / "bin/Orvanel";
};

TEST_F(MakerApplicationsFindTest, DomainsWithTheMakersPrefixAndAnEntryBecomeSortedItems) {
    WriteFile(self_, "");
    Entry("com.tarvexsw.Zeta", "Zeta", "zeta-tool");
    Entry("com.tarvexsw.Alpha", "alpha", "alpha-tool --go");
    Entry("COM.TARVEXSW.Caps", "Caps", "caps");
    Entry("com.tarvexswother", "Other", "other");
    Entry("com.example.Foreign", "Foreign", "foreign");
    Entry("com.tarvexsw.Orvanel", "Orvanel", self_.string());
    Entry("com.tarvexsw.NoExec", "Broken", "\"open");
    // Five of these add nothing: Foreign lacks the prefix, the lower-case zeta gives no second
    // item, Orvanel starts self_, Gone has no entry, and the open quote in NoExec splits to an
    // empty command.
    const std::vector<std::string> domains = {
        "com.tarvexsw.Zeta", "com.example.Foreign",  "COM.TARVEXSW.Caps",
        "com.tarvexsw.zeta", "com.tarvexsw.Orvanel", "com.tarvexsw.Gone",
        "com.tarvexswother", "com.tarvexsw.NoExec",  "com.tarvexsw.Alpha"};
    // The order ignores case: by plain byte values "Caps" and "Zeta" would come before "alpha".
    // The prefix needs no dot after it, so Other is listed.
    EXPECT_EQ(Names(domains),
              (std::vector<std::string>{"alpha (com.tarvexsw.Alpha)", "Caps (COM.TARVEXSW.Caps)",
                                        "Other (com.tarvexswother)", "Zeta (com.tarvexsw.Zeta)"}));
    EXPECT_TRUE(Names({"com.example.Foreign"}).empty());
}

TEST_F(MakerApplicationsFindTest, AnotherCopyOfTheProgramIsListed) {
    WriteFile(self_, "");
    WriteFile(home_.Path() / "other/Orvanel", "");
    // The domain and name are those of the running program and only the path differs, so it is the
    // program file that decides what is left out.
    Entry("com.tarvexsw.Orvanel", "Orvanel", (home_.Path() / "other/Orvanel").string());
    EXPECT_EQ(Names({"com.tarvexsw.Orvanel"}),
              (std::vector<std::string>{"Orvanel (com.tarvexsw.Orvanel)"}));
}

TEST_F(MakerApplicationsFindTest, DomainsAreThePlistFilesAndAnItemStartsItsProgram) {
    WriteFile(home_.ConfigHome() / "Orvanel/com.tarvexsw.Tool.plist", "<plist/>");
    WriteFile(home_.ConfigHome() / "Orvanel/notes.txt", "");
    EXPECT_EQ(MakerApplications::PreferenceDomains(),
              (std::vector<std::string>{"com.tarvexsw.Tool"}));

    // The space in the name shows that the quoted path reaches touch as one argument; split in
    // two, it would create other files and the wait below would fail.
    const fs::path mark = home_.Path() / "started mark";
    Entry("com.tarvexsw.Tool", "Tool", "touch \"" + mark.string() + "\" %F");
    const auto found = MakerApplications::Find(MakerApplications::PreferenceDomains(), self_);
    ASSERT_EQ(found.size(), 1u);
    ASSERT_TRUE(MakerApplications::Launch(found[0]));
    EXPECT_TRUE(updatetest::WaitUntil([&] { return fs::exists(mark); }));
}

}  // namespace
