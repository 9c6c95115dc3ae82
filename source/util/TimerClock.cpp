/*
 * Backs the clock interface with single-shot QTimers on Qt's event loop. A handle from schedule
 * controls its timer and stops it when destroyed, while post gives no handle and ties the call to
 * the life of its context object.
 */
#include "util/TimerClock.h"

#include <QObject>
#include <QTimer>

namespace {

class QtScheduledCall : public ScheduledCall {
public:
    QtScheduledCall(int milliseconds, std::function<void()> fire) : timer_(new QTimer)
    {
        timer_->setSingleShot(true);
        // The timer is also the connection's context, so the connection and the callable stored in
        // it go when the timer is deleted.
        QObject::connect(timer_, &QTimer::timeout, timer_, std::move(fire));
        timer_->start(milliseconds);
    }
    // The call may drop its own handle while the timer emits: the timer
    // goes once the emission is over.
    ~QtScheduledCall() override
    {
        timer_->stop();
        timer_->deleteLater();
    }
    void cancel() override { timer_->stop(); }
    bool isPending() const override { return timer_->isActive(); }

private:
    QTimer *timer_;
};

class QtClock : public TimerClock {
public:
    std::unique_ptr<ScheduledCall> schedule(int milliseconds, std::function<void()> fire) override
    {
        return std::make_unique<QtScheduledCall>(milliseconds, std::move(fire));
    }
    void post(int milliseconds, const QObject *context, std::function<void()> fire) override
    {
        QTimer::singleShot(milliseconds, context, std::move(fire));
    }
};

} // namespace

TimerClock &TimerClock::system()
{
    static QtClock clock;
    return clock;
}
