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

void AppDataProblems::report(const Error &error)
{
    AppDataProblems &problems = shared();
    {
        QMutexLocker locker(&problems.mutex_);
        if (problems.first_)
            return;
        problems.first_ = error;
    }
    QMetaObject::invokeMethod(
        &problems, [&problems] { emit problems.problemFound(); }, Qt::QueuedConnection);
}

OptionalError AppDataProblems::reported(OptionalError error)
{
    if (error)
        report(*error);
    return error;
}

void AppDataProblems::reset()
{
    QMutexLocker locker(&mutex_);
    first_.reset();
    taken_ = false;
}

std::optional<Error> AppDataProblems::takeFirstProblem()
{
    QMutexLocker locker(&mutex_);
    if (!first_ || taken_)
        return std::nullopt;
    taken_ = true;
    return first_;
}
