#pragma once

#include <functional>
#include <memory>

class QObject;

// A pending one-shot call of a TimerClock.
class ScheduledCall {
public:
    virtual ~ScheduledCall() = default;
    virtual void cancel() = 0;
    virtual bool isPending() const = 0;
};

// Runs one-shot calls after a delay. The app's timers take their clock from
// here, so a test can drive time by hand instead of waiting for it.
class TimerClock {
public:
    virtual ~TimerClock() = default;
    // Calls `fire` once, on the GUI thread, after the delay, unless the call
    // is cancelled or the returned handle is dropped first.
    virtual std::unique_ptr<ScheduledCall> schedule(int milliseconds, std::function<void()> fire) = 0;
    // Calls `fire` once, on the GUI thread, after the delay, unless
    // `context` is gone by then: a call nobody keeps a handle of, which
    // outlives whoever asked for it.
    virtual void post(int milliseconds, const QObject *context, std::function<void()> fire) = 0;

    // Qt's timers on the GUI thread's event loop.
    static TimerClock &system();
};
