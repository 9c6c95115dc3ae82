#include "platform/AppDataProblems.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>

#include <cerrno>
#include <vector>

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

namespace {

// A full or read-only disk refuses every kind of file kept on it.
bool refusesEveryFile(const Error &error)
{
    if (error.domain == QLatin1String(ErrorDomain::posix))
        return error.code == ENOSPC || error.code == EDQUOT || error.code == EROFS;
    return error.domain == QLatin1String(ErrorDomain::cocoa)
        && (error.code == FileErrorCode::writeOutOfSpace || error.code == FileErrorCode::writeVolumeReadOnly);
}

} // namespace

void AppDataProblems::report(Kind kind, const Error &error)
{
    AppDataProblems &problems = shared();
    bool first = false;
    bool changed = false;
    {
        QMutexLocker locker(&problems.mutex_);
        // The other kinds share the disk: none is known to be kept until it
        // is written again.
        if (refusesEveryFile(error))
            problems.working_.clear();
        problems.working_.erase(kind);
        changed = problems.failing_.emplace(kind, error).second;
        if (!problems.first_) {
            problems.first_ = error;
            problems.taken_ = false;
            first = true;
        }
    }
    if (changed)
        QMetaObject::invokeMethod(
            &problems, [&problems] { emit problems.problemsChanged(); }, Qt::QueuedConnection);
    if (first)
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
    bool wasFailing = false;
    bool firstWorking = false;
    bool mended = false;
    bool othersFailing = false;
    {
        QMutexLocker locker(&problems.mutex_);
        wasFailing = problems.failing_.erase(kind) > 0;
        // Known to work from now on: what the window says is still kept.
        firstWorking = problems.working_.insert(kind).second;
        othersFailing = !problems.failing_.empty();
        if (wasFailing && !othersFailing) {
            problems.first_.reset();
            problems.taken_ = false;
            mended = true;
        }
    }
    if (wasFailing || (firstWorking && othersFailing))
        QMetaObject::invokeMethod(
            &problems, [&problems] { emit problems.problemsChanged(); }, Qt::QueuedConnection);
    if (mended)
        QMetaObject::invokeMethod(
            &problems, [&problems] { emit problems.problemsMended(); }, Qt::QueuedConnection);
    if (wasFailing)
        QMetaObject::invokeMethod(
            &problems, [&problems, kind] { emit problems.writtenAgain(kind); }, Qt::QueuedConnection);
    // A write went through: what failed may go through now as well.
    if (othersFailing)
        problems.writeFailingAgain();
    return error;
}

void AppDataProblems::writeFailingAgain()
{
    // The app is ending (the settings' last write comes as their store goes,
    // after the application): its thread pool is gone or going, and nothing
    // is left to keep.
    if (QCoreApplication::closingDown())
        return;
    std::vector<std::pair<Kind, std::function<OptionalError()>>> mends;
    {
        QMutexLocker locker(&mutex_);
        if (mending_)
            return;
        for (const auto &[kind, error] : failing_)
            if (const auto mend = mends_.find(kind); mend != mends_.end() && mend->second)
                mends.emplace_back(kind, mend->second);
        if (mends.empty())
            return;
        mending_ = true;
    }
    QThreadPool::globalInstance()->start([this, mends] {
        for (const auto &[kind, mend] : mends)
            reported(kind, mend());
        QMutexLocker locker(&mutex_);
        mending_ = false;
    });
}

void AppDataProblems::reset()
{
    QMutexLocker locker(&mutex_);
    first_.reset();
    taken_ = false;
    failing_.clear();
    working_.clear();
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

std::map<AppDataProblems::Kind, Error> AppDataProblems::problems()
{
    QMutexLocker locker(&mutex_);
    return failing_;
}

bool AppDataProblems::isWorking(Kind kind)
{
    QMutexLocker locker(&mutex_);
    return working_.count(kind) > 0;
}

void AppDataProblems::setMend(Kind kind, std::function<OptionalError()> mend)
{
    QMutexLocker locker(&mutex_);
    mends_[kind] = std::move(mend);
}
