/*
 * Asks xdg-mime which programs the desktop has for mail, and hands a message file to one of them.
 * The two steps are joined only by the Program value: findMailProgram answers with it and the
 * caller passes it to compose, since nothing is stored here. The query can block for seconds, so
 * it runs in the background.
 */
#include "platform/MailComposer.h"

#include "platform/BackgroundWork.h"

#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// The desktop file the desktop opens the type with; empty when none.
QString defaultHandler(const char *type)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        return {};
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QLatin1String(type)});
    // A query that cannot start or takes longer than five seconds counts as no handler.
    if (!query.waitForFinished(5000))
        return {};
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

} // namespace

MailComposer &MailComposer::shared()
{
    static MailComposer composer;
    return composer;
}

void MailComposer::findMailProgram(QObject *context, std::function<void(Program)> answer)
{
    // Tested just before the answer is given; with a null context the answer is never called.
    QPointer<QObject> guard(context);
    runInBackground(
        [] {
            if (!defaultHandler("message/rfc822").isEmpty())
                return Program::messageFiles;
            if (!defaultHandler("x-scheme-handler/mailto").isEmpty()
                && !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty())
                return Program::mailtoLinks;
            return Program::none;
        },
        [guard, answer = std::move(answer)](Program program) {
            if (guard)
                answer(program);
        });
}

bool MailComposer::compose(Program program, const QString &messageFile, const QString &subject)
{
    switch (program) {
    case Program::messageFiles:
        return QDesktopServices::openUrl(QUrl::fromLocalFile(messageFile));
    case Program::mailtoLinks:
        // True tells only that xdg-email started, not that a mail was made.
        return QProcess::startDetached(
            QStringLiteral("xdg-email"),
            {QStringLiteral("--utf8"), QStringLiteral("--subject"), subject, QStringLiteral("--attach"), messageFile});
    case Program::none:
        break;
    }
    return false;
}
