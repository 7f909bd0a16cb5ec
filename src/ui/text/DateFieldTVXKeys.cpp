// The date field's keys: moving between segments, typing digits into the selected segment and
// stepping it, with the day kept within its month.
#include <QString>
#include <algorithm>
#include <cmath>

#include "fw/Keys.h"
#include "ui/text/DateFieldTVX.h"

namespace {

using fw::keys::kDown;
using fw::keys::kEnter;
using fw::keys::kEscape;
using fw::keys::kLeft;
using fw::keys::kReturn;
using fw::keys::kRight;
using fw::keys::kTab;
using fw::keys::kUp;

constexpr int64_t kLastYear = 9999;

int64_t MonthLength(int64_t year, int64_t month) {
    static constexpr int64_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The value of the digits at the start of the last `count` characters of the text; 0 when
// they start with anything else.
int64_t TrailingValue(const std::string& text, qsizetype count) {
    const QString tail = QString::fromStdString(text).right(count);
    int64_t value = 0;
    for (const QChar c : tail) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

}  // namespace

int64_t DateFieldTVX::DaysInMonth(const fw::Date& date) {
    return MonthLength(date.Year(), date.Month());
}

bool DateFieldTVX::OwnerKeyDown(const std::string& key) {
    const QString typed = QString::fromStdString(key);
    int code = typed.isEmpty() ? 0 : typed.at(0).unicode();
    bool fromTab = false;
    if (code == kTab || EventKey() == Qt::Key_Backtab) {
        if (text().isEmpty()) return false;
        const bool shift = EventKey() == Qt::Key_Backtab || (EventModifiers() & Qt::ShiftModifier);
        code = shift ? kLeft : kRight;
        fromTab = true;
    }
    // Ctrl+C types the code of Enter too, so the copy command reaches the text field.
    if (code == kEscape || code == kEnter || code == kReturn) return false;
    if (iLastFrameType < 1 || iLastFrameType > 3) {
        UpdateDateDisplay(0);
        return true;
    }
    switch (code) {
        case kRight:
            return MoveSelection(+1, fromTab);
        case kLeft:
            return MoveSelection(-1, fromTab);
        case kUp:
            Up();
            return true;
        case kDown:
            Down();
            return true;
        default:
            break;
    }
    if (CurrentDate && typed.size() == 1 && typed.at(0) >= '0' && typed.at(0) <= '9') {
        TypeDigit(code - '0');
    }
    return true;
}

// At the last segment (moving right) or the first (moving left) a Tab goes on to the next
// control, while an arrow stays where it is.
bool DateFieldTVX::MoveSelection(int64_t direction, bool fromTab) {
    const int64_t edge = direction > 0 ? FormatDateOrder.back() : FormatDateOrder.front();
    if (iLastFrameType == edge) return !fromTab;
    UpdateDateDisplay(direction > 0 ? -2 : -3);
    return true;
}

void DateFieldTVX::TypeDigit(int digit) {
    const std::string typed = GetSelectedText() + static_cast<char>('0' + digit);
    int64_t year = CurrentDate->Year();
    int64_t month = CurrentDate->Month();
    int64_t day = CurrentDate->Day();
    const int64_t segment = iLastFrameType;
    if (segment == 3) {
        day = TrailingValue(typed, 2);
        if (day > DaysInMonth(*CurrentDate)) day = digit;
        if (day == 0) day = 1;
    } else if (segment == 2) {
        month = TrailingValue(typed, 2);
        if (month > 12) month = digit;
        if (month == 0) month = 1;
        day = std::min(day, MonthLength(year, month));
    } else {
        // Each digit shifts the four-digit year one place to the left.
        year = TrailingValue(typed, 4);
        day = std::min(day, MonthLength(year, month));
    }
    SetDateFields(year, month, day);
    UpdateDateDisplay(segment);
    DateChanged.Raise();
}

void DateFieldTVX::Up() {
    Step(+1);
}

void DateFieldTVX::Down() {
    Step(-1);
}

void DateFieldTVX::Step(int64_t delta) {
    if (!CurrentDate) return;
    if (iLastFrameType == 0) {
        SetFocus();
        UpdateDateDisplay(3);
    }
    int64_t year = CurrentDate->Year();
    int64_t month = CurrentDate->Month();
    int64_t day = CurrentDate->Day();
    const int64_t segment = iLastFrameType;
    switch (segment) {
        case 1:
            year += delta;
            if (year > kLastYear) year = 0;
            if (year < 0) year = kLastYear;
            day = std::min(day, MonthLength(year, month));
            break;
        case 2:
            month += delta;
            if (month > 12) month = 1;
            if (month < 1) month = 12;
            day = std::min(day, MonthLength(year, month));
            break;
        case 3: {
            const int64_t last = MonthLength(year, month);
            day += delta;
            if (day > last) day = 1;
            if (day < 1) day = last;
            break;
        }
        default:
            return;
    }
    SetDateFields(year, month, day);
    DateChanged.Raise();
    UpdateDateDisplay(segment);
}

// Keeps the time of day, fractions of a second included.
void DateFieldTVX::SetDateFields(int64_t year, int64_t month, int64_t day) {
    const double fraction = CurrentDate->TotalSeconds() - std::floor(CurrentDate->TotalSeconds());
    CurrentDate->SetFields(year, month, day, CurrentDate->Hour(), CurrentDate->Minute(),
                           CurrentDate->Second());
    CurrentDate->SetTotalSeconds(CurrentDate->TotalSeconds() + fraction);
}
