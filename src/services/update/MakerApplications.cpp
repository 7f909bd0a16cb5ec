/*
 * Turns the names of preference files into a list of installed programs that can be started.
 * PreferenceDomains gives the candidates; Find keeps those with the maker's prefix, reads the
 * desktop entry of each, has SplitExec break its Exec value into a command and leaves out the
 * running program by comparing canonical paths. Launch starts a command from that list. Nothing is
 * kept between calls, and an unreadable folder, a missing entry or an open quote gives a shorter
 * list, not an error.
 */
#include "services/update/MakerApplications.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <system_error>

#include "fw/Text.h"
#include "platform/desktopentry/DesktopEntryFiles.h"
#include "platform/prefs/Preferences.h"

namespace fs = std::filesystem;

namespace MakerApplications {

namespace {

constexpr const char* kPlistExtension = ".plist";

bool HasMakerPrefix(const std::string& domain) {
    return fw::StartsWithTextIgnoringCase(domain, kMakerPrefix);
}

// The desktop entry named after the domain, from the first applications folder that has one.
std::optional<fs::path> EntryFile(const std::string& domain) {
    for (const fs::path& folder : platform::desktopentry::ApplicationFolders()) {
        std::error_code error;
        const fs::path file = folder / (domain + ".desktop");
        if (fs::is_regular_file(file, error)) return file;
    }
    return std::nullopt;
}

// The program the command starts, as a canonical path ("" when it cannot be found).
fs::path ProgramOf(const std::vector<std::string>& command) {
    // Needs a non-empty command, which Find checks first. A name not found on the search path is
    // tried as a path itself.
    const QString found = QStandardPaths::findExecutable(QString::fromStdString(command.front()));
    const fs::path program = fs::path(found.isEmpty() ? command.front() : found.toStdString());
    std::error_code error;
    const fs::path canonical = fs::canonical(program, error);
    return error ? fs::path() : canonical;
}

bool IsFieldCode(const std::string& argument) {
    return argument.size() == 2 && argument[0] == '%' &&
           std::string("fFuUdDnNickvm").find(argument[1]) != std::string::npos;
}

}  // namespace

std::vector<std::string> PreferenceDomains() {
    std::vector<std::string> domains;
    std::error_code error;
    // A missing folder sets the error at once and gives an empty list; an error midway ends the
    // loop with the domains read so far.
    for (fs::directory_iterator it(platform::Preferences::PreferencesFolder(), error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::string extension = kPlistExtension;
        // The strict comparison skips a file named just ".plist", which would give an empty
        // domain.
        if (name.size() > extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
            domains.push_back(name.substr(0, name.size() - extension.size()));
        }
    }
    return domains;
}

std::vector<std::string> SplitExec(const std::string& exec) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size() &&
                       std::string("\"`$\\").find(exec[i + 1]) != std::string::npos) {
                current += exec[++i];
            } else {
                current += c;
            }
        } else if (c == ' ' || c == '\t') {
            // Only a started argument is stored, so a run of several blanks adds no empty ones.
            if (inArgument) arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else if (c == '"') {
            // The opening quote alone starts an argument, so "" yields an empty one.
            quoted = inArgument = true;
        } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
            current += '%';
            ++i;
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted) return {};
    if (inArgument) arguments.push_back(current);
    // Field codes go last, as whole arguments: app "a b" %U splits into three and leaves app and a
    // b.
    arguments.erase(std::remove_if(arguments.begin(), arguments.end(), IsFieldCode),
                    arguments.end());
    return arguments;
}

std::vector<Application> Find(const std::vector<std::string>& domains,
                              const fs::path& ownExecutable) {
    std::error_code error;
    // Links are resolved here as in ProgramOf, so both sides compare in the same form. On failure
    // the path is empty and the comparison below is skipped.
    const fs::path self = fs::weakly_canonical(ownExecutable, error);
    std::vector<Application> found;
    std::vector<std::string> taken;
    for (const std::string& domain : domains) {
        if (!HasMakerPrefix(domain)) continue;
        // Only accepted domains are in this list, so a spelling without an entry file does not
        // block a later one that differs in case and has one.
        if (std::find(taken.begin(), taken.end(), fw::AsciiLowercase(domain)) != taken.end())
            continue;
        const std::optional<fs::path> file = EntryFile(domain);
        if (!file) continue;
        const platform::desktopentry::MainGroup entry =
            platform::desktopentry::ReadMainGroup(*file);
        if (!entry.found || !entry.keys.count("Exec")) continue;
        Application application{domain, entry.keys.count("Name") ? entry.keys.at("Name") : domain,
                                entry.keys.count("Icon") ? entry.keys.at("Icon") : "",
                                SplitExec(entry.keys.at("Exec"))};
        if (application.command.empty()) continue;
        if (!self.empty() && ProgramOf(application.command) == self) continue;
        found.push_back(std::move(application));
        taken.push_back(fw::AsciiLowercase(domain));
    }
    // Stable, so names that are equal without case keep the order of the domains.
    std::stable_sort(found.begin(), found.end(), [](const Application& a, const Application& b) {
        return fw::AsciiLowercase(a.name) < fw::AsciiLowercase(b.name);
    });
    return found;
}

bool Launch(const Application& application) {
    QStringList arguments;
    // Starts at 1 because element 0 is the program, passed separately. The command must not be
    // empty; Find returns none that is.
    for (size_t i = 1; i < application.command.size(); ++i) {
        arguments << QString::fromStdString(application.command[i]);
    }
    return QProcess::startDetached(QString::fromStdString(application.command.front()), arguments);
}

}  // namespace MakerApplications
