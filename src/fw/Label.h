// Stands in for the framework's label (static text).
#pragma once

#include <QLabel>
#include <QTextOption>
#include <cstdint>
#include <string>

#include "fw/ControlWidget.h"
#include "fw/Variant.h"

namespace fw {

class Label : public ControlWidget<QLabel> {
public:
    // The framework's alignments; Default follows the reading direction.
    enum class Alignment { Default = 0, Left = 1, Center = 2, Right = 3 };

    explicit Label(ControlOwner& owner, Control* parent = nullptr);

    std::string Text() const { return text().toStdString(); }
    void SetText(const std::string& text) { setText(QString::fromStdString(text)); }
    bool Multiline() const { return wordWrap(); }
    void SetMultiline(bool on) { setWordWrap(on); }
    bool Selectable() const;
    void SetSelectable(bool on);
    Alignment TextAlignment() const { return alignment_; }
    void SetTextAlignment(Alignment alignment);
    void SetTextColor(Color color);

    // Lines of a multiline label break between words, and inside a word (a path, an address)
    // only where the word alone is wider than the label.
    static QTextOption WrapOption(Qt::Alignment alignment);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Alignment alignment_ = Alignment::Default;
};

}  // namespace fw
