// What the field does with the user's input: opening, focus, keys and their filters in number
// and currency mode, the validation on leaving, mouse clicks and links, and context menus.
#include <QAction>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QUrl>
#include <cctype>
#include <charconv>
#include <cmath>

#include "core/UniversalExtension.h"
#include "fw/Application.h"
#include "fw/Clock.h"
#include "fw/Colors.h"
#include "fw/Keys.h"
#include "fw/PercentEncoding.h"
#include "ui/text/TextFieldUndo.h"

namespace {

constexpr double kDoubleClickTicks = 60;

bool IsDigitKey(const QString& key) {
    return key.size() == 1 && key.at(0) >= '0' && key.at(0) <= '9';
}

bool IsUndoOrRedo(const QKeyEvent& key) {
    return key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo);
}

// Only these open from a field: a link text must not reach local files or other handlers.
bool IsOpenableLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https" || scheme == "mailto");
}

// The number at the start of the text ("12.5kg" is 12.5), 0 when there is none.
double LeadingNumber(const std::string& text) {
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    size_t digits = start;
    if (digits < text.size() && (text[digits] == '-' || text[digits] == '+')) ++digits;
    if (digits < text.size() && text[digits] == '.') ++digits;
    // Words such as "inf" and "nan" are no numbers here.
    if (digits >= text.size() || !std::isdigit(static_cast<unsigned char>(text[digits]))) return 0;
    const bool negative = text[start] == '-';
    if (text[start] == '-' || text[start] == '+') ++start;
    double value = 0;
    std::from_chars(text.data() + start, text.data() + text.size(), value,
                    std::chars_format::general);
    // Adding 0 turns a negative zero into a plain one.
    return (negative ? -value : value) + 0.0;
}

}  // namespace

void TextFieldUndo::OnOpen() {
    if (URLField) ApplyLinkLook();
    ResetHistory();
    OwnerOpen();
}

void TextFieldUndo::ApplyLinkLook() {
    SetUnderline(true);
    SetTextColor(fw::Colors::RGB(0, 0, 255));
}

void TextFieldUndo::OnGotFocus() {
    hasFocus_ = true;
    OwnerGotFocus();
}

void TextFieldUndo::OnLostFocus() {
    hasFocus_ = false;
    if (SelLength() > 0) SetSelection(SelStart(), 0);
    ValidateFieldTVX();
    OwnerLostFocus();
}

void TextFieldUndo::ValidateFieldTVX() {
    std::string updated;
    if (CurrencyField) {
        updated = QString::number(LeadingNumber(Text()), 'f', 2).toStdString();
    } else if (NumberField) {
        double value = LeadingNumber(Text());
        if (NumberFieldAllowEmpty && value == 0 && Text().empty()) {
            updated = "";
        } else {
            if (!NumberFieldAllowNegative) value = std::fabs(value);
            if (!NumberFieldAllowDecimal) value = std::floor(value);
            updated = UniversalExtension::Double2StrTVX(value, false, -1);
        }
    } else {
        return;
    }
    if (updated != Text()) SetText(updated);
}

bool TextFieldUndo::OnKeyDown(const std::string& key) {
    if (OwnerKeyDown(key)) return true;
    const QString typed = QString::fromStdString(key);
    const int code = typed.isEmpty() ? -1 : typed.at(0).unicode();
    // Ctrl+C types the code of Enter; here it is the copy command.
    const bool enter = code == fw::keys::kReturn ||
                       (code == fw::keys::kEnter && !(eventModifiers_ & Qt::ControlModifier));
    if (CaptureEnterKey && enter) {
        Action.Raise();
        return true;
    }
    if (CurrencyField) return !CurrencyKeyPasses(typed, code);
    if (NumberField) return !NumberKeyPasses(typed, code);
    return false;
}

bool TextFieldUndo::CurrencyKeyPasses(const QString& key, int code) const {
    if (IsDigitKey(key)) return true;
    if (key == "." && !text().contains('.')) return true;
    return key.isEmpty() || code <= 31;
}

