/*
 * Measures the height a label's text needs and names controls by their place in a window. The
 * measurement repeats the label's own line breaking with a text layout, so it depends on the
 * label's current text, font and width. The path is gathered from the control outward through
 * ContainingControlTVX and finished with the window's class name.
 */
#include "ui/window/ExtensionRectControl.h"

#include <cxxabi.h>

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>
#include <memory>
#include <typeinfo>

#include "fw/Exceptions.h"
#include "fw/Label.h"
#include "fw/Window.h"

namespace ExtensionRectControl {

namespace {

// Stands in for the width of a label that has none yet, so that its text breaks only at line
// separators.
constexpr double kUnbounded = 999999;

// The class name as written in the source, without its namespaces.
std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it must be released with free. If it
    // fails, the undecoded name is used.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

}  // namespace

// Laid out as the label draws its lines; every line's full height counts and the sum is
// rounded up, so that no descender is cut off.
int64_t GetBestHeightTVX(const fw::Label* label) {
    if (label == nullptr) throw fw::NilObjectException("GetBestHeightTVX was given no label");
    QString text = label->text();
    // CR LF must go first, or each pair would turn into two breaks. QTextLayout breaks at the line
    // separator character, not at LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar::LineSeparator).replace(QChar('\n'), QChar::LineSeparator);
    QTextLayout layout(text, label->font());
    layout.setTextOption(fw::Label::WrapOption(Qt::AlignLeft));
    const double width = label->Width() > 0 ? static_cast<double>(label->Width()) : kUnbounded;
    const double leading = QFontMetricsF(label->font()).leading();
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (line.lineNumber() > 0) height += std::max(0.0, leading);
        // Rounding up before each addition starts every line on a whole pixel: without leading,
        // two lines of 14.3 give 15 + 14.3 = 29.3, returned as 30, where a plain sum would give
        // 29.
        height = std::ceil(height) + line.height();
    }
    layout.endLayout();
    return static_cast<int64_t>(std::ceil(height));
}

fw::Control* ContainingControlTVX(const fw::Control* control) {
    if (control->Parent() != nullptr) return control->Parent();
    return dynamic_cast<fw::Control*>(control->Owner());
}

std::string PathToControlTVX(const fw::Control* control) {
    if (control == nullptr) throw fw::NilObjectException("PathToControlTVX was given no control");
    std::deque<std::string> names;
    for (const fw::Control* at = control; at != nullptr; at = ContainingControlTVX(at)) {
        // Adding at the front reverses the inside-out walk; the window's name goes in last and so
        // comes first, as in "Main.Group.Button".
        names.push_front(at->Name);
    }
    const fw::Window* window = control->TrueWindow();
    if (window == nullptr) throw fw::NilObjectException("The control is in no window");
    names.push_front(ShortTypeName(typeid(*window)));
    std::string path;
    for (const std::string& name : names) path += (path.empty() ? "" : ".") + name;
    return path;
}

}  // namespace ExtensionRectControl
