#pragma once

#include <QObject>

#include <functional>
#include <memory>

// A pending one-shot call of a TimerClock.
class ScheduledCall {
public:
    virtual ~ScheduledCall() = default;
    virtual void cancel() = 0;
    virtual bool isPending() const = 0;
};

// Runs one-shot calls after a delay. The editor's timers take their clock
// from here, so a test can drive time by hand instead of waiting for it.
class TimerClock {
public:
    virtual ~TimerClock() = default;
    // Calls `fire` once, on the GUI thread, after the delay, unless the call
    // is cancelled or the returned handle is dropped first.
    virtual std::unique_ptr<ScheduledCall> schedule(int milliseconds, std::function<void()> fire) = 0;

    // Qt's timers on the GUI thread's event loop.
    static TimerClock &system();
};

// A restartable one-shot timer: every restart throws away the pending call
// and schedules a new one a full interval away, so it fires only after a
// pause in whatever restarts it.
class OneShotTimer {
public:
    OneShotTimer(int milliseconds, std::function<void()> fire);

    int interval() const { return milliseconds_; }
    // Takes effect at the next restart.
    void setInterval(int milliseconds) { milliseconds_ = milliseconds; }
    void setClock(TimerClock *clock);

    void restart();
    void invalidate();
    // Scheduled and not yet fired or invalidated.
    bool isValid() const { return pending_ && pending_->isPending(); }

private:
    TimerClock *clock_ = &TimerClock::system();
    int milliseconds_;
    std::function<void()> fire_;
    std::unique_ptr<ScheduledCall> pending_;
};
