/*
 * Tests inline images in a live text view, from the Markdown reference through loading and drawing
 * to clicks and drags. Each test sets a text, turns its references into inline images and
 * repaints; the painting starts the loads, whose end the renderer reports by a signal. Most checks
 * therefore connect a spy first, repaint, and then wait for the count. Two texts are compared
 * throughout: the layout text, where an image is one character and positions are counted, and the
 * Markdown text, where it is a full reference.
 */
#include "InlineImageFixture.h"
#include "TestSupport.h"

#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "textview/ImageAttachment.h"
#include "textview/ImageManager.h"
#include "textview/InlineImageRenderer.h"
#include "textview/LayoutManager.h"
#include "textview/MarkdownHighlighter.h"
#include "textview/TextView.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <memory>

using namespace InlineImageFixture;

namespace {

void setPreference(const char *key, const QVariant &value)
{
    UserDefaults::standard().setObject(QString::fromLatin1(key), value);
}

// How many pixels of the viewport are (nearly) the colour.
int pixelsOf(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Each channel may differ by up to 7, which allows for scaling. For the red of 220,
            // 30, 30 that takes in 213 to 227 and twice 23 to 37.
            if (std::abs(pixel.red() - colour.red()) < 8 && std::abs(pixel.green() - colour.green()) < 8
                && std::abs(pixel.blue() - colour.blue()) < 8)
                ++count;
        }
    return count;
}

QPoint centreOf(const QRectF &documentRect, TextView &view)
{
    // Document coordinates become viewport coordinates by taking off the vertical scroll: a centre
    // at y 600 with the bar at 200 is at y 400 in the viewport. Horizontal scrolling is not taken
    // into account.
    return (documentRect.center() - QPointF(0, view.verticalScrollBar()->value())).toPoint();
}

// Drags the data over the view to the point and drops it there, as the
// user does; the drop's action, or none when the view refused it.
std::optional<Qt::DropAction> dropAt(TextView &view, const QMimeData *data, QPoint point)
{
    // Both actions are offered, so the one that comes back is the view's choice: a move for its
    // own drag, a copy for other data.
    const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
    QDragEnterEvent enter(point, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &enter);
    QDragMoveEvent move(point, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    QDropEvent drop(point, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &drop);
    // Asked first, because an event carries a proposed action even when nobody accepted it.
    if (!drop.isAccepted())
        return std::nullopt;
    return drop.dropAction();
}

} // namespace

