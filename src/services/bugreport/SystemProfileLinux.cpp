// The Linux provider of the system profile: os-release, uname, /proc, sysconf, statvfs,
// getrusage, the network interfaces, DMI, the journal and the X11 desktop.
#include <fcntl.h>
#include <malloc.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QMessageAuthenticationCode>
#include <QNetworkInterface>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "core/GlobalMethods.h"
#include "platform/sysinfo/SystemInfo.h"
#include "services/bugreport/BugReporter.h"
#include "services/bugreport/SystemProfile.h"

namespace BugReporter {

namespace {

// Applies to each wait in Journal() separately. Starting, finishing and ending after a kill can
// each use it up, so the worst case is about 15 seconds.
constexpr int kJournalTimeLimitMs = 5000;
// Part of every hashed machine ID: changing this text gives each machine a new ID, which no longer
// matches its earlier reports.
constexpr const char* kMachineIdKey = "com.tarvexsw.Orvanel bug reports";

// Guards gScreens, which RefreshDesktopSummary writes on the main thread and DesktopSummary may
// read on a worker.
std::mutex gDesktopMutex;
std::string gScreens;

// A file that is missing or cannot be read gives "", the same as an empty first line.
std::string ReadFirstLine(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// The value of a "Key: value" line of a /proc file, without the unit.
std::string ProcValue(const std::string& path, const std::string& key) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        // The key must stand at the start of the line, and the first match wins. That suits
        // /proc/cpuinfo, which repeats "model name" for each processor.
        if (line.rfind(key, 0) != 0) continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        // For a value of blanks only the search returns npos, and the erase then empties the text.
        value.erase(0, value.find_first_not_of(" \t"));
        return value;
    }
    return "";
}

// The added colon makes the key match in full, so "Active" does not pick up "Active(anon)". The
// file counts in units of 1024 bytes, and stod stops at the unit: "16384 kB" gives 16384 and then
// 16,777,216 bytes. A missing key gives 0 before stod, which would throw on empty text.
double MemInfoBytes(const std::string& key) {
    const std::string value = ProcValue("/proc/meminfo", key + ":");
    return value.empty() ? 0 : std::stod(value) * 1024;
}

// The kernel ends each argument with a NUL. Trailing ones are removed first so that no blanks are
// left at the end; those between arguments become blanks.
std::string CommandLine() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    while (!text.empty() && text.back() == '\0') text.pop_back();
    for (char& c : text) {
        if (c == '\0') c = ' ';
    }
    return text;
}

