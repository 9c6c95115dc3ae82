#include "platform/AppDataProblems.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

AppDataProblems &AppDataProblems::shared()
{
    static AppDataProblems *problems = [] {
        auto *made = new AppDataProblems;
        // Its signal reaches the windows, whichever thread asked first.
        if (QCoreApplication *application = QCoreApplication::instance())
            made->moveToThread(application->thread());
        return made;
    }();
    return *problems;
}

void AppDataProblems::report(Kind kind, const Error &error)
{
    AppDataProblems &problems = shared();
    {
        QMutexLocker locker(&problems.mutex_);
        problems.failing_.insert(kind);
        if (problems.first_)
            return;
        problems.first_ = error;
        problems.taken_ = false;
    }
    QMetaObject::invokeMethod(
        &problems, [&problems] { emit problems.problemFound(); }, Qt::QueuedConnection);
}

OptionalError AppDataProblems::reported(Kind kind, OptionalError error)
{
    if (error) {
        report(kind, *error);
        return error;
    }
    AppDataProblems &problems = shared();
    {
        QMutexLocker locker(&problems.mutex_);
        if (problems.failing_.erase(kind) == 0 || !problems.failing_.empty())
            return error;
        problems.first_.reset();
        problems.taken_ = false;
    }
    QMetaObject::invokeMethod(
        &problems, [&problems] { emit problems.problemsMended(); }, Qt::QueuedConnection);
    return error;
}

void AppDataProblems::reset()
{
    QMutexLocker locker(&mutex_);
    first_.reset();
    taken_ = false;
    failing_.clear();
}

std::optional<Error> AppDataProblems::takeFirstProblem()
{
    QMutexLocker locker(&mutex_);
    if (!first_ || taken_)
        return std::nullopt;
    taken_ = true;
    return first_;
}

bool AppDataProblems::hasProblem()
{
    QMutexLocker locker(&mutex_);
    return !failing_.empty();
}
