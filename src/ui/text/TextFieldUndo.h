// The program's single-line text entry: the framework field with an undo history of its own
// (whole-text snapshots), the Edit and Speech menu commands, number, currency and link modes,
// optional capture of Return and Enter, and the Action and DoubleClick events.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "fw/Event.h"
#include "fw/TextField.h"
#include "ui/window/UndoHistoryTVX.h"

class QAction;
class QMenu;

class TextFieldUndo : public fw::TextField, public UndoHistoryTVX {
public:
    explicit TextFieldUndo(fw::ControlOwner& owner, fw::Control* parent = nullptr);

    // Settings that the layout placing the field gives it.
    bool CaptureEnterKey = false;
    bool URLField = false;
    bool CurrencyField = false;
    bool NumberFieldAllowNegative = false;
    bool NumberFieldAllowDecimal = false;
    bool NumberField = false;
    bool NumberFieldAllowEmpty = false;
    bool NumberFieldAllowFirstPlus = false;
    // Ticks of the last mouse-down; -1 right after a double-click.
    double LastMouseDownTicks = 0;

    // The field's own record of having the keyboard focus. Unlike the widget's, it stays on
    // while a pop-up menu is open over the field, so that opening one keeps the selection.
    bool HasFocus() const { return hasFocus_; }

    // A return or enter that the field captured, or a trailing line end that it removed.
    fw::Event<void()> Action;
    // A mouse-down within 60 ticks of the one before.
    fw::Event<void(int64_t x, int64_t y)> DoubleClick;

    void ResetHistory() override;
    // Normalises the text in currency or number mode; nothing otherwise.
    virtual void ValidateFieldTVX();
    virtual std::string LastText() const { return sLastText.toStdString(); }
    // Replace through the selection, each replacement an ordinary, undoable change; the search
    // ignores case. An empty search text replaces nothing.
    virtual void StyleReplace(const std::string& find, const std::string& replacement);
    virtual void StyleReplaceAll(const std::string& find, const std::string& replacement);

protected:
    // The events raised to the owner after the field's own work. The date field takes some of
    // them over by overriding these.
    virtual void OwnerOpen() { Open.Raise(); }
    virtual void OwnerTextChange() { TextChange.Raise(); }
    virtual void OwnerGotFocus() { GotFocus.Raise(); }
    virtual void OwnerLostFocus() { LostFocus.Raise(); }
    virtual bool OwnerKeyDown(const std::string& key) { return KeyDown.Raise(key); }
    virtual bool OwnerMouseDown(int64_t x, int64_t y) { return MouseDown.Raise(x, y); }

    // Trims the platform's standard context menu: its undo is the field's own.
    virtual void AdjustStandardMenu(QMenu& menu);
    // Whether the entry of the standard menu is the one with that caption ("&Copy").
    static bool IsStandardMenuAction(const QAction& action, const char* caption);

    // The modifier keys and the key code of the input event being handled.
    Qt::KeyboardModifiers EventModifiers() const { return eventModifiers_; }
    int EventKey() const { return eventKey_; }

    void OnOpen() override;
    void OnTextChange() override;
    void OnEnableMenuItems() override;
    void OnLostFocus() override;
    bool OnConstructContextualMenu(fw::MenuItem& base, int64_t x, int64_t y) override;
    bool OnContextualMenuAction(fw::MenuItem& hitItem) override;
    void OnGotFocus() override;
    bool OnKeyDown(const std::string& key) override;
    bool OnMouseDown(int64_t x, int64_t y) override;
    void OnMouseUp(int64_t x, int64_t y) override;

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BindMenuHandlers();
    bool CanUndo() const;
    void UndoAction();
    void StartSpeaking();
    bool CurrencyKeyPasses(const QString& key, int code) const;
    bool NumberKeyPasses(const QString& key, int code) const;
    void ApplyLinkLook();
    void OpenLink();
    bool TranslateDoubleClick(QEvent* event);

    std::vector<QString> undoString;
    bool Undoing = false;
    QString sLastText;
    bool hasFocus_ = false;
    Qt::KeyboardModifiers eventModifiers_;
    int eventKey_ = 0;
};
