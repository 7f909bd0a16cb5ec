// The date field's display: the locale's short date format, the text and its segments, the
// selected segment and how clicks, focus changes and selection changes move it.
#include "ui/text/DateFieldTVX.h"

#include <QAction>
#include <QLocale>
#include <QMenu>
#include <QPoint>
#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// Pattern characters outside this set and the letters y, m and d, such as blanks or quotes, have
// no effect on the format.
constexpr std::string_view kSeparators = "\\-:./,";

// One override shared by all date fields. An empty function converts to false, which sends
// ShortDatePattern to the system locale.
std::function<std::optional<std::string>()>& PatternSourceForTesting() {
    static std::function<std::optional<std::string>()> source;
    return source;
}

// The system locale's short date pattern; none when no locale is set (the C locale).
std::optional<std::string> ShortDatePattern() {
    if (PatternSourceForTesting()) return PatternSourceForTesting()();
    const QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C) return std::nullopt;
    return locale.dateFormat(QLocale::ShortFormat).toStdString();
}

// Pads but never cuts: 7 at width 2 gives "07", the year 5 at width 4 gives "0005", and 12 at
// width 1 stays "12".
std::string ZeroPadded(int64_t value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')).toStdString();
}

// Sets a flag for as long as it lives, then gives it back the value it had.
class FlagHold {
public:
    // Putting back the earlier value instead of false lets holds nest: when an inner one ends, the
    // flag stays set for the outer one.
    explicit FlagHold(bool& flag) : flag_(flag), before_(flag) { flag = true; }
    ~FlagHold() { flag_ = before_; }
    FlagHold(const FlagHold&) = delete;
    FlagHold& operator=(const FlagHold&) = delete;

private:
    bool& flag_;
    bool before_;
};

}  // namespace

DateFieldTVX::DateFieldTVX(fw::ControlOwner& owner, fw::Control* parent)
    : TextFieldUndo(owner, parent) {
    BindMenuHandlers();
}

void DateFieldTVX::SetShortDatePatternSourceForTesting(
    std::function<std::optional<std::string>()> source) {
    PatternSourceForTesting() = std::move(source);
}

void DateFieldTVX::BindMenuHandlers() {
    // These handlers only return true and leave the text alone. EditCopy is absent from the list
    // because copying cannot change the date.
    for (const char* name : {"EditCut", "EditPaste", "EditClear", "EditSelectAll"}) {
        AddMenuHandler(name, [] { return true; });
    }
}

// The base class goes first, so the loop judges the menu as it stands after those adjustments.
void DateFieldTVX::AdjustStandardMenu(QMenu& menu) {
    TextFieldUndo::AdjustStandardMenu(menu);
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator() && !IsStandardMenuAction(*action, "&Copy") &&
            !IsStandardMenuAction(*action, "&Undo")) {
            action->setEnabled(false);
        }
    }
}

fw::DateRef DateFieldTVX::GetCurrentDate() const {
    return CurrentDate ? CurrentDate->Clone() : nullptr;
}

void DateFieldTVX::SetCurrentDate(const fw::DateRef& date) {
    CurrentDate = date ? date->Clone() : nullptr;
    // Handlers run before the redraw: GetCurrentDate already gives them the new date while the
    // text still shows the previous one.
    DateChanged.Raise();
    UpdateDateDisplay(iLastFrameType);
}

void DateFieldTVX::OwnerOpen() {
    // Opening replaces a date set earlier with the present moment. Open is raised last, so its
    // handler finds a filled field and can set another date.
    CurrentDate = fw::Date::Now();
    SetReadOnly(false);
    // Tab already reaches the key handling of every control of this framework first.
    setAlignment(Qt::AlignRight);
    // Only the field's own key handling may change the text.
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    UpdateDateDisplay(0);
    Open.Raise();
}

void DateFieldTVX::OwnerGotFocus() {
    // Selects the first segment in format order, which is the month when the order is {2, 3, 1}.
    UpdateDateDisplay(-1);
}

void DateFieldTVX::OwnerLostFocus() {
    UpdateDateDisplay(0);
}

// Turns the pattern into an order of segment codes and one separator. "M/d/yy" gives {2, 3, 1} and
// '/'. How often a letter repeats is ignored: the year is shown with four digits, and with a
// pattern present day and month get two. If several separators occur, the last one is used; if
// none does, '/' stays.
void DateFieldTVX::ReadDateFormat() {
    FormatDateSep = '/';  // a char: GCC 12 falsely warns of overlap when a literal is copied here
    const std::optional<std::string> pattern = ShortDatePattern();
    // Without a locale, 1 July 2024 reads 7/1/2024, with no leading zeros.
    if (!pattern) {
        FormatLeadingZeroDay = false;
        FormatLeadingZeroMonth = false;
        FormatDateOrder = {2, 3, 1};
        return;
    }
    FormatLeadingZeroDay = true;
    FormatLeadingZeroMonth = true;
    FormatDateOrder.clear();
    const auto appendOnce = [this](int64_t code) {
        if (std::find(FormatDateOrder.begin(), FormatDateOrder.end(), code) ==
            FormatDateOrder.end()) {
            FormatDateOrder.push_back(code);
        }
    };
    for (const char c : *pattern) {
        switch (std::tolower(static_cast<unsigned char>(c))) {
            case 'y':
                appendOnce(1);
                break;
            case 'm':
                appendOnce(2);
                break;
            case 'd':
                appendOnce(3);
                break;
            default:
                if (c != '\0' && kSeparators.find(c) != std::string_view::npos) {
                    FormatDateSep = std::string(1, c);
                }
                break;
        }
    }
    // Adds the codes the pattern lacked, so the order holds each of the three exactly once.
    // "MM/yyyy" gives {2, 1, 3}.
    for (const int64_t code : {1, 2, 3}) appendOnce(code);
}

