// Stands in for the framework's timer: a period, a mode and an Action on the main event loop.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>

#include "fw/Event.h"

namespace fw {

class Timer : public QObject {
    Q_OBJECT
public:
    enum class Mode { Off = 0, Single = 1, Multiple = 2 };

    explicit Timer(QObject* owner = nullptr);

    // Milliseconds; 0 fires on every pass of the event loop.
    int64_t Period() const { return period_; }
    void SetPeriod(int64_t milliseconds);
    Mode RunMode() const { return mode_; }
    // Any change of mode or period starts the count again.
    void SetMode(Mode mode);
    // Starts the current period again from now.
    void Reset();

    // Raised by the default Action for owners that do not subclass the timer.
    Event<void()> ActionEvent;

protected:
    virtual void Action() { ActionEvent.Raise(); }

private:
    void Restart();
    void Fire();

    QTimer timer_;
    int64_t period_ = 1000;
    Mode mode_ = Mode::Off;
};

}  // namespace fw
