// Event codes of notification names and the title-pattern test.
#include <QRegularExpression>
#include <QString>
#include <array>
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

bool SameText(const std::string& a, const char* b) {
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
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

}  // namespace

int64_t WindowWatcherTVX::Notification2EventType(const std::string& notification) {
    for (const auto& [name, code] : kEventCodes)
        if (SameText(notification, name)) return code;
    return kEventOther;
}

// A pattern that does not compile, or a search that hits the engine's limits, is no match.
bool WindowWatcherTVX::TitleHasMatch(const std::string& title, const std::string& pattern) {
    if (pattern.empty()) return title.empty();
    if (title.empty()) return false;
    const QRegularExpression expression(ExpressionOf(pattern),
                                        QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::InvertedGreedinessOption |
                                            QRegularExpression::DotMatchesEverythingOption);
    if (!expression.isValid()) return false;
    return expression.match(QString::fromUtf8(title)).hasMatch();
}