bool TextFieldUndo::NumberKeyPasses(const QString& key, int code) const {
    if (IsDigitKey(key)) return true;
    if (key == "." && !text().contains('.') && NumberFieldAllowDecimal) return true;
    if (key == "-" && NumberFieldAllowNegative && SelStart() == 0) return true;
    if (key.isEmpty() || code < 32) return true;
    return key == "+" && NumberFieldAllowFirstPlus && SelStart() == 0;
}

bool TextFieldUndo::OnMouseDown(int64_t x, int64_t y) {
    const double previous = LastMouseDownTicks;
    const double now = static_cast<double>(fw::Ticks());
    LastMouseDownTicks = now;
    if (OwnerMouseDown(x, y)) return true;
    if (now - previous <= kDoubleClickTicks) {
        DoubleClick.Raise(x, y);
        LastMouseDownTicks = -1;
    }
    // Ctrl takes the role of the command key of link clicks.
    if (URLField && !text().isEmpty() && (eventModifiers_ & Qt::ControlModifier)) {
        SetTextColor(fw::Colors::RGB(255, 0, 0));
        return true;
    }
    return false;
}

void TextFieldUndo::OnMouseUp(int64_t, int64_t) {
    if (!URLField) return;
    SetTextColor(fw::Colors::RGB(0, 0, 255));
    OpenLink();
}

void TextFieldUndo::OpenLink() {
    if (text().isEmpty()) return;
    std::string address;
    if (text().contains('@')) {
        address = "mailto:" + fw::PercentEncoding::Encode(Text(), "@");
    } else if (text().contains(QStringLiteral("://"))) {
        address = Text();
    } else {
        address = "http://" + Text();
    }
    const QUrl url(QString::fromStdString(address), QUrl::TolerantMode);
    if (IsOpenableLink(url)) QDesktopServices::openUrl(url);
}

bool TextFieldUndo::OnConstructContextualMenu(fw::MenuItem&, int64_t, int64_t) {
    return false;
}

bool TextFieldUndo::OnContextualMenuAction(fw::MenuItem&) {
    return true;
}

void TextFieldUndo::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    AdjustStandardMenu(*menu);
    menu->popup(event->globalPos());
}

void TextFieldUndo::AdjustStandardMenu(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        if (IsStandardMenuAction(*action, "&Redo")) {
            menu.removeAction(action);
        } else if (IsStandardMenuAction(*action, "&Undo")) {
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            QObject::connect(action, &QAction::triggered, this,
                             [this] { fw::Application::Guard([this] { UndoAction(); }); });
            action->setEnabled(CanUndo());
        }
    }
}

// The standard menu's entries are known by their untranslated captions; a shortcut may follow
// the caption after a tab.
bool TextFieldUndo::IsStandardMenuAction(const QAction& action, const char* caption) {
    return action.text().section('\t', 0, 0) == QLineEdit::tr(caption);
}

bool TextFieldUndo::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Undo belongs to the Edit menu, which works on the field's own history.
            if (IsUndoOrRedo(*static_cast<QKeyEvent*>(event))) {
                event->ignore();
                return true;
            }
            break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            eventModifiers_ = key->modifiers();
            eventKey_ = key->key();
            break;
        }
        case QEvent::MouseButtonPress:
            eventModifiers_ = static_cast<QMouseEvent*>(event)->modifiers();
            break;
        case QEvent::MouseButtonDblClick:
            if (TranslateDoubleClick(event)) return true;
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // A pop-up menu over the field does not take the focus from it.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) {
                return QLineEdit::event(event);
            }
            break;
        default:
            break;
    }
    return fw::TextField::event(event);
}

// Qt turns the second press of a quick pair into a double-click event; the field counts every
// press itself, so that one is a mouse-down as well. True when the mouse-down was claimed.
bool TextFieldUndo::TranslateDoubleClick(QEvent* event) {
    const auto* click = static_cast<QMouseEvent*>(event);
    eventModifiers_ = click->modifiers();
    QMouseEvent press(QEvent::MouseButtonPress, click->position(), click->scenePosition(),
                      click->globalPosition(), click->button(), click->buttons(),
                      click->modifiers(), click->pointingDevice());
    return DeliverInput(&press);
}

void TextFieldUndo::keyPressEvent(QKeyEvent* event) {
    if (IsUndoOrRedo(*event)) {
        event->ignore();
        return;
    }
    fw::TextField::keyPressEvent(event);
}
