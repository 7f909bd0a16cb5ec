// The find panel of a multi-line text area: a small floating window with the text to find,
// which finds it forward or backward in the area, going round at the end or the start.
// Return finds the next occurrence and Escape closes the panel.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

class TextAreaUndoFindPanel : public QDialog {
public:
    // The panel belongs to the area and closes with it.
    explicit TextAreaUndoFindPanel(QPlainTextEdit& area);

    // Shows the panel over the area's window with the text to find selected for typing.
    void ShowPanel();
    // Select the next or previous occurrence (ignoring case) after or before the area's
    // selection. Without a text to find they show the panel instead. False when the text does
    // not occur; the area's selection then stays as it was and the panel says so.
    bool FindNext();
    bool FindPrevious();

    std::string SearchText() const;
    void SetSearchText(const std::string& text);
    // "Not found" after a search that failed, else empty.
    std::string Status() const;

private:
    bool Find(bool backward);

    QPlainTextEdit& area_;
    QLineEdit* field_;
    QLabel* status_;
};
