/*
 * Converts between the packed Color and QColor and derives the system colours from the application
 * palette. The two types count alpha in opposite directions: 0 is opaque in Color, 255 in QColor.
 * Colours built here get their channels from RGB, which limits them, and QColor values reach it
 * through FromQColor. No palette colour is cached, so a changed palette shows at the next call.
 */
#include "fw/Colors.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace fw::Colors {

namespace {

int Channel(int64_t value) {
    // Clamping happens in 64 bits, before the narrowing cast, so a huge value becomes 255 instead
    // of wrapping to some other number.
    return static_cast<int>(std::clamp<int64_t>(value, 0, 255));
}

QColor PaletteColor(QPalette::ColorGroup group, QPalette::ColorRole role) {
    return QGuiApplication::palette().color(group, role);
}

Color Active(QPalette::ColorRole role) {
    return FromQColor(PaletteColor(QPalette::Active, role));
}

}  // namespace

Color RGB(int64_t red, int64_t green, int64_t blue, int64_t transparency) {
    // Red takes the top byte of the 24 bits: 255, 128, 0 packs to 0xFF8000.
    uint32_t rgb = (static_cast<uint32_t>(Channel(red)) << 16) |
                   (static_cast<uint32_t>(Channel(green)) << 8) |
                   static_cast<uint32_t>(Channel(blue));
    return Color{rgb, static_cast<uint8_t>(Channel(transparency))};
}

Color HSV(double hue, double saturation, double value, int64_t transparency) {
    // Keeps only the fraction, so 1.25 becomes 0.25 and -0.25 becomes 0.75. Qt rejects a hue
    // outside 0 to 1.
    double wrapped = hue - std::floor(hue);
    QColor color = QColor::fromHsvF(static_cast<float>(wrapped),
                                    static_cast<float>(std::clamp(saturation, 0.0, 1.0)),
                                    static_cast<float>(std::clamp(value, 0.0, 1.0)));
    Color result = FromQColor(color);
    // The QColor above is opaque, so the transparency has to be put in afterwards.
    result.alpha = static_cast<uint8_t>(Channel(transparency));
    return result;
}

int64_t Red(Color color) {
    return (color.rgb >> 16) & 0xFF;
}

int64_t Green(Color color) {
    // For 0xFF8000 the shift leaves 0xFF80 and the mask 0x80, which is 128.
    return (color.rgb >> 8) & 0xFF;
}

int64_t Blue(Color color) {
    return color.rgb & 0xFF;
}

double Hue(Color color) {
    // Qt answers -1 for grey; the framework reports 0.
    return std::max(0.0, static_cast<double>(ToQColor(color).hsvHueF()));
}

double Saturation(Color color) {
    return ToQColor(color).hsvSaturationF();
}

double Value(Color color) {
    return ToQColor(color).valueF();
}

QColor ToQColor(Color color) {
    // Transparency turns into opacity: 0 gives 255, and 55 gives 200.
    return QColor(static_cast<int>(Red(color)), static_cast<int>(Green(color)),
                  static_cast<int>(Blue(color)), 255 - color.alpha);
}

Color FromQColor(const QColor& color) {
    // A QColor may hold another model, such as HSV; it is converted first so that the channels are
    // read from one RGB form.
    QColor rgb = color.toRgb();
    return RGB(rgb.red(), rgb.green(), rgb.blue(), 255 - rgb.alpha());
}

bool IsDarkMode() {
    // Lightness is the mean of the largest and the smallest channel, so a window of 32, 32, 32
    // gives 32 and counts as dark, while 240, 240, 240 does not.
    return PaletteColor(QPalette::Active, QPalette::Window).lightness() < 128;
}

Color TextColor() {
    return Active(QPalette::Text);
}

Color DisabledTextColor() {
    return FromQColor(PaletteColor(QPalette::Disabled, QPalette::Text));
}

Color HighlightColor() {
    return Active(QPalette::Highlight);
}

Color WindowBackgroundColor() {
    return Active(QPalette::Window);
}

Color AlternateSelectedControlColor() {
    return Active(QPalette::Highlight);
}

Color SecondarySelectedControlColor() {
    QColor inactive = PaletteColor(QPalette::Inactive, QPalette::Highlight);
    // A palette that has its own inactive highlight is followed as it is; the grey below serves
    // only when both states match.
    if (inactive != PaletteColor(QPalette::Active, QPalette::Highlight))
        return FromQColor(inactive);
    // Styles that keep one selection colour for both states: a grey of the same lightness
    // still tells the unfocused selection apart.
    int grey = inactive.lightness();
    // A highlight of 0, 120, 200 has the lightness 100 and becomes the grey 100, 100, 100; its
    // transparency is not carried over.
    return RGB(grey, grey, grey);
}

Color UnemphasizedSelectedTextColor() {
    return FromQColor(PaletteColor(QPalette::Inactive, QPalette::HighlightedText));
}

Color ControlBackgroundColor() {
    return Active(QPalette::Base);
}

Color SelectedContentBackgroundColor() {
    return Active(QPalette::Highlight);
}

Color UnemphasizedSelectedContentBackgroundColor() {
    return SecondarySelectedControlColor();
}

Color ControlShadowColor() {
    return Active(QPalette::Dark);
}

Color TertiaryLabelColor() {
    return Active(QPalette::PlaceholderText);
}

std::array<Color, 2> AlternatingContentBackgroundColors() {
    return {Active(QPalette::Base), Active(QPalette::AlternateBase)};
}

Color GridColor() {
    return Active(QPalette::Mid);
}

Color FillColor() {
    return Active(QPalette::Button);
}

}  // namespace fw::Colors
