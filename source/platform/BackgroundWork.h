#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <memory>
#include <utility>

// Runs work on the shared thread pool and hands its result to the completion
// on the GUI thread (the application's thread), never before runInBackground
// has returned. The work must not touch objects that the GUI thread uses; the
// completion guards its objects itself (QPointer), since they may be gone by
// the time it runs.
template <typename Work, typename Completion> void runInBackground(Work work, Completion completion, int priority = 0)
{
    auto job = std::make_shared<std::pair<Work, Completion>>(std::move(work), std::move(completion));
    QThreadPool::globalInstance()->start(
        [job]() mutable {
            auto result = std::make_shared<decltype(job->first())>(job->first());
            // The job moves into the posted call, so its captures end on the
            // GUI thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [job = std::move(job), result] { job->second(std::move(*result)); },
                Qt::QueuedConnection);
        },
        priority);
}
