// Stands in for the framework's colour helpers, its system colours and its dark-appearance
// query; the system colours come from the palette in use.
#pragma once

#include <QColor>

#include <array>
#include <cstdint>

#include "fw/Variant.h"

namespace fw::Colors {

// ---- Building and reading colours ----
// Channels are limited to 0..255; the transparency byte is 0 for opaque.
Color RGB(int64_t red, int64_t green, int64_t blue, int64_t transparency = 0);
// Hue, saturation and value from 0 to 1; the hue wraps around.
Color HSV(double hue, double saturation, double value, int64_t transparency = 0);
int64_t Red(Color color);
int64_t Green(Color color);
int64_t Blue(Color color);
// Hue, saturation and value from 0 to 1; grey has the hue 0.
double Hue(Color color);
double Saturation(Color color);
double Value(Color color);

QColor ToQColor(Color color);
Color FromQColor(const QColor& color);

// ---- The appearance in use ----
// True while the palette's window background is darker than mid-grey.
bool IsDarkMode();

// ---- System colours, read afresh from the palette at each call ----
Color TextColor();
Color DisabledTextColor();
Color HighlightColor();
Color WindowBackgroundColor();
// The selection of the focused control, and of a control without the focus.
Color AlternateSelectedControlColor();
Color SecondarySelectedControlColor();
Color UnemphasizedSelectedTextColor();
Color ControlBackgroundColor();
Color SelectedContentBackgroundColor();
Color UnemphasizedSelectedContentBackgroundColor();
Color ControlShadowColor();
// Faint text (hints); it carries its translucency in the transparency byte.
Color TertiaryLabelColor();
// Even and odd row backgrounds of lists.
std::array<Color, 2> AlternatingContentBackgroundColors();
Color GridColor();
// Neutral fill of control surfaces and thin borders.
Color FillColor();

}  // namespace fw::Colors
