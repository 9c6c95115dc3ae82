#pragma once

#include <QObject>

class QSocketNotifier;

// The end of the desktop session as a program sees it: the signals with
// which a logout or a shutdown ends a program (SIGTERM) or its terminal
// goes away (SIGHUP). Instead of ending the process at once, each arrives
// as `requested` on the GUI thread, where the app can save and quit as its
// Quit command does. The handler itself only writes the signal's number to
// a pipe (the one thing safe to do in a handler). One object per process;
// its end gives the signals back their default action.
class SessionEnd : public QObject {
    Q_OBJECT

public:
    // Catches the signals from now on, before the object that hears them
    // can exist (first thing in main, before the application object): a
    // signal that comes meanwhile waits in the pipe and reaches the object
    // once the event loop runs. The object catches them itself when this
    // was not called.
    static void catchSignals();

    explicit SessionEnd(QObject *parent = nullptr);
    ~SessionEnd() override;

    // Whether the signals are caught (the pipe could be made).
    bool isActive() const { return notifier_ != nullptr; }

signals:
    void requested(int signalNumber);

private:
    void readSignals();

    QSocketNotifier *notifier_ = nullptr;
};
