// Stands in for the framework's font names: "System" and "SmallSystem" are the desktop's user
// interface font at its normal and its small size; other names are font families.
#pragma once

#include <QFont>

#include <string>

namespace fw {

// The size in pixels that a text size of 0 stands for with that font name.
double DefaultTextSize(const std::string& fontName);

// The font to draw and measure with; sizes are in pixels (the framework's points), 0 giving the
// name's default size.
QFont MakeFont(const std::string& fontName, double size, bool bold, bool italic, bool underline);

}  // namespace fw