void DateFieldTVX::UpdateDateDisplay(int64_t selector) {
    // Setting the text and the selection below can report selection changes; the flag makes
    // OnSelChange ignore them while the segment positions and iLastFrameType are only partly
    // updated.
    FlagHold hold(assigningSelection);
    if (!CurrentDate) {
        SetText("");
        return;
    }
    // Must come before the loop, which depends on the order, the separator and the leading-zero
    // flags.
    ReadDateFormat();
    const std::string year = ZeroPadded(CurrentDate->Year(), 4);
    const std::string month = ZeroPadded(CurrentDate->Month(), FormatLeadingZeroMonth ? 2 : 1);
    const std::string day = ZeroPadded(CurrentDate->Day(), FormatLeadingZeroDay ? 2 : 1);
    std::string shown;
    // Records where each segment lands while the text grows. For 1 July 2024 with order {2, 3, 1}
    // and '/', the text is "07/01/2024": month at 0 with length 2, day at 3 with length 2, year at
    // 6 with length 4.
    for (size_t i = 0; i < FormatDateOrder.size(); ++i) {
        const int64_t code = FormatDateOrder[i];
        const std::string& part = code == 1 ? year : code == 2 ? month : day;
        const int64_t start = static_cast<int64_t>(shown.size());
        const int64_t length = static_cast<int64_t>(part.size());
        if (code == 1) {
            iPositionYearStart = start;
            iPositionYearLength = length;
        } else if (code == 2) {
            iPositionMonthStart = start;
            iPositionMonthLength = length;
        } else {
            iPositionDayStart = start;
            iPositionDayLength = length;
        }
        shown += part;
        if (i + 1 < FormatDateOrder.size()) shown += FormatDateSep;
    }
    SetText(shown);

    // Relative selectors count from iLastFrameType, so this has to run before that field is
    // overwritten below.
    const int64_t resolved = ResolveSelector(selector);
    // Without the focus no segment is selected, whatever the selector asks for.
    if (!HasFocus()) {
        SetSelection(0, 0);
        iLastFrameType = 0;
        return;
    }
    const Segment selected = SegmentOf(resolved);
    SetSelection(selected.start, selected.length);
    iLastFrameType = resolved;
}

// Selectors 0 to 3 name a segment directly; -1 means the first in format order, -2 the one after
// the current segment and -3 the one before. With order {2, 3, 1} and the month current, -2 gives
// 3. Stepping past either end, or from no segment, gives 0.
int64_t DateFieldTVX::ResolveSelector(int64_t selector) const {
    if (selector == -1) return FormatDateOrder.front();
    if (selector != -2 && selector != -3) return selector;
    const auto found = std::find(FormatDateOrder.begin(), FormatDateOrder.end(), iLastFrameType);
    if (found == FormatDateOrder.end()) return 0;
    const auto index = found - FormatDateOrder.begin() + (selector == -2 ? 1 : -1);
    if (index < 0 || index >= static_cast<int64_t>(FormatDateOrder.size())) return 0;
    return FormatDateOrder[static_cast<size_t>(index)];
}

DateFieldTVX::Segment DateFieldTVX::SegmentOf(int64_t code) const {
    switch (code) {
        case 1:
            return {iPositionYearStart, iPositionYearLength};
        case 2:
            return {iPositionMonthStart, iPositionMonthLength};
        case 3:
            return {iPositionDayStart, iPositionDayLength};
        default:
            return {0, 0};
    }
}

// Both ends count: the place just after a segment's last digit still belongs to it.
int64_t DateFieldTVX::HitSegment(int64_t position) const {
    // The one-character separator keeps neighbouring segments from sharing a position: in
    // "07/01/2024" position 2 belongs to the month and position 3 to the day.
    for (const int64_t code : {3, 2, 1}) {
        const Segment segment = SegmentOf(code);
        if (segment.start <= position && position <= segment.start + segment.length) return code;
    }
    return 0;
}

std::string DateFieldTVX::GetSelectedText() const {
    return SelText();
}

void DateFieldTVX::SelectQuietly(int64_t start, int64_t length) {
    FlagHold hold(assigningSelection);
    SetSelection(start, length);
}

// Widens or moves a selection made from outside to the whole segment under its start. A caret at 4
// in "07/01/2024" becomes the day, start 3 and length 2.
void DateFieldTVX::OnSelChange() {
    if (assigningSelection) return;
    if (!HasFocus()) {
        SelectQuietly(0, 0);
        iLastFrameType = 0;
        return;
    }
    iLastFrameType = HitSegment(SelStart());
    const Segment wanted = SegmentOf(iLastFrameType);
    if (SelStart() != wanted.start || SelLength() != wanted.length) {
        SelectQuietly(wanted.start, wanted.length);
    }
}

bool DateFieldTVX::OwnerMouseDown(int64_t x, int64_t y) {
    // The focus has to come first, because UpdateDateDisplay selects nothing without it. The
    // clicked segment is applied afterwards and so replaces the first segment that gaining the
    // focus selects.
    if (!HasFocus()) SetFocus();
    const int position = cursorPositionAt(QPoint(static_cast<int>(x), static_cast<int>(y)));
    UpdateDateDisplay(HitSegment(position));
    return true;
}
