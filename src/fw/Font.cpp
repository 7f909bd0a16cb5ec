/*
 * Turns a font name, size and style into a Qt font sized in pixels, starting from the
 * application's font so that a family name replaces only the family.
 */
#include "fw/Font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

#include "fw/Text.h"

namespace fw {

namespace {

bool IsSmallSystem(const std::string& fontName) {
    return SameTextIgnoringCase(fontName, "SmallSystem");
}

bool IsSystem(const std::string& fontName) {
    return fontName.empty() || SameTextIgnoringCase(fontName, "System");
}

QFont InterfaceFont() {
    return QGuiApplication::font();
}

double InterfaceFontPixels() {
    // QFontInfo gives the resolved pixel size; QFont's own is -1 when the font was set in points.
    return std::max(1, QFontInfo(InterfaceFont()).pixelSize());
}

}  // namespace

// With a 16 pixel interface font, SmallSystem gives 16 × 11 / 13 = 13.5, rounded to 14.
double DefaultTextSize(const std::string& fontName) {
    double normal = InterfaceFontPixels();
    // The small form keeps the desktop's proportion of 11 to 13 between the two sizes.
    if (IsSmallSystem(fontName)) return std::max(1.0, std::floor(normal * 11.0 / 13.0 + 0.5));
    return normal;
}

QFont MakeFont(const std::string& fontName, double size, bool bold, bool italic, bool underline) {
    QFont font = InterfaceFont();
    if (!IsSystem(fontName) && !IsSmallSystem(fontName))
        font.setFamilies({QString::fromStdString(fontName)});
    double pixels = size > 0 ? size : DefaultTextSize(fontName);
    // Qt needs a pixel size above 0, so 0.4, which rounds to 0, becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

}  // namespace fw
