/*
 * Presents files to the user: sizes as text, icons as images, and a file's folder in the file
 * manager. FormatFileSize settles on a unit first, divides by it and then trims the fraction.
 * RevealTVX reaches the desktop through Beep and OpenUrl, which prefer the hooks set for tests to
 * the real calls.
 */
#include <QApplication>
#include <QDesktopServices>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QUrl>
#include <cmath>
#include <sstream>
#include <utility>

#include "core/UniversalExtension.h"
#include "fw/Exceptions.h"
#include "fw/System.h"
#include "platform/workspace/AppIcons.h"
#include "system/FolderItemExtension.h"

namespace FolderItemExtension {

namespace {

struct SizeUnit {
    double divisor;
    int64_t decimals;
    const char* text;
};

constexpr double kKB = 1000.0;
constexpr double kKiB = 1024.0;

// By mode 1 to 9.
constexpr SizeUnit kSizeUnits[] = {
    {1.0, 0, " byte"},
    {kKB, 0, " KB"},
    {kKiB, 0, " KiB"},
    {kKB * kKB, 1, " MB"},
    {kKiB * kKiB, 1, " MiB"},
    {kKB * kKB * kKB, 1, " GB"},
    {kKiB * kKiB * kKiB, 1, " GiB"},
    {kKB * kKB * kKB * kKB, 1, " TB"},
    {kKiB * kKiB * kKiB * kKiB, 1, " TiB"},
};

// The fixed mode that an automatic mode picks for the size: bytes, then the next unit up at
// every step of 1000 (decimal) or 1024 (binary).
int64_t FixedMode(double size, int64_t mode) {
    if (mode != 0 && mode != -1) return mode;
    const double step = mode == 0 ? kKB : kKiB;
    const int64_t firstUnit = mode == 0 ? 2 : 3;
    if (size < step) return 1;
    double limit = step * step;
    // Decimal units have the even modes 2 to 8 and binary ones the odd modes 3 to 9, so each step
    // adds 2. For 1,500,000 bytes in mode 0, the limit of 1,000,000 is passed but 1,000,000,000 is
    // not, which gives mode 4, MB.
    for (int64_t fixed = firstUnit; fixed < firstUnit + 6; fixed += 2, limit *= step) {
        if (size < limit) return fixed;
    }
    return firstUnit + 6;
}

std::string WithoutFraction(const std::string& text) {
    std::istringstream words(text);
    std::string first;
    std::string unit;
    words >> first >> unit;
    // The fraction is cut, not rounded: "1.9 MB" becomes "1 MB". The text needs a ".", for without
    // one "12 KB" would come out as "12 KB KB"; FormatFileSize returns such texts earlier.
    return text.substr(0, text.find('.')) + " " + unit;
}

std::string WithoutZeroFraction(std::string text) {
    // The space in the pattern limits the match to a fraction of exactly zero: "2.0 MB" becomes "2
    // MB", while "2.5 MB" stays.
    const size_t zero = text.find(".0 ");
    if (zero != std::string::npos) text.replace(zero, 3, " ");
    return text;
}

DesktopHooks& Hooks() {
    static DesktopHooks hooks;
    return hooks;
}

void Beep() {
    if (Hooks().beep)
        Hooks().beep();
    else
        QApplication::beep();
}

bool OpenUrl(const QUrl& url) {
    if (Hooks().openUrl) return Hooks().openUrl(url);
    return QDesktopServices::openUrl(url);
}

// An application bundle's own icon; else the icon theme's icon for the file's type, else the
// toolkit's icon for such a file.
QIcon FileIcon(const QString& path) {
    if (QIcon bundle = platform::workspace::BundleIcon(path.toStdString()); !bundle.isNull())
        return bundle;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull()) icon = QFileIconProvider().icon(QFileInfo(path));
    return icon;
}

}  // namespace

std::string FormatFileSize(double size, int64_t mode, bool keepOneDecimal) {
    // Has to come before fabs, which would turn -1 into an ordinary size of 1 byte.
    if (size == -1) return "--";
    size = std::fabs(size);
    const int64_t fixed = FixedMode(size, mode);
    if (fixed < 1 || fixed > 9) return "";
    const SizeUnit& unit = kSizeUnits[fixed - 1];
    std::string text =
        UniversalExtension::Double2StrTVX(size / unit.divisor, true, unit.decimals) + unit.text;
    if (fixed == 1 && size != 1) text += "s";
    if (text.find('.') == std::string::npos) return text;
    return keepOneDecimal ? WithoutZeroFraction(text) : WithoutFraction(text);
}

QImage IconTVX(const fw::FolderItemRef& file, int64_t size) {
    // A null file is the caller's error and throws; a missing file or a size below 1 just gives an
    // empty image.
    if (!file) throw fw::NilObjectException("IconTVX was given no file");
    if (size <= 0 || !file->Exists()) return {};
    return platform::workspace::IconImage(FileIcon(QString::fromStdString(file->NativePath())),
                                          size);
}

void RevealTVX(const fw::FolderItemRef& file) {
    if (!file || !file->Exists()) {
        Beep();
        return;
    }
    // An item without a parent is opened itself.
    const fw::FolderItemRef folder = file->Parent() ? file->Parent() : file;
    if (!OpenUrl(QUrl::fromLocalFile(QString::fromStdString(folder->NativePath())))) {
        fw::System::DebugLog("The file manager could not show the file: " + PathTVX(file, false));
        Beep();
    }
}

void SetDesktopHooksForTesting(DesktopHooks hooks) {
    Hooks() = std::move(hooks);
}

}  // namespace FolderItemExtension
