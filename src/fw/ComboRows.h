// The rows with tags and the chosen row that the pop-up menu and the combo box share.
#pragma once

#include <QComboBox>
#include <cstdint>
#include <string>

#include "fw/ControlWidget.h"
#include "fw/Variant.h"

namespace fw {

class ComboRows : public ControlWidget<QComboBox> {
public:
    void AddRow(const std::string& text, Variant tag = Variant());
    void AddSeparator();
    void InsertRow(int64_t index, const std::string& text, Variant tag = Variant());
    // Throws OutOfBoundsException for a row that does not exist.
    void RemoveRow(int64_t index);
    void DeleteAllRows() { clear(); }
    int64_t ListCount() const { return count(); }
    std::string List(int64_t index) const;
    Variant RowTag(int64_t index) const;
    void SetRowTag(int64_t index, Variant tag);
    // -1 while no row is chosen.
    int64_t ListIndex() const { return currentIndex(); }
    // Throws OutOfBoundsException outside -1 .. ListCount() - 1.
    void SetListIndex(int64_t index);
    std::string Text() const { return currentText().toStdString(); }

    // Raised whenever the chosen row changes, by the user or by code.
    Event<void()> Change;

protected:
    ComboRows(ControlOwner& owner, Control* parent);

    virtual void OnChange() { Change.Raise(); }
    void CheckRow(int64_t index) const;
};

}  // namespace fw
