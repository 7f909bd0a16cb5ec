// Applies the controls' edge locks when the widget that hosts them changes size.
#pragma once

#include <QObject>
#include <QSize>
#include <QWidget>

namespace fw {

// One per host widget (content area, group box, page, container). It remembers the host's
// last size itself, because a hidden host gets no resize events and the first one after
// showing carries no old size.
class ControlLocks : public QObject {
    Q_OBJECT
public:
    // Starts tracking the host (once); its current size is the reference.
    static void Track(QWidget* host);
    // Moves and sizes the locked controls for the host's size now.
    static void Sync(QWidget* host);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ControlLocks(QWidget* host);
    void Apply();

    QWidget* host_;
    QSize lastSize_;
};

}  // namespace fw
