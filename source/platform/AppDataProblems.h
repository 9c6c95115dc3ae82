#pragma once

#include "platform/Error.h"

#include <QMutex>
#include <QObject>

#include <optional>
#include <set>

// Failures to write the files the app keeps for itself: recovery copies,
// versions and the journal of in-place writes in its data folder, the
// settings with the record of its windows.
// Documents may still save when these fail, but what the files protect is
// gone (typing a killed app did not save, earlier versions, the windows of
// the last run), and the user is told once, in a window, until the next
// write of each kind that failed succeeds (the disk has room again, the
// folder takes writes again); a failure after that is told again.
class AppDataProblems : public QObject {
    Q_OBJECT

public:
    // The kinds of files, each mended by a write of its own kind.
    enum class Kind { recoveryCopies, versions, settings, writeJournal };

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

signals:
    // The first failure since every kind was last well, on the GUI thread.
    void problemFound();
    // Every kind that failed was written since, on the GUI thread.
    void problemsMended();

private:
    AppDataProblems() = default;

    QMutex mutex_;
    std::optional<Error> first_;
    bool taken_ = false;
    std::set<Kind> failing_;
};
