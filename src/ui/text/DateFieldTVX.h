// A keyboard-driven date entry: one date shown as year, month and day segments in the order
// and with the separator of the user's short date format. A click, Tab and the left and right
// arrow keys select a segment, digits retype it and the up and down arrow keys step it; the
// text cannot be edited freely.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fw/Date.h"
#include "fw/Event.h"
#include "ui/text/TextFieldUndo.h"

class DateFieldTVX : public TextFieldUndo {
public:
    explicit DateFieldTVX(fw::ControlOwner& owner, fw::Control* parent = nullptr);

    // Raised after every typed digit, every step and every SetCurrentDate, also when the date
    // stays the same.
    fw::Event<void()> DateChanged;

    // A copy of the date shown, or nullptr when none is set.
    virtual fw::DateRef GetCurrentDate() const;
    // Shows a copy of the date (nullptr clears the field) and raises DateChanged.
    virtual void SetCurrentDate(const fw::DateRef& date);
    // Step the selected segment by one, wrapping within it without carrying into the next.
    virtual void Up();
    virtual void Down();

    // The number of days of the date's month in its year (Gregorian), 28 to 31.
    static int64_t DaysInMonth(const fw::Date& date);

    // Replaces where the short date pattern comes from; nullopt stands for no locale. An
    // empty function restores the system's locale.
    static void SetShortDatePatternSourceForTesting(
        std::function<std::optional<std::string>()> source);

protected:
    void OnSelChange() override;
    void OwnerOpen() override;
    void OwnerTextChange() override {}
    void OwnerGotFocus() override;
    void OwnerLostFocus() override;
    bool OwnerKeyDown(const std::string& key) override;
    bool OwnerMouseDown(int64_t x, int64_t y) override;
    void AdjustStandardMenu(QMenu& menu) override;

private:
    struct Segment {
        int64_t start;
        int64_t length;
    };

    void BindMenuHandlers();
    void UpdateDateDisplay(int64_t selector);
    void ReadDateFormat();
    int64_t ResolveSelector(int64_t selector) const;
    std::string GetSelectedText() const;
    Segment SegmentOf(int64_t code) const;
    int64_t HitSegment(int64_t position) const;
    void SelectQuietly(int64_t start, int64_t length);
    bool MoveSelection(int64_t direction, bool fromTab);
    void TypeDigit(int digit);
    void Step(int64_t delta);
    void SetDateFields(int64_t year, int64_t month, int64_t day);

    fw::DateRef CurrentDate;
    int64_t iPositionYearStart = 0;
    int64_t iPositionYearLength = 0;
    int64_t iPositionMonthStart = 0;
    int64_t iPositionMonthLength = 0;
    int64_t iPositionDayStart = 0;
    int64_t iPositionDayLength = 0;
    // The selected segment: 1 year, 2 month, 3 day, 0 none.
    int64_t iLastFrameType = 0;
    std::vector<int64_t> FormatDateOrder{0, 0, 0};
    std::string FormatDateSep;
    bool FormatLeadingZeroDay = false;
    bool FormatLeadingZeroMonth = false;
    bool assigningSelection = false;
};