// Every test gets its own preferences, folder and view, so none depends on the images or loads of
// another.
class InlineImagesTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The preference store comes first and the view last, so the view is built with the font
        // size and the image setting already in place.
        preferences = std::make_unique<TemporaryPreferenceStore>();
        setPreference(kTextFontSizePrefKey, 16);
        setPreference(kDisplayInlineImagesPrefKey, true);
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(folder->filePath(QStringLiteral("pics"))));
        QVERIFY(savePicture(folder->filePath(QStringLiteral("pics/red.png")), QSize(400, 200), QColor(220, 30, 30)));
        QVERIFY(
            savePicture(folder->filePath(QStringLiteral("pics/blue square.png")), QSize(60, 60), QColor(30, 60, 220)));
        // The file exists and can be read but holds no picture, so the load fails at decoding and
        // not for want of a file.
        QFile notAnImage(folder->filePath(QStringLiteral("pics/broken.png")));
        QVERIFY(notAnImage.open(QIODevice::WriteOnly));
        notAnImage.write("not a picture at all");
        // Closed so that the buffered bytes are in the file before a load reads it.
        notAnImage.close();
        view = std::make_unique<TextView>();
        view->setDocumentURL(QUrl::fromLocalFile(folder->filePath(QStringLiteral("Notes.md"))));
        view->resize(700, 500);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    void cleanup()
    {
        // The view goes before the folder and the preferences it uses, the reverse of init.
        view.reset();
        folder.reset();
        preferences.reset();
    }

    // Two images in one paragraph are drawn in the text column, each on a
    // line of the image height, centred, while the text stays Markdown.
    void imagesAreDrawnInTheColumn()
    {
        const QString original = QStringLiteral(
            "# Pictures\n\nBefore ![Red](pics/red.png) between ![Blue](pics/blue%20square.png width=40) after.\n");
        view->setText(original);
        // Paths are given as the Markdown spells them, with %20, while the file on disk has a
        // plain space in its name.
        QVERIFY(loadImages(*view, {QStringLiteral("pics/red.png"), QStringLiteral("pics/blue%20square.png")}));
        QCOMPARE(view->layoutText().count(QChar::ObjectReplacementCharacter), 2);
        QCOMPARE(view->text(), original);

        InlineImageRenderer *renderer = view->imageRenderer();
        QSignalSpy loads(renderer, &InlineImageRenderer::loadFinished);
        // Unlike update, repaint paints before it returns, so the loads are under way when the
        // wait begins.
        view->viewport()->repaint();
        QTRY_COMPARE(loads.count(), 2);
        const QUrl red = *view->imageURLFor(QStringLiteral("pics/red.png"));
        QCOMPARE(renderer->stateOf(red), InlineImageRenderer::State::loaded);
        // Fitted to the image height, never enlarged.
        const qreal height = view->imageHeight();
        // The 400 by 200 picture keeps its ratio, its width rounded up: an image height of 150
        // gives 300 by 150.
        QCOMPARE(renderer->pictureOf(red).size(), QSize(qRound(std::ceil(400 * height / 200)), qRound(height)));

        const int first = int(view->layoutText().indexOf(QChar::ObjectReplacementCharacter));
        const QRectF bounds = view->layoutManager()->inlineObjectRect(first);
        QCOMPARE(bounds.height(), height);
        // The object takes the whole width of the line, however narrow its picture, which leaves
        // room to centre it.
        QCOMPARE(bounds.width(), view->layoutManager()->availableLineWidth(view->document()->findBlock(first)));
        QCOMPARE(view->layoutManager()->lineRectForPosition(first).height(), bounds.height() + view->lineSpacing());

        const QImage shown = view->viewport()->grab().toImage();
        QVERIFY(pixelsOf(shown, QColor(220, 30, 30)) > 0.9 * renderer->pictureOf(red).width() * height);
        // The blue picture is smaller than the image height and keeps its own 60 by 60 pixels.
        // More than 3240 of the 3600 must show; drawn 40 wide, as its reference says, it would
        // cover only 1600.
        QVERIFY(pixelsOf(shown, QColor(30, 60, 220)) > 0.9 * 60 * 60);
        // Centred on the column.
        const QPoint centre = centreOf(bounds, *view);
        QCOMPARE(shown.pixelColor(centre).red(), 220);
        QCOMPARE(view->imageAt(centre), first);
        // One image height above the centre is half an image height above the object's top, so no
        // image may be found there.
        QVERIFY(!view->imageAt(QPoint(centre.x(), centre.y() - int(height))));
    }

    // A load that fails shows the error placeholder and keeps its error; it
    // is not tried again until the image is reloaded.
    void failedLoadsAreReportedOnce()
    {
        view->setText(QStringLiteral("![x](pics/broken.png)\n"));
        QTextCursor cursor(view->document());
        cursor.setPosition(0);
        // The reference is 21 characters long and starts at 0, so the selection covers it without
        // the line end.
        cursor.setPosition(21, QTextCursor::KeepAnchor);
        const QUrl broken = QUrl::fromLocalFile(folder->filePath(QStringLiteral("pics/broken.png")));
        ImageAttachment{QStringLiteral("![x](pics/broken.png)"), broken}.insert(cursor);
        InlineImageRenderer *renderer = view->imageRenderer();
        QSignalSpy loads(renderer, &InlineImageRenderer::loadFinished);
        view->viewport()->repaint();
        // The signal is sent for a load that fails too, with the error as its second argument.
        QTRY_COMPARE(loads.count(), 1);
        QCOMPARE(renderer->stateOf(broken), InlineImageRenderer::State::failed);
        QVERIFY(renderer->errorOf(broken));
        QVERIFY(loads.first().at(1).value<OptionalError>());
        // Drawn again and again, it starts no other load.
        for (int i = 0; i < 5; ++i) {
            view->viewport()->repaint();
            QCOMPARE(renderer->stateOf(broken), InlineImageRenderer::State::failed);
            // Lets a load started by mistake finish within the loop, so that it would show in the
            // count below.
            QVERIFY(finishImageLoads());
        }
        QCOMPARE(loads.count(), 1);
        QCOMPARE(ImageAttachment::at(view->document(), 0)->url, broken);
        // Forgets the failure, so the next paint tries once more. The file is still broken; the
        // second signal only proves the new attempt.
        renderer->reload(broken);
        view->viewport()->repaint();
        QTRY_COMPARE(loads.count(), 2);
    }

    // A view that grows loads a picture made for its new size, once.
    void grownViewsLoadLargerPictures()
    {
        // Made narrow before the text is set, so that the first picture is made for a column
        // narrower than its 400 pixels.
        view->resize(300, 500);
        view->setText(QStringLiteral("![Red](pics/red.png)\n"));
        QVERIFY(loadImages(*view, {QStringLiteral("pics/red.png")}));
        const QUrl red = *view->imageURLFor(QStringLiteral("pics/red.png"));
        QSignalSpy loads(view->imageRenderer(), &InlineImageRenderer::loadFinished);
        view->viewport()->repaint();
        QTRY_COMPARE(loads.count(), 1);
        // Kept as a number, because the renderer's picture is replaced by the larger one later.
        const int narrow = view->imageRenderer()->pictureOf(red).width();
        QVERIFY(narrow <= view->layoutManager()->textWidth());
        view->resize(900, 500);
        view->viewport()->repaint();
        QTRY_COMPARE(loads.count(), 2);
        QVERIFY(view->imageRenderer()->pictureOf(red).width() > narrow);
        view->viewport()->repaint();
        // The count is already 2, so a QTRY check would pass at once. Emptying the queue first
        // gives an unwanted third load time to appear.
        QVERIFY(finishImageLoads());
        QCOMPARE(loads.count(), 2);
    }

    // A click on an image reports it; one on the text beside it does not.
    void clicksOnImages()
    {
        view->setText(QStringLiteral("Text\n![Red](pics/red.png)\nMore text\n"));
        QVERIFY(loadImages(*view, {QStringLiteral("pics/red.png")}));
        QSignalSpy clicks(view.get(), &TextView::inlineImageClicked);
        // "Text" and its line end take positions 0 to 4, so the image is at 5, which is also what
        // the click must report.
        const QRectF bounds = view->layoutManager()->inlineObjectRect(5);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOf(bounds, *view));
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.first().first().toInt(), 5);
        // Near the image's left edge but only 5 pixels from the top of the view, on the line of
        // "Text".
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(int(bounds.left()) + 2, 5));
        QCOMPARE(clicks.count(), 1);
    }

    // An image dragged within the text moves there in one step, which undo
    // takes back and redo makes again; the drag shows the picture and
    // carries the reference.
    void draggedImagesMove()
    {
        const QString original = QStringLiteral("Start ![Red](pics/red.png) middle\nEnd line\n");
        view->setText(original);
        QVERIFY(loadImages(*view, {QStringLiteral("pics/red.png")}));
        QSignalSpy loads(view->imageRenderer(), &InlineImageRenderer::loadFinished);
        view->viewport()->repaint();
        // The picture has to be loaded before the drag is made, as the drag's pixmap is checked
        // for its colour.
        QTRY_COMPARE(loads.count(), 1);

        // "Start " is six characters, so the image is the single character at 6, yet the data
        // carries its whole reference.
        QDrag *drag = view->makeDrag(TextRange{6, 1});
        QCOMPARE(drag->mimeData()->text(), QStringLiteral("![Red](pics/red.png)"));
        QCOMPARE(drag->pixmap().toImage().pixelColor(drag->pixmap().width() / 2, drag->pixmap().height() / 2),
                 QColor(220, 30, 30));
        // Dropped at the end of "End line".
        const int target = int(view->layoutText().indexOf(QStringLiteral("End line")) + 8);
        QTextCursor at(view->document());
        at.setPosition(target);
        QCOMPARE(dropAt(*view, drag->mimeData(), view->cursorRect(at).center() + QPoint(1, 0)), Qt::MoveAction);
        const QString moved = QStringLiteral("Start  middle\nEnd line![Red](pics/red.png)\n");
        QCOMPARE(view->text(), moved);
        QVERIFY(ImageAttachment::at(view->document(), target - 1));
        // The drag is never run, so the test deletes it, and only after the drop, because the mime
        // data belongs to it.
        delete drag;

        view->undo();
        QCOMPARE(view->text(), original);
        QVERIFY(ImageAttachment::at(view->document(), 6));
        view->redo();
        QCOMPARE(view->text(), moved);
        // Back to the original text, so that the positions of the next drag hold again.
        view->undo();

        // Text with an image, dragged backwards, moves the same way.
        drag = view->makeDrag(TextRange{6, 8});
        // The range of 8 is the image and the seven characters of " middle". Its pixmap shows text
        // as well, and must stay within 400 in height and the container in width.
        QVERIFY(!drag->pixmap().isNull());
        QVERIFY(drag->pixmap().deviceIndependentSize().height() <= 400);
        QVERIFY(drag->pixmap().deviceIndependentSize().width() <= view->containerWidth());
        QCOMPARE(drag->mimeData()->text(), QStringLiteral("![Red](pics/red.png) middle"));
        // At the left edge of the first line, which is position 0, ahead of the dragged range. The
        // space after "Start" was not dragged and stays behind.
        QCOMPARE(
            dropAt(*view, drag->mimeData(), QPoint(2, view->cursorRect(QTextCursor(view->document())).center().y())),
            Qt::MoveAction);
        QCOMPARE(view->text(), QStringLiteral("![Red](pics/red.png) middleStart \nEnd line\n"));
        delete drag;
        view->undo();
        QCOMPARE(view->text(), original);

        // Data from anywhere else is pasted, not moved.
        QMimeData foreign;
        foreign.setText(QStringLiteral("x"));
        QCOMPARE(dropAt(*view, &foreign, QPoint(2, 2)), Qt::CopyAction);
        // A single reference left shows that the foreign drop did not move or repeat the image
        // dragged before.
        QCOMPARE(view->text().count(QStringLiteral("![Red](pics/red.png)")), 1);
    }

private:
    // Held by pointer so that init and cleanup can build and drop them around each test, in an
    // order of their choosing.
    std::unique_ptr<TemporaryPreferenceStore> preferences;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TextView> view;
};

QTEST_MAIN(InlineImagesTest)
#include "InlineImagesTest.moc"
