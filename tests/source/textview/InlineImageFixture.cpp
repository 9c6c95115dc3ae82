/*
 * Writes plain-colour picture files, swaps a view's Markdown references for inline images, and
 * waits for pictures being loaded. The view must hold its text before the swap, which looks the
 * references up there. The wait covers only loads already queued.
 */
#include "InlineImageFixture.h"

#include "textview/ImageAttachment.h"
#include "textview/ImageManager.h"
#include "textview/TextView.h"

#include <QCoreApplication>
#include <QImage>
#include <QTextCursor>
#include <QThreadPool>

namespace InlineImageFixture {

bool savePicture(const QString &path, QSize size, const QColor &colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture.save(path);
}

bool loadImages(TextView &view, const QStringList &paths)
{
    const QString text = view.text();
    for (const QString &path : paths) {
        // Read anew for each path: a reference put in shrinks to a single character, so positions
        // found earlier no longer fit.
        const QString layout = view.layoutText();
        const qsizetype at = layout.indexOf(QStringLiteral("](") + path);
        const qsizetype start = layout.lastIndexOf(QStringLiteral("!["), at);
        const qsizetype end = layout.indexOf(QLatin1Char(')'), at) + 1;
        const std::optional<QUrl> url = view.imageURLFor(path);
        if (at < 0 || start < 0 || !url)
            return false;
        QTextCursor cursor(view.document());
        cursor.setPosition(int(start));
        cursor.setPosition(int(end), QTextCursor::KeepAnchor);
        ImageAttachment{layout.mid(start, end - start), *url}.insert(cursor);
    }
    return view.text() == text;
}

bool finishImageLoads(int timeout)
{
    // A local picture is read and scaled on the loader's queue, then handed
    // over by a posted call.
    if (!ImageManager::shared()->loaderQueue()->waitForDone(timeout))
        return false;
    // Only after the wait, or calls the workers had yet to post would be missed.
    QCoreApplication::sendPostedEvents();
    return true;
}

} // namespace InlineImageFixture
