// Event codes of notification names and the title-pattern test.
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "engine/WindowWatcherTVX.h"

namespace {

const std::array<std::pair<const char*, int64_t>, 11> kEventCodes = {{
    {"AXApplicationActivated", WindowWatcherTVX::kEventApplicationActivated},
    {WindowWatcherTVX::kAddedObserverNotification, WindowWatcherTVX::kEventApplicationActivated},
    {"AXApplicationHidden", WindowWatcherTVX::kEventApplicationHidden},
    {"AXApplicationDeactivated", WindowWatcherTVX::kEventApplicationDeactivated},
    {"AXApplicationShown", WindowWatcherTVX::kEventApplicationShown},
    {"AXWindowCreated", WindowWatcherTVX::kEventWindowCreated},
    {"AXWindowDeminiaturized", WindowWatcherTVX::kEventWindowDeminiaturized},
    {"AXFocusedWindowChanged", WindowWatcherTVX::kEventFocusedWindowChanged},
    {"AXMainWindowChanged", WindowWatcherTVX::kEventFocusedWindowChanged},
    {"AXWindowMoved", WindowWatcherTVX::kEventWindowMoved},
    {"AXWindowResized", WindowWatcherTVX::kEventWindowResized},
}};

bool IsAscii(unsigned char c) {
    return c < 0x80;
}

unsigned char AsciiLower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Every watcher tests every notification name, so plain ASCII names skip the Unicode compare.
bool SameText(const std::string& a, const char* b) {
    const size_t length = std::strlen(b);
    const bool ascii = std::all_of(a.begin(), a.end(), [](char c) { return IsAscii(c); }) &&
                       std::all_of(b, b + length, [](char c) { return IsAscii(c); });
    if (!ascii) return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
    if (a.size() != length) return false;
    for (size_t i = 0; i < length; ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// "\" and "." stand for themselves, "*" for any run; every other character keeps its meaning
// in the expression, anchored at both ends of the title.
QString ExpressionOf(const std::string& pattern) {
    QString expression = QString::fromUtf8(pattern);
    expression.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    expression.replace(QStringLiteral("."), QStringLiteral("\\."));
    expression = QStringLiteral("^") + expression + QStringLiteral("$");
    expression.replace(QStringLiteral("*"), QStringLiteral(".*"));
    return expression;
}

QRegularExpression CompileTitlePattern(const std::string& pattern) {
    return QRegularExpression(ExpressionOf(pattern),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::InvertedGreedinessOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

}  // namespace

int64_t WindowWatcherTVX::Notification2EventType(const std::string& notification) {
    for (const auto& [name, code] : kEventCodes)
        if (SameText(notification, name)) return code;
    return kEventOther;
}

bool WindowWatcherTVX::TitleHasMatch(const std::string& title, const std::string& pattern) {
    return TitleHasMatch(title, QString::fromUtf8(title), pattern, CompileTitlePattern(pattern));
}

// A pattern that does not compile, or a search that hits the engine's limits, is no match.
bool WindowWatcherTVX::TitleHasMatch(const std::string& title, const QString& text,
                                     const std::string& pattern,
                                     const QRegularExpression& expression) {
    if (pattern.empty() || title.empty()) return pattern.empty() && title.empty();
    if (!expression.isValid()) return false;
    return expression.match(text).hasMatch();
}

// Compiling a pattern costs far more than matching it, and a watcher tests the same patterns
// against every window it examines.
const std::vector<QRegularExpression>& WindowWatcherTVX::Compiled(
    const std::vector<std::string>& patterns, CompiledTitlePatterns& cache) {
    if (cache.patterns == patterns) return cache.expressions;
    cache.patterns = patterns;
    cache.expressions.clear();
    for (const std::string& pattern : patterns)
        cache.expressions.push_back(CompileTitlePattern(pattern));
    return cache.expressions;
}
