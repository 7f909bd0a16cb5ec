// The area's text operations: replacing, paragraph alignments, the selection's styles, saving
// the selection and batches of edits.
#include <QString>
#include <algorithm>

#include "ui/text/TextAreaUndo.h"

void TextAreaUndo::StyleReplace(const std::string& find, const std::string& replacement) {
    if (ReadOnly() || find.empty()) return;
    const QString wanted = QString::fromStdString(find);
    // The match is taken from the plain text and then replaced as a selection, so the area's own
    // selection moves to it. When nothing matches, the selection stays as it was.
    const qsizetype found = toPlainText().indexOf(wanted, 0, Qt::CaseInsensitive);
    if (found < 0) return;
    SetSelection(found, wanted.size());
    SetSelText(replacement);
}

// The search goes on after each inserted replacement, so a replacement that holds the text to
// find is not replaced again.
void TextAreaUndo::StyleReplaceAll(const std::string& find, const std::string& replacement) {
    if (ReadOnly() || find.empty()) return;
    const QString wanted = QString::fromStdString(find);
    // Counted in QString units, as the search index is, not in the bytes of the std::string: "é"
    // takes two bytes in UTF-8 but is one unit.
    const qsizetype replacementLength = QString::fromStdString(replacement).size();
    qsizetype from = 0;
    for (;;) {
        // The text is fetched again on each pass because the last replacement may have shifted
        // what follows. Replacing "a" with "aa" in "a a" matches at 0, continues from 2, matches
        // at 3 and ends with "aa aa".
        const qsizetype found = toPlainText().indexOf(wanted, from, Qt::CaseInsensitive);
        if (found < 0) return;
        SetSelection(found, wanted.size());
        SetSelText(replacement);
        from = found + replacementLength;
    }
}

std::vector<int64_t> TextAreaUndo::ParaghraphAlignments() const {
    std::vector<int64_t> alignments;
    if (!Styled()) return alignments;
    for (int64_t i = 0; i < ParagraphCount(); ++i) alignments.push_back(ParagraphAlignment(i));
    return alignments;
}

void TextAreaUndo::SetParaghraphAlignments(const std::vector<int64_t>& alignments) {
    if (!Styled()) return;
    // The shorter of the two counts limits the loop: five codes for three paragraphs set three,
    // and two codes for five paragraphs set the first two.
    const int64_t reach = std::min(ParagraphCount(), static_cast<int64_t>(alignments.size()));
    for (int64_t i = 0; i < reach; ++i) SetParagraphAlignment(i, alignments[i]);
}

bool TextAreaUndo::SelBold() const {
    return SelLength() != 0 && fw::TextArea::SelBold();
}

void TextAreaUndo::SetSelBold(bool on) {
    if (SelLength() != 0) fw::TextArea::SetSelBold(on);
}

bool TextAreaUndo::SelItalic() const {
    return SelLength() != 0 && fw::TextArea::SelItalic();
}

void TextAreaUndo::SetSelItalic(bool on) {
    if (SelLength() != 0) fw::TextArea::SetSelItalic(on);
}

bool TextAreaUndo::SelUnderline() const {
    return SelLength() != 0 && fw::TextArea::SelUnderline();
}

void TextAreaUndo::SetSelUnderline(bool on) {
    if (SelLength() != 0) fw::TextArea::SetSelUnderline(on);
}

int64_t TextAreaUndo::SelAlignment() const {
    return SelLength() != 0 ? fw::TextArea::SelAlignment() : AlignLeft;
}

void TextAreaUndo::SetSelAlignment(int64_t code) {
    if (SelLength() != 0) fw::TextArea::SetSelAlignment(code);
}

void TextAreaUndo::SaveSelectionTVX() {
    // There is one slot of plain numbers: a second save overwrites the first, and later edits do
    // not shift it.
    SavedSelStart = SelStart();
    SavedSelLength = SelLength();
}

// The text may have become shorter since the selection was saved.
void TextAreaUndo::RestoreSelectionTVX() {
    const int64_t length = toPlainText().size();
    // The start is limited first and the length then to what remains. A saved start of 8 and
    // length of 5 become 8 and 2 in a text of 10 characters, and 6 and 0 in one of 6.
    const int64_t start = std::clamp<int64_t>(SavedSelStart, 0, length);
    SetSelection(start, std::clamp<int64_t>(SavedSelLength, 0, length - start));
}

void TextAreaUndo::CocoaBeginEditingTVX() {
    // Batches may nest; the edit block closes only when the outermost begin has had its end.
    ++batchDepth_;
    batch_.beginEditBlock();
}

void TextAreaUndo::CocoaEndEditingTVX() {
    if (batchDepth_ == 0) return;
    --batchDepth_;
    batch_.endEditBlock();
}
