/*
 * Gives QComboBox rows 64-bit indexes with range checks and a Variant tag for each row. Row
 * numbers are checked before they are narrowed to Qt's int, and a bad one throws
 * OutOfBoundsException instead of being ignored by Qt. Changes of the current row reach OnChange
 * through Application::Guard, whether the user or code makes them.
 */
#include "fw/ComboRows.h"

#include <QVariant>
#include <memory>

#include "fw/Application.h"
#include "fw/Exceptions.h"

namespace fw {

namespace {

// Row tags ride in the item data as a shared copy of the variant.
QVariant Wrap(Variant tag) {
    return QVariant::fromValue(std::make_shared<Variant>(std::move(tag)));
}

}  // namespace

ComboRows::ComboRows(ControlOwner& owner, Control* parent)
    : ControlWidget<QComboBox>(owner, parent) {
    QObject::connect(this, &QComboBox::currentIndexChanged, this,
                     [this] { Application::Guard([this] { OnChange(); }); });
}

void ComboRows::AddRow(const std::string& text, Variant tag) {
    InsertRow(ListCount(), text, std::move(tag));
}

void ComboRows::AddSeparator() {
    // Qt stores a separator as an item of its own, so it takes up an index and shifts the rows
    // inserted after it.
    insertSeparator(count());
}

void ComboRows::InsertRow(int64_t index, const std::string& text, Variant tag) {
    // An index equal to the count is allowed here, unlike in CheckRow, because it appends: with 3
    // rows, 0 to 3 are valid.
    if (index < 0 || index > ListCount()) {
        throw OutOfBoundsException("Row " + std::to_string(index) + " out of range");
    }
    insertItem(static_cast<int>(index), QString::fromStdString(text), Wrap(std::move(tag)));
}

void ComboRows::CheckRow(int64_t index) const {
    if (index < 0 || index >= ListCount()) {
        throw OutOfBoundsException("Row " + std::to_string(index) + " out of range");
    }
}

void ComboRows::RemoveRow(int64_t index) {
    CheckRow(index);
    removeItem(static_cast<int>(index));
}

std::string ComboRows::List(int64_t index) const {
    CheckRow(index);
    return itemText(static_cast<int>(index)).toStdString();
}

Variant ComboRows::RowTag(int64_t index) const {
    CheckRow(index);
    const auto tag = itemData(static_cast<int>(index)).value<std::shared_ptr<Variant>>();
    // An item without a stored tag, such as a separator, yields a null pointer and so an empty
    // Variant.
    return tag ? *tag : Variant();
}

void ComboRows::SetRowTag(int64_t index, Variant tag) {
    CheckRow(index);
    setItemData(static_cast<int>(index), Wrap(std::move(tag)));
}

void ComboRows::SetListIndex(int64_t index) {
    // -1 is let through because Qt takes it as no current row.
    if (index != -1) CheckRow(index);
    setCurrentIndex(static_cast<int>(index));
}

}  // namespace fw
