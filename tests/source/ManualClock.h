/*
 * Time for tests that moves only through advance(). schedule() hands the caller an owning handle
 * and keeps a bare pointer to it in calls_, which the handle's destructor takes out again; post()
 * keeps the handle itself in posted_, so that call needs no owner. Clock and handles may go in
 * either order, as each end clears its link to the other.
 */
#pragma once

#include "util/TimerClock.h"

#include <QPointer>

#include <algorithm>
#include <vector>

// A clock that stands still until the test moves it: advance() fires, in
// order, every call that falls due on the way.
class ManualClock : public TimerClock {
public:
    ManualClock() = default;
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;
    // A handle kept longer than the clock never fires.
    ~ManualClock() override
    {
        // The handles in posted_ are destroyed after this body, and with a null clock they no
        // longer reach into calls_.
        for (Call *call : calls_)
            call->clock = nullptr;
    }

    std::unique_ptr<ScheduledCall> schedule(int milliseconds, std::function<void()> fire) override
    {
        auto call = std::make_unique<Call>(*this, now_ + milliseconds, std::move(fire));
        calls_.push_back(call.get());
        return call;
    }

    void post(int milliseconds, const QObject *context, std::function<void()> fire) override
    {
        posted_.push_back(schedule(milliseconds, [context = QPointer<const QObject>(context), fire = std::move(fire)] {
            if (context)
                fire();
        }));
    }

    qint64 now() const { return now_; }

    void advance(qint64 milliseconds)
    {
        const qint64 target = now_ + milliseconds;
        for (;;) {
            Call *next = nullptr;
            // Only a strictly earlier call replaces the one found, so calls due together fire in
            // the order scheduled: of calls due at 10, 5 and 5, the second goes first, then the
            // third.
            for (Call *call : calls_)
                if (call->pending && call->due <= target && (!next || call->due < next->due))
                    next = call;
            if (!next)
                break;
            // Time stops at each due moment, so a call that schedules another counts from there:
            // at 5, a further 5 still fires within advance(10).
            now_ = next->due;
            next->pending = false;
            // The call may drop or restart timers, this one included.
            std::function<void()> fire = next->fire;
            fire();
        }
        now_ = target;
        std::erase_if(posted_, [](const std::unique_ptr<ScheduledCall> &call) { return !call->isPending(); });
    }

private:
    struct Call : ScheduledCall {
        Call(ManualClock &clock, qint64 due, std::function<void()> fire)
            : clock(&clock),
              due(due),
              fire(std::move(fire))
        {
        }
        ~Call() override
        {
            if (clock)
                std::erase(clock->calls_, this);
        }
        void cancel() override { pending = false; }
        bool isPending() const override { return pending && clock; }

        ManualClock *clock;
        qint64 due;
        std::function<void()> fire;
        bool pending = true;
    };

    std::vector<Call *> calls_;
    std::vector<std::unique_ptr<ScheduledCall>> posted_;
    qint64 now_ = 0;
};
