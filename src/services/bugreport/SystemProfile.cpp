/*
 * Turns a snapshot of facts into the plain-text system profile. GetSystemProfile picks a provider,
 * calls it, and passes the facts through section writers that append lines to one shared vector,
 * which is joined with line feeds at the end. The order of those calls is therefore the order of
 * the text. Version and build values come from Application() instead of the provider. The provider
 * override is the one piece of changing state here, guarded by a mutex because profiles are also
 * built on a worker thread.
 */
#include "services/bugreport/SystemProfile.h"

#include <QCoreApplication>
#include <QThread>
#include <mutex>

#include "core/ExtensionDate.h"
#include "core/UniversalExtension.h"
#include "fw/Text.h"
#include "services/bugreport/BugReporter.h"
#include "system/FolderItemExtension.h"

namespace BugReporter {

namespace {

// Upper limit, in bytes of the string, on how much of the journal's end goes into the text.
constexpr size_t kJournalTailCharacters = 10000;

// Guards gSourceForTesting, which can be replaced on one thread while another starts a profile.
std::mutex gSourceMutex;
std::optional<SystemProfileSource> gSourceForTesting;

// Returns a copy made under the lock, so the provider's functions, which can take seconds, run
// later without holding the mutex.
SystemProfileSource Source() {
    std::lock_guard<std::mutex> lock(gSourceMutex);
    return gSourceForTesting ? *gSourceForTesting : LinuxSystemProfileSource();
}

std::string Size(double bytes) {
    return FolderItemExtension::FormatFileSize(bytes, 0, true);
}

// The empty entry becomes a blank line when the entries are joined. The first section gets none,
// so the text does not start with an empty line.
void Section(std::vector<std::string>& entries, const std::string& header) {
    if (!entries.empty()) entries.push_back("");
    entries.push_back(header);
}

std::string FourPartVersion(const ApplicationInfo& app) {
    return std::to_string(app.majorVersion) + "." + std::to_string(app.minorVersion) + "." +
           std::to_string(app.bugVersion) + "." + std::to_string(app.nonReleaseVersion);
}

// The retail, SetApp and Cocoa lines are fixed texts; no fact changes them.
void AddBasics(std::vector<std::string>& entries, const SystemFacts& facts) {
    Section(entries, "==> Basic Information <==");
    entries.push_back("Current date: " + DateString(fw::Date::Now()));
    entries.push_back("Version: " + FourPartVersion(Application()));
    entries.push_back("Retail Build: Yes");
    entries.push_back("SetApp Build: No");
    entries.push_back("Sandboxed: " + UniversalExtension::ToEnglishTVX(facts.sandboxed));
    entries.push_back("Cocoa Build: Yes");
    entries.push_back("Available HDD: " + Size(facts.freeDiskBytes));
    entries.push_back("Available RAM: " + Size(facts.availableRAM));
    entries.push_back("Runtime.MemoryUsed: " + Size(facts.runtimeMemoryUsed));
    entries.push_back("Runtime.ObjectCount: " + facts.runtimeObjectCount);
    entries.push_back("Compiler Version: " + facts.compilerVersion);
    entries.push_back("User Library: " + facts.userLibrary);
}

void AddVersions(std::vector<std::string>& entries) {
    const ApplicationInfo& app = Application();
    Section(entries, "==> Version Information <==");
    entries.push_back("Long Version: " + app.longVersion);
    entries.push_back("Short Version: " + app.shortVersion);
    entries.push_back("Package Info: " + app.packageInfo);
    // Both branches must yield a std::string for the conditional to compile, hence the explicit
    // one around "n/a".
    entries.push_back("Build Date: " + (app.buildDate
                                            ? ExtensionDate::NiceDateTVX(app.buildDate, true, true)
                                            : std::string("n/a")));
}

void AddHost(std::vector<std::string>& entries, const SystemFacts& facts) {
    Section(entries, "==> Host Information <==");
    entries.push_back("Computer name: " + facts.computerName);
    entries.push_back("Short Username: " + facts.shortUsername);
    entries.push_back("User Name: " + facts.userName);
    entries.push_back("Command Line: " + facts.commandLine);
    entries.push_back("OS Name: " + facts.osName);
    entries.push_back("OS Version: " + facts.osVersion);
    entries.push_back("Mac Model: " + facts.model);
    entries.push_back("Mac UUID: " + facts.hardwareUUID);
}

// The header is written even when there are no executable facts, so the section stays in the text
// with nothing under it.
void AddExecutable(std::vector<std::string>& entries, const SystemFacts& facts) {
    Section(entries, "==> Executable Information <==");
    if (!facts.executable) return;
    const ExecutableFacts& exe = *facts.executable;
    entries.push_back("Executable Name: " + exe.name);
    entries.push_back("Executable Path: " + exe.path);
    entries.push_back("Executable Size: " + FolderItemExtension::FormatFileSize(exe.size, 1, true));
    entries.push_back("Executable Modification Date: " + DateString(exe.modified));
    entries.push_back("Executable Creation Date: " + DateString(exe.created));
}

void AddHardware(std::vector<std::string>& entries, const SystemFacts& facts) {
    Section(entries, "==> Hardware Information <==");
    entries.push_back("CPU Brand: " + facts.cpuBrand);
    entries.push_back("MAC Address: " + facts.macAddress);
    entries.push_back("Machine ID: " + facts.machineID);
    entries.push_back("Processor Count: " + std::to_string(facts.processorCount));
}

// Converts the count to double before multiplying, so the product is not bound by integer range:
// 1000 pages of 4096 bytes give 4,096,000 bytes.
std::string PageBytes(int64_t pages, double pageSize) {
    return Size(static_cast<double>(pages) * pageSize);
}

void AddMemory(std::vector<std::string>& entries, const SystemFacts& facts) {
    Section(entries, "==> Memory Information <==");
    entries.push_back("Physical RAM: " + Size(facts.physicalRAM));
    entries.push_back("Logical RAM: " + Size(facts.logicalRAM));
    entries.push_back("Application Resident Size: " + Size(facts.residentSize));
    entries.push_back("Application Virtual Size: " + Size(facts.virtualSize));
    entries.push_back("Application Integral Max Resident Size: " + Size(facts.maxResidentSize));
    // The count is held as a double; the cast makes it print as "12" and not "12.000000".
    entries.push_back("Application Page Ins: " +
                      std::to_string(static_cast<int64_t>(facts.pageIns)));
    const double page = facts.pageSize;
    entries.push_back("Computer Free Memory: " + PageBytes(facts.freePages, page));
    entries.push_back("Computer Inactive Memory: " + PageBytes(facts.inactivePages, page));
    entries.push_back("Computer Active Memory: " + PageBytes(facts.activePages, page));
    entries.push_back("Computer Wired Memory: " + PageBytes(facts.wiredPages, page));
    // The two totals add page counts first and convert once: 300 inactive and 200 free pages of
    // 4096 bytes give 500 pages, or 2,048,000 bytes.
    entries.push_back("Computer Total Free Memory: " +
                      PageBytes(facts.inactivePages + facts.freePages, page));
    entries.push_back("Computer Total Used Memory: " +
                      PageBytes(facts.activePages + facts.wiredPages, page));
}

void AddNetwork(std::vector<std::string>& entries, const SystemFacts& facts) {
    Section(entries, "==> Network Information <==");
    entries.push_back("Network Interface count: " + std::to_string(facts.interfaces.size()));
    // The zero-based index ties the three lines of one interface together and follows the
    // provider's order.
    for (size_t i = 0; i < facts.interfaces.size(); ++i) {
        const std::string index = std::to_string(i);
        entries.push_back(index + "> IPAddress: " + facts.interfaces[i].ipAddress);
        entries.push_back(index + "> MACAddress: " + facts.interfaces[i].macAddress);
        entries.push_back(index + "> SubnetMask: " + facts.interfaces[i].subnetMask);
    }
}

// Each part has its own subheading and is left out when its text is missing or empty; the section
// header is written regardless.
void AddDetails(std::vector<std::string>& entries, const DetailedFacts& facts) {
    Section(entries, "==> Detailed Information <==");
    if (facts.journal && !facts.journal->empty()) {
        const std::string& journal = *facts.journal;
        // Keeps the end, where the newest lines are: 12,000 bytes start at 2,000, while 9,000
        // start at 0. The size check must come first, because the unsigned subtraction would wrap
        // around for a shorter journal.
        const size_t from =
            journal.size() > kJournalTailCharacters ? journal.size() - kJournalTailCharacters : 0;
        entries.push_back("===> system.log <===");
        entries.push_back("..." + journal.substr(from));
    }
    if (!facts.desktopSummary.empty()) {
        entries.push_back("===> Apple System Profiler <===");
        entries.push_back(facts.desktopSummary);
    }
}

}  // namespace

std::string DateString(const fw::DateRef& date) {
    if (!date) return "n/a";
    return ExtensionDate::NiceDateTVX(date, false, true);
}

std::string GetSystemProfile(bool detailed, bool) {
    QCoreApplication* application = QCoreApplication::instance();
    // Screens may be queried only on the application's own thread. On a worker the refresh is
    // skipped and the list stored last is used, which is why ThreadSystemReport refreshes it in
    // its constructor.
    if (application && QThread::currentThread() == application->thread()) RefreshDesktopSummary();
    const SystemProfileSource source = Source();
    // Calling an empty std::function would throw, so a provider without this function yields
    // default facts: zeros, empty texts, no executable and no interfaces.
    const SystemFacts facts = source.system ? source.system() : SystemFacts{};
    std::vector<std::string> entries;
    AddBasics(entries, facts);
    AddVersions(entries);
    AddHost(entries, facts);
    AddExecutable(entries, facts);
    AddHardware(entries, facts);
    AddMemory(entries, facts);
    AddNetwork(entries, facts);
    // The detailed function is called only on request, since the Linux one starts journalctl and
    // waits for it.
    if (detailed) AddDetails(entries, source.detailed ? source.detailed() : DetailedFacts{});
    return fw::Join(entries, "\n");
}

// Takes effect from the next profile; one already under way keeps the copy it took from Source().
void SetSystemProfileSourceForTesting(std::optional<SystemProfileSource> source) {
    std::lock_guard<std::mutex> lock(gSourceMutex);
    gSourceForTesting = std::move(source);
}

}  // namespace BugReporter
