/*
 * Handles the events of a text area and keeps its content in the chosen mode. Opening decides
 * between the document's own undo stack and a single text snapshot. After that a key passes the
 * owner's handler and then the number or currency filter, and a text change on a single-line area
 * first loses a trailing line end. Leaving the field parses whatever text is there and writes it
 * back in normal form, which also covers text that did not come from the keyboard.
 */
#include "ui/text/TextAreaUndo.h"

#include <QTextDocument>
#include <charconv>
#include <cmath>
#include <cstddef>

#include "core/UniversalExtension.h"
#include "fw/Clock.h"
#include "fw/Keys.h"

namespace {

constexpr double kDoubleClickTicks = 60;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsDigitKey(const std::string& key) {
    return key.size() == 1 && IsDigit(key[0]);
}

// No key text, or a control character (Return, Tab, arrows, Backspace ...).
bool IsControlKey(const std::string& key) {
    return key.empty() || static_cast<unsigned char>(key[0]) < 32;
}

// The number that the text starts with (after blanks): sign, digits, fraction and exponent as
// far as they go; 0 when the text starts with none.
double LeadingNumber(const std::string& text) {
    size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos) return 0;
    bool negative = false;
    // The sign is read here because from_chars does not accept a plus.
    if (text[at] == '-' || text[at] == '+') negative = text[at++] == '-';
    // Requiring a digit or point keeps from_chars from accepting a second sign or words such as
    // "inf" and "nan". "-3.5kg" gives -3.5, while "--5" gives 0.
    if (at == text.size() || !(IsDigit(text[at]) || text[at] == '.')) return 0;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value,
                                              std::chars_format::general);
    // A number outside the range of double, such as 1e999, also counts as 0.
    if (error != std::errc() || end == text.data() + at) return 0;
    return negative ? -value : value;
}

std::string LineEndToRemove(const std::string& text) {
    // The pair is tested first so that it goes as one line end; testing "\n" first would leave the
    // "\r" of "\r\n" behind.
    for (const char* lineEnd : {"\r\n", "\r", "\n"}) {
        const std::string end(lineEnd);
        if (text.size() >= end.size() &&
            text.compare(text.size() - end.size(), end.size(), end) == 0)
            return end;
    }
    return "";
}

}  // namespace

TextAreaUndo::TextAreaUndo(fw::ControlOwner& owner, fw::Control* parent)
    : fw::TextArea(owner, parent), batch_(document()) {
    // The text view keeps no undo steps until opening switches them on.
    document()->setUndoRedoEnabled(false);
    BindMenuHandlers();
}

void TextAreaUndo::OnOpen() {
    if (MultiLine() && !ReadOnly()) {
        document()->setUndoRedoEnabled(true);
        usesFindPanel_ = true;
    } else {
        ResetHistory();
    }
    Open.Raise();
}

void TextAreaUndo::OnTextChange() {
    if (!MultiLine()) RemoveTrailingLineEnd();
    TextChange.Raise();
}

// Removing the line end changes the text again, so a text with several line ends loses one
// per nested change and raises Action for each.
void TextAreaUndo::RemoveTrailingLineEnd() {
    const std::string text = Text();
    const std::string lineEnd = LineEndToRemove(text);
    if (lineEnd.empty()) return;
    SetText(text.substr(0, text.size() - lineEnd.size()));
    moveCursor(QTextCursor::End);
    SetScrollPosition(0);
    Action.Raise();
}

bool TextAreaUndo::OnKeyDown(const std::string& key) {
    // A key that the owner's handler claims raises no Action and skips the filter. Otherwise true
    // is returned for a key the filter refuses.
    if (KeyDown.Raise(key)) return true;
    if (!MultiLine() && !key.empty() && (key[0] == fw::keys::kEnter || key[0] == fw::keys::kReturn))
        Action.Raise();
    return !KeyPassesFilter(key);
}

bool TextAreaUndo::KeyPassesFilter(const std::string& key) const {
    const bool noPoint = Text().find('.') == std::string::npos;
    if (CurrencyField) {
        return IsDigitKey(key) || (key == "." && noPoint) || IsControlKey(key);
    }
    if (NumberField) {
        return IsDigitKey(key) || (key == "." && noPoint && NumberFieldAllowDecimal) ||
               IsControlKey(key) || (key == "-" && NumberFieldAllowNegative && SelStart() == 0);
    }
    return true;
}

void TextAreaUndo::OnLostFocus() {
    if (!mKeepSelectionOnLosingFocus && SelLength() > 0) SetSelection(SelStart(), 0);
    // Validation precedes the event, so LostFocus handlers read the normalised text.
    ValidateFieldTVX();
    LostFocus.Raise();
}

bool TextAreaUndo::OnMouseDown(int64_t x, int64_t y) {
    // The earlier time must be kept before it is overwritten. A press that the MouseDown handler
    // claims still updates the time and can be the first half of a double-click.
    const double previous = LastMouseDownTicks;
    LastMouseDownTicks = static_cast<double>(fw::Ticks());
    if (MouseDown.Raise(x, y)) return true;
    if (LastMouseDownTicks - previous <= kDoubleClickTicks) {
        DoubleClick.Raise(x, y);
        // Keeps a third quick press from counting as another double-click: after presses at 1000
        // and 1050, one at 1080 is measured from -1, a gap of 1081.
        LastMouseDownTicks = -1;
    }
    return false;
}

// The area adds nothing to a contextual menu, so the text view shows its own.
bool TextAreaUndo::OnConstructContextualMenu(fw::MenuItem&, int64_t, int64_t) {
    return false;
}

bool TextAreaUndo::OnContextualMenuAction(fw::MenuItem&) {
    return true;
}

void TextAreaUndo::ResetHistory() {
    if (MultiLine() || DisableUndo) return;
    const std::string text = Text();
    // The three lists describe the same snapshot index by index, so they are replaced together.
    UndoString = {text};
    UndoStringBinary = {Styled() ? StyledTextRTF() : ""};
    UndoStringParagraphAlignments = {
        UniversalExtension::JoinIntegerArrayTVX(ParaghraphAlignments(), ",")};
    sLastText = text;
}

void TextAreaUndo::ValidateFieldTVX() {
    const std::string text = Text();
    double value = LeadingNumber(text);
    std::string validated;
    if (CurrencyField) {
        // The comparison turns a negative zero, as "-0" yields, into a plain 0 before formatting.
        validated = UniversalExtension::Double2StrTVX(value == 0 ? 0 : value, false, 2);
    } else if (NumberField) {
        if (NumberFieldAllowEmpty && value == 0 && text.empty()) return;
        // The sign goes before the fraction: with neither allowed, -2.5 becomes 2.5 and then 2,
        // where the other order would give 3. With negatives allowed, floor takes -2.5 to -3.
        if (!NumberFieldAllowNegative) value = std::fabs(value);
        if (!NumberFieldAllowDecimal) value = std::floor(value);
        validated = UniversalExtension::Double2StrTVX(value == 0 ? 0 : value, false, -1);
    } else {
        return;
    }
    // Text already in normal form is left alone, which avoids a needless text change.
    if (validated != text) SetText(validated);
}
