#pragma once

#include "util/TimerClock.h"

#include <functional>
#include <memory>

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