// The zeroed buffer and the size less one keep the name terminated even when it is cut short, and
// leave it empty on failure.
std::string HostName() {
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

// getpwuid returns storage that a later call may overwrite, so the texts are copied at once.
// Without an account entry both names stay empty.
void AddAccount(SystemFacts& facts) {
    if (const passwd* account = getpwuid(getuid())) {
        facts.shortUsername = account->pw_name ? account->pw_name : "";
        std::string gecos = account->pw_gecos ? account->pw_gecos : "";
        // The full name is the part before the first comma: "User One,Room 5" gives "User One".
        // Without a comma the whole text is kept.
        facts.userName = gecos.substr(0, gecos.find(','));
    }
}

// Never the raw id: a hash keyed for this application, so reports cannot be matched with
// what other programs send.
std::string HashedMachineId() {
    const std::string id = ReadFirstLine("/etc/machine-id");
    // Hashing an empty id would give every machine without one the same ID, so the result stays
    // empty.
    if (id.empty()) return "";
    return QMessageAuthenticationCode::hash(QByteArray::fromStdString(id), kMachineIdKey,
                                            QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

fw::DateRef DateOfUnix(double seconds) {
    return fw::Date::FromUnixSeconds(seconds);
}

// Gives no facts when the file is unknown or gone. If only statx fails, name and path are still
// returned, with size 0 and no dates, which print as "n/a".
std::optional<ExecutableFacts> Executable() {
    const fw::FolderItemRef file = Application().executable;
    if (!file || !file->Exists()) return std::nullopt;
    struct statx info {};
    ExecutableFacts facts;
    facts.name = file->Name();
    facts.path = file->NativePath();
    if (statx(AT_FDCWD, file->Path().c_str(), 0, STATX_SIZE | STATX_MTIME | STATX_BTIME, &info) ==
        0) {
        facts.size = static_cast<double>(info.stx_size);
        facts.modified = DateOfUnix(static_cast<double>(info.stx_mtime.tv_sec));
        // Not every file system records a creation time; the mask tells whether the kernel filled
        // it in. Without this check a zero time would be shown as a real date.
        if ((info.stx_mask & STATX_BTIME) != 0) {
            facts.created = DateOfUnix(static_cast<double>(info.stx_btime.tv_sec));
        }
    }
    return facts;
}

// The page size must be set before the pages lambda runs, because the lambda divides by it.
void AddMemory(SystemFacts& facts) {
    facts.physicalRAM = MemInfoBytes("MemTotal");
    facts.logicalRAM = facts.physicalRAM;
    facts.availableRAM = MemInfoBytes("MemAvailable");
    facts.pageSize = static_cast<double>(sysconf(_SC_PAGESIZE));
    // /proc/meminfo gives sizes, but the facts carry page counts that the profile multiplies back.
    // With 4096-byte pages, 8192 kB are 8,388,608 bytes and so 2048 pages.
    const auto pages = [&](const std::string& key) {
        return static_cast<int64_t>(MemInfoBytes(key) / facts.pageSize);
    };
    facts.freePages = pages("MemFree");
    facts.activePages = pages("Active");
    facts.inactivePages = pages("Inactive");
    // Linux reports no wired memory; unevictable memory, which cannot be paged out either, fills
    // the field.
    facts.wiredPages = pages("Unevictable");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    facts.maxResidentSize = static_cast<double>(usage.ru_maxrss) * 1024;  // KiB on Linux
    // Major faults are those that needed input from disk, the nearest match to page-ins.
    facts.pageIns = static_cast<double>(usage.ru_majflt);
    // The first two fields are the total and the resident size, both in pages. If the file cannot
    // be read, both stay 0.
    std::ifstream statm("/proc/self/statm");
    double sizePages = 0;
    double residentPages = 0;
    statm >> sizePages >> residentPages;
    facts.virtualSize = sizePages * facts.pageSize;
    facts.residentSize = residentPages * facts.pageSize;
    // Bytes that malloc has handed out and not yet got back.
    facts.runtimeMemoryUsed = static_cast<double>(mallinfo2().uordblks);
}

// Records every interface, loopback included; one without addresses keeps an empty IP and mask.
// Only the first address of each is taken.
void AddNetwork(SystemFacts& facts) {
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const QList<QNetworkAddressEntry> entries = interface.addressEntries();
        NetworkInterfaceFacts record;
        record.macAddress = interface.hardwareAddress().toStdString();
        if (!entries.isEmpty()) {
            record.ipAddress = entries.first().ip().toString().toStdString();
            record.subnetMask = entries.first().netmask().toString().toStdString();
        }
        // The machine's own MAC address is the first non-empty one outside loopback. An interface
        // without a hardware address leaves the field empty, so the search goes on.
        if (facts.macAddress.empty() &&
            !interface.flags().testFlag(QNetworkInterface::IsLoopBack)) {
            facts.macAddress = record.macAddress;
        }
        facts.interfaces.push_back(record);
    }
}

SystemFacts GatherSystem() {
    SystemFacts facts;
    facts.sandboxed = GlobalMethods::IsSandboxed();
    struct statvfs root {};
    if (statvfs("/", &root) == 0) {
        // Counts the blocks open to ordinary users, in units of f_frsize: 1,000,000 blocks of 4096
        // bytes give 4,096,000,000 bytes.
        facts.freeDiskBytes = static_cast<double>(root.f_bavail) * root.f_frsize;
    }
    facts.runtimeObjectCount = "n/a";
    facts.compilerVersion = std::string("GCC ") + __VERSION__ + ", Qt " + qVersion();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // An empty XDG_CONFIG_HOME counts as unset, and the path then falls back to ".config" under
    // HOME.
    facts.userLibrary = config && *config ? config : std::string(home ? home : "") + "/.config";
    facts.computerName = HostName();
    AddAccount(facts);
    facts.commandLine = CommandLine();
    facts.osName = platform::SystemInfo::OSName();
    facts.osVersion = GlobalMethods::GetSystemVersion(false);
    facts.model = ReadFirstLine("/sys/class/dmi/id/product_name");
    facts.executable = Executable();
    facts.cpuBrand = ProcValue("/proc/cpuinfo", "model name");
    facts.machineID = HashedMachineId();
    facts.processorCount = sysconf(_SC_NPROCESSORS_ONLN);
    AddMemory(facts);
    AddNetwork(facts);
    return facts;
}

// The program's own lines of the journal, or none when journalctl is missing, refuses, or
// takes longer than the time limit.
std::optional<std::string> Journal() {
    // The waitFor calls block this thread and need no event loop, so this also works on a worker.
    QProcess journal;
    journal.start("journalctl", {"--quiet", "--no-pager", "--identifier=Orvanel", "--lines=500"});
    if (!journal.waitForStarted(kJournalTimeLimitMs)) return std::nullopt;
    if (!journal.waitForFinished(kJournalTimeLimitMs)) {
        journal.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while it
        // still runs.
        journal.waitForFinished(kJournalTimeLimitMs);
        return std::nullopt;
    }
    if (journal.exitStatus() != QProcess::NormalExit || journal.exitCode() != 0) {
        return std::nullopt;
    }
    return journal.readAllStandardOutput().toStdString();
}

// The limit of 256 counts four-byte units, so at most 1024 bytes are read. A missing property or
// one of another type gives "". The reply belongs to the caller and is freed once its bytes are
// copied.
std::string PropertyText(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                         xcb_atom_t type) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 256), nullptr);
    if (!reply) return "";
    std::string text(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<size_t>(xcb_get_property_value_length(reply)));
    free(reply);
    return text;
}

