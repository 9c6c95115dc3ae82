#pragma once

#include "platform/Error.h"

#include <QMutex>
#include <QObject>

#include <optional>

// Failures to write the files the app keeps for itself: recovery copies and
// versions in its data folder, the settings with the record of its windows.
// Documents may still save when these fail, but what the files protect is
// gone (typing a killed app did not save, earlier versions, the windows of
// the last run), and the user is told once per run, in a window.
class AppDataProblems : public QObject {
    Q_OBJECT

public:
    static AppDataProblems &shared();

    // From any thread: a file the app keeps could not be written.
    static void report(const Error &error);
    // Reports the error, when there is one, and gives it back.
    static OptionalError reported(OptionalError error);
    // A new run of the app: nothing told yet.
    void reset();
    // The first failure of the run, when no window took it yet; once taken
    // it is not given again.
    std::optional<Error> takeFirstProblem();

signals:
    // The run's first failure, on the GUI thread.
    void problemFound();

private:
    AppDataProblems() = default;

    QMutex mutex_;
    std::optional<Error> first_;
    bool taken_ = false;
};
