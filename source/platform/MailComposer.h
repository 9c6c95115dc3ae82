#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The desktop's mail program in place of a mail composer: a message file is
// handed to it to open as a draft. Linux has no mail composer to embed; the
// desktop names the program that opens message files and the one that
// writes mail for "mailto" links.
class MailComposer {
public:
    // Who takes a message.
    enum class Program { none, messageFiles, mailtoLinks };

    virtual ~MailComposer() = default;

    // Asks the desktop for its mail program, off the GUI thread; the answer
    // comes on the GUI thread while the context lives.
    virtual void findMailProgram(QObject *context, std::function<void(Program)> answer);
    // Hands the message file to the program: opened by the program for
    // message files, or attached to a new mail of the "mailto" program.
    // False when it could not be started.
    virtual bool compose(Program program, const QString &messageFile, const QString &subject);

    // The desktop's.
    static MailComposer &shared();
};
