/*
 * Finds the icon of an executable and draws it as a square image. One path climbs from the
 * executable to the bundle around it and loads the icon file named in its property list. The
 * other, DesktopEntryIcons, reads the desktop entries on the first query, resolves their commands
 * to real files and matches the executable against those files, then against names. Failures along
 * either path give a null icon or none instead of an error, so a caller can try one path after the
 * other.
 */
#include "platform/workspace/AppIcons.h"

#include <unistd.h>

#include <QPainter>
#include <QPixmap>
#include <QString>
#include <algorithm>
#include <map>
#include <sstream>

#include "fw/PlistValue.h"
#include "fw/Text.h"
#include "platform/bundle/Bundle.h"
#include "platform/desktopentry/DesktopEntryFiles.h"

namespace platform::workspace {

namespace {

namespace fs = std::filesystem;
using desktopentry::EnvOr;
using fw::SameTextIgnoringCase;

// Large enough to tell a loadable icon file from one that gives no picture.
constexpr int kProbeSize = 32;

// Empty parts are dropped, so "/a::/b:" gives "/a" and "/b"; an empty $PATH part therefore does
// not stand for the current directory.
std::vector<std::string> SplitColonList(const std::string& list) {
    std::vector<std::string> parts;
    std::stringstream stream(list);
    for (std::string part; std::getline(stream, part, ':');) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

// A QIcon made from a file name can be non-null although the file holds no readable picture.
// Asking for a real pixmap forces the decoding and exposes such a file, so that BundleIcon can go
// on to its next candidate.
QIcon IconFromFile(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return {};
    const QIcon icon(QString::fromStdString(file.string()));
    if (icon.isNull() || icon.pixmap(QSize(kProbeSize, kProbeSize), 1.0).isNull()) return {};
    return icon;
}

// The bundle names a file of its own resources; a name that climbs out of them is ignored.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The program of an Exec line: its first argument, which may be quoted ("..." with \", \`,
// \$ and \\ inside); empty when a quote is left open.
std::string ProgramOfCommand(const std::string& command) {
    // Leading blanks are skipped. For "  vlc %U" the program starts at 2 and the next blank is at
    // 5, which gives "vlc"; without a later blank, substr stops at the end of the string.
    size_t at = command.find_first_not_of(" \t");
    if (at == std::string::npos) return "";
    if (command[at] != '"') return command.substr(at, command.find_first_of(" \t", at) - at);
    std::string program;
    for (++at; at < command.size(); ++at) {
        if (command[at] == '"') return program;
        // Steps over the backslash so that the character after it is taken literally; an escaped
        // quote thus does not end the program.
        if (command[at] == '\\' && at + 1 < command.size()) ++at;
        program += command[at];
    }
    return "";
}

// Resolves symbolic links, so two paths to one file compare equal in ByProgram. Gives an empty
// path when the file is missing or is not a regular file.
fs::path RealFile(const fs::path& path) {
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    if (error || !fs::is_regular_file(real, error)) return {};
    return real;
}

// The file a program name starts: an absolute path as it stands, a bare name through $PATH.
fs::path ResolveProgram(const std::string& program) {
    if (program.empty()) return {};
    // A relative path with a slash has no known folder to start from, so it resolves to nothing.
    if (program.find('/') != std::string::npos) {
        return fs::path(program).is_absolute() ? RealFile(program) : fs::path();
    }
    for (const std::string& dir : SplitColonList(EnvOr("PATH", "/usr/local/bin:/usr/bin:/bin"))) {
        const fs::path candidate = fs::path(dir) / program;
        // Directories can pass the X_OK test too; RealFile turns them down and the search goes on
        // in the next $PATH folder.
        if (access(candidate.c_str(), X_OK) == 0) {
            if (fs::path real = RealFile(candidate); !real.empty()) return real;
        }
    }
    return {};
}

// An absolute path is loaded as a file and a bare name is looked up in the icon theme; a relative
// path with a slash is neither and gives null.
QIcon IconOfEntry(const std::string& icon) {
    if (fs::path(icon).is_absolute()) return IconFromFile(icon);
    if (icon.find('/') != std::string::npos) return {};
    return QIcon::fromTheme(QString::fromStdString(icon));
}

}  // namespace

bool IsApplicationBundle(const fs::path& folder) {
    std::error_code error;
    return !folder.empty() && fs::is_regular_file(Bundle(folder).InfoPlistFile(), error);
}

std::optional<fs::path> ApplicationBundleOf(const fs::path& executable) {
    // For /Apps/X.app/Contents/MacOS/x, holder ends in MacOS, contents in Contents, and bundle is
    // /Apps/X.app.
    const fs::path holder = executable.parent_path();
    const fs::path contents = holder.parent_path();
    const fs::path bundle = contents.parent_path();
    if (!SameTextIgnoringCase(holder.filename().string(), "MacOS")) return std::nullopt;
    // The parent of the root is the root itself, so for /MacOS/x both contents and bundle are "/";
    // the comparison rejects a path that is too short.
    if (contents == holder || bundle == contents || !IsApplicationBundle(bundle))
        return std::nullopt;
    return bundle;
}

QIcon BundleIcon(const fs::path& folder) {
    if (!IsApplicationBundle(folder)) return {};
    const Bundle bundle(folder);
    const fw::PlistValueRef value = bundle.InfoValue("CFBundleIconFile");
    if (!value || value->GetType() != fw::PlistValue::Type::String) return {};
    const std::string& name = value->Str();
    if (!IsPlainFileName(name)) return {};
    // The name as given comes first. "App" is then tried as App.icns, App.png and App.svg, while
    // "App.png" is tried only as it stands. The first file that yields a picture wins.
    std::vector<fs::path> candidates{bundle.ResourcesFolder() / name};
    if (fs::path(name).extension().empty()) {
        for (const char* extension : {".icns", ".png", ".svg"})
            candidates.push_back(bundle.ResourcesFolder() / (name + extension));
    }
    for (const fs::path& candidate : candidates) {
        if (QIcon icon = IconFromFile(candidate); !icon.isNull()) return icon;
    }
    return {};
}

// The ratio of 1.0 makes one unit one pixel. An icon may give a smaller pixmap than asked for, so
// the scaling also enlarges: at size 64, a 32x16 pixmap becomes 64x32 and is drawn at (0, 16).
QImage IconImage(const QIcon& icon, int64_t size) {
    if (size <= 0 || icon.isNull()) return {};
    const int side = static_cast<int>(size);
    const QPixmap pixmap = icon.pixmap(QSize(side, side), 1.0);
    if (pixmap.isNull()) return {};
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    const QImage fitted =
        pixmap.toImage().scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&square);
    painter.drawImage((side - fitted.width()) / 2, (side - fitted.height()) / 2, fitted);
    return square;
}

// ---- DesktopEntryIcons ----

QIcon DesktopEntryIcons::IconFor(const fs::path& executable) {
    // Load runs before the lookups because both return pointers into entries_, which must not grow
    // while one is in use. The exact program match goes first; an unknown or ambiguous program
    // falls through to the file name.
    if (!loaded_) Load();
    const Entry* entry = ByProgram(executable);
    if (entry == nullptr) entry = ByName(executable.filename().string());
    return entry != nullptr ? IconOfEntry(entry->icon) : QIcon();
}

void DesktopEntryIcons::Load() {
    // Set before the scan, so that a desktop without usable entries is not scanned again at each
    // query.
    loaded_ = true;
    // An entry of an earlier folder, hidden ones included, masks the same id in later ones.
    desktopentry::ForEachEntryFile([this](const std::string& id, const fs::path& file) {
        std::map<std::string, std::string> keys = desktopentry::ReadMainGroup(file).keys;
        // The [] lookup yields "" for an absent key, so an entry without Type or Icon is skipped
        // here as well.
        if (keys["Hidden"] == "true" || keys["Type"] != "Application" || keys["Icon"].empty())
            return;
        std::vector<fs::path> programs;
        // TryExec is a bare file name or path; Exec is a command line.
        for (const std::string& name : {keys["TryExec"], ProgramOfCommand(keys["Exec"])}) {
            if (fs::path program = ResolveProgram(name); !program.empty())
                programs.push_back(std::move(program));
        }
        // An entry whose programs did not resolve is still kept, because ByName can match it by
        // class or id.
        entries_.push_back({id, std::move(programs), keys["StartupWMClass"], keys["Icon"]});
    });
}

const DesktopEntryIcons::Entry* DesktopEntryIcons::ByProgram(const fs::path& executable) const {
    // The stored programs are canonical paths, so the executable has to be made canonical before
    // the comparison.
    const fs::path real = RealFile(executable);
    if (real.empty()) return nullptr;
    const Entry* found = nullptr;
    for (const Entry& entry : entries_) {
        if (std::find(entry.programs.begin(), entry.programs.end(), real) == entry.programs.end())
            continue;
        // Several entries start one program (an interpreter, a launcher): none of them
        // tells which application this is.
        if (found != nullptr) return nullptr;
        found = &entry;
    }
    return found;
}

const DesktopEntryIcons::Entry* DesktopEntryIcons::ByName(const std::string& fileName) const {
    if (fileName.empty()) return nullptr;
    // The class pass covers all entries before ids are looked at, so a matching StartupWMClass in
    // a late entry beats a matching id in an early one.
    for (const Entry& entry : entries_) {
        if (!entry.startupWMClass.empty() && SameTextIgnoringCase(entry.startupWMClass, fileName))
            return &entry;
    }
    for (const Entry& entry : entries_) {
        if (SameTextIgnoringCase(entry.id, fileName)) return &entry;
    }
    return nullptr;
}

}  // namespace platform::workspace
