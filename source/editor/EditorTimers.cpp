#include "editor/EditorTimers.h"

OneShotTimer::OneShotTimer(int milliseconds, std::function<void()> fire)
    : milliseconds_(milliseconds),
      fire_(std::move(fire))
{
}

void OneShotTimer::setClock(TimerClock *clock)
{
    invalidate();
    clock_ = clock ? clock : &TimerClock::system();
}

void OneShotTimer::restart()
{
    invalidate();
    // The call may destroy this timer's owner: it runs from a copy.
    pending_ = clock_->schedule(milliseconds_, [fire = fire_] { fire(); });
}

void OneShotTimer::invalidate()
{
    if (pending_)
        pending_->cancel();
    pending_.reset();
}