// The 1 asks only for atoms that already exist, so a name no program has used yields
// XCB_ATOM_NONE. Freeing a null reply does nothing, so it needs no check.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(reply);
    return atom;
}

// The name that the EWMH window manager gives itself, "" without one.
std::string WindowManagerName() {
    if (!std::getenv("DISPLAY")) return "";
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    std::string name;
    // xcb_connect returns an object even on failure. The error is therefore asked for separately,
    // and the disconnect below runs on both paths.
    if (xcb_connection_has_error(connection) == 0) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        // Under EWMH this root property holds the id of a window owned by the window manager, and
        // that window carries the name. Fewer bytes than an id mean there is no such window
        // manager.
        const std::string check = PropertyText(
            connection, root, Atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
        if (check.size() >= sizeof(xcb_window_t)) {
            xcb_window_t wm = 0;
            std::memcpy(&wm, check.data(), sizeof wm);
            name = PropertyText(connection, wm, Atom(connection, "_NET_WM_NAME"),
                                Atom(connection, "UTF8_STRING"));
        }
    }
    xcb_disconnect(connection);
    return name;
}

std::string DesktopSummary() {
    utsname system{};
    uname(&system);
    const char* session = std::getenv("XDG_SESSION_TYPE");
    std::ostringstream text;
    text << "Distribution: " << GlobalMethods::GetSystemVersion(false) << "\n"
         << "Kernel: " << system.sysname << " " << system.release << " " << system.machine << "\n"
         << "Qt: " << qVersion() << "\n"
         << "Session type: " << (session ? session : "") << "\n"
         << "Window manager: " << WindowManagerName();
    // Locked only after the X server has been asked for the window manager, so the main thread
    // need not wait for that exchange to store its screens.
    std::lock_guard<std::mutex> lock(gDesktopMutex);
    if (!gScreens.empty()) text << "\n" << gScreens;
    return text.str();
}

}  // namespace

void RefreshDesktopSummary() {
    // The cast gives null without an application or with one that has no GUI; the stored screens
    // then stay as they are.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    std::ostringstream text;
    const QList<QScreen*> screens = QGuiApplication::screens();
    // One line a screen, such as "Screen 0: DP-1 1920x1080 at 0,0, scale 1", without a line feed
    // after the last.
    for (int i = 0; i < screens.size(); ++i) {
        const QRect area = screens[i]->geometry();
        if (i > 0) text << "\n";
        text << "Screen " << i << ": " << screens[i]->name().toStdString() << " " << area.width()
             << "x" << area.height() << " at " << area.x() << "," << area.y() << ", scale "
             << screens[i]->devicePixelRatio();
    }
    std::lock_guard<std::mutex> lock(gDesktopMutex);
    gScreens = text.str();
}

// Gathers nothing itself; the work is done on whichever thread calls the two functions.
SystemProfileSource LinuxSystemProfileSource() {
    SystemProfileSource source;
    source.system = GatherSystem;
    source.detailed = [] { return DetailedFacts{Journal(), DesktopSummary()}; };
    return source;
}

}  // namespace BugReporter
