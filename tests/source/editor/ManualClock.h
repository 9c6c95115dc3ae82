#pragma once

#include "editor/EditorTimers.h"

#include <algorithm>
#include <vector>

// A clock that stands still until the test moves it: advance() fires, in
// order, every call that falls due on the way.
class ManualClock : public TimerClock {
public:
    std::unique_ptr<ScheduledCall> schedule(int milliseconds, std::function<void()> fire) override
    {
        auto call = std::make_unique<Call>(*this, now_ + milliseconds, std::move(fire));
        calls_.push_back(call.get());
        return call;
    }

    qint64 now() const { return now_; }

    void advance(qint64 milliseconds)
    {
        const qint64 target = now_ + milliseconds;
        for (;;) {
            Call *next = nullptr;
            for (Call *call : calls_)
                if (call->pending && call->due <= target && (!next || call->due < next->due))
                    next = call;
            if (!next)
                break;
            now_ = next->due;
            next->pending = false;
            // The call may drop or restart timers, this one included.
            std::function<void()> fire = next->fire;
            fire();
        }
        now_ = target;
    }

private:
    struct Call : ScheduledCall {
        Call(ManualClock &clock, qint64 due, std::function<void()> fire)
            : clock(clock), due(due), fire(std::move(fire))
        {
        }
        ~Call() override { std::erase(clock.calls_, this); }
        void cancel() override { pending = false; }
        bool isPending() const override { return pending; }

        ManualClock &clock;
        qint64 due;
        std::function<void()> fire;
        bool pending = true;
    };

    std::vector<Call *> calls_;
    qint64 now_ = 0;
};
