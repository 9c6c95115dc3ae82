#pragma once

#include "platform/Error.h"

#include <QMutex>
#include <QObject>

#include <functional>
#include <map>
#include <optional>
#include <set>

// Failures to write the files the app keeps for itself: recovery copies,
// versions and the journal of in-place writes in its data folder, the
// settings with the record of its windows.
// Documents may still save when these fail, but what the files protect is
// gone (typing a killed app did not save, earlier versions, documents that
// can only be written where they are, the windows of the last run), and the
// user is told once, in a window, until the next write of each kind that
// failed succeeds (the disk has room again, the folder takes writes again);
// a failure after that is told again. A write of one kind that succeeds
// while others fail has the others written again (their mends): the disk
// that was full may have room for all of them now.
class AppDataProblems : public QObject {
    Q_OBJECT

public:
    // The kinds of files, each mended by a write of its own kind.
    enum class Kind { recoveryCopies, versions, settings, writeJournal };
    Q_ENUM(Kind)

    static AppDataProblems &shared();

    // From any thread: a file of that kind could not be written.
    static void report(Kind kind, const Error &error);
    // The outcome of a write of that kind: the error, when there is one, is
    // reported; none tells that such a write succeeded. Gives it back.
    static OptionalError reported(Kind kind, OptionalError error);
    // A new run of the app: nothing told yet.
    void reset();
    // The first failure since every kind was last well, when no window took
    // it yet; once taken it is not given again.
    std::optional<Error> takeFirstProblem();
    // Some kind of file cannot be written now.
    bool hasProblem();
    // The kinds that cannot be written now, each with its first failure
    // since it was last well.
    std::map<Kind, Error> problems();
    // Whether the last write of the kind this run went through, and no full
    // or read-only disk refused a file of another kind since.
    bool isWorking(Kind kind);
    // How files of the kind are written again (off the GUI thread) once a
    // write of another kind succeeded; its outcome counts as the kind's.
    void setMend(Kind kind, std::function<OptionalError()> mend);
    // Has every kind that fails written again now (off the GUI thread),
    // unless that runs already: room may have come back on the disk while
    // nothing wrote.
    void writeFailingAgain();
    // While a window tells of failures, it has them written again this
    // often, until none is left.
    static constexpr int writeAgainMilliseconds = 2000;

signals:
    // The first failure since every kind was last well, on the GUI thread.
    void problemFound();
    // The kinds that fail changed (one more, or one fewer), or a kind was
    // written for the first time this run, on the GUI thread.
    void problemsChanged();
    // Every kind that failed was written since, on the GUI thread.
    void problemsMended();
    // A kind that failed was written since, on the GUI thread: what could
    // not be kept for want of it may be kept now.
    void writtenAgain(AppDataProblems::Kind kind);

private:
    AppDataProblems() = default;

    QMutex mutex_;
    std::optional<Error> first_;
    bool taken_ = false;
    std::map<Kind, Error> failing_;
    std::set<Kind> working_;
    std::map<Kind, std::function<OptionalError()>> mends_;
    bool mending_ = false;
};
