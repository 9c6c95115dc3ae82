// Screenshots of the editor's text view on a virtual X display (run under
// Xvfb by textview_screenshot_test.sh): a document with two inline images,
// the image inspector open over it, and typewriter mode dimming all but the
// caret's paragraph. The PNGs are kept in the folder named by
// TEXTVIEW_SCREENSHOTS.
#include "InlineImageFixture.h"
#include "TestSupport.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "settings/ThemeManager.h"
#include "textview/ImageAttachment.h"
#include "textview/ImageInspector.h"
#include "textview/ImagePreviewController.h"
#include "textview/InlineImageRenderer.h"
#include "textview/MarkdownHighlighter.h"
#include "textview/TextView.h"

#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

namespace {

const QString sample =
    QStringLiteral("# A trip by train\n\n"
                   "We left early. The first picture is the station, the second the sea.\n\n"
                   "![Station](pics/station.png) ![Sea](pics/sea.png)\n\n"
                   "The train was slow. We read, we slept, we looked out of the window at fields and hills. "
                   "Nobody was in a hurry.\n\n"
                   "At the end of the line there was the sea, and a small café by the harbour.\n");

// The tests count screen pixels near these colours to tell whether, and how large, each picture
// was drawn.
const QColor station(200, 40, 40);
const QColor sea(30, 90, 200);

} // namespace

// The slots run in the order they are declared and share one view, which is filled once in
// initTestCase. What a slot changes, such as the focus mode preferences and the caret, stays in
// force for those after it.
class InlineImageScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The checks read pixels back from a screen. A failure here keeps the other slots from
        // running.
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "run under Xvfb with the xcb platform");
        shots = qEnvironmentVariable("TEXTVIEW_SCREENSHOTS", QDir::currentPath());
        QDir().mkpath(shots);
        UserDefaults &store = UserDefaults::standard();
        // The preferences are written before the view gets its text, so the text is laid out under
        // them from the start.
        store.setFloat(QString::fromLatin1(kTextFontSizePrefKey), 16);
        store.setBool(QString::fromLatin1(kDisplayInlineImagesPrefKey), true);
        QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("pics"))));
        // The two shapes, 640 by 400 and 300 by 500, come back as the aspect ratios in the pixel
        // counts of inlineImages.
        QVERIFY(InlineImageFixture::savePicture(folder.filePath(QStringLiteral("pics/station.png")), QSize(640, 400),
                                                station));
        QVERIFY(InlineImageFixture::savePicture(folder.filePath(QStringLiteral("pics/sea.png")), QSize(300, 500), sea));
        view.setWindowTitle(QStringLiteral("Inline images"));
        // Gives the relative paths of the sample a folder to be resolved against. Trip.md itself
        // is never written.
        view.setDocumentURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Trip.md"))));
        view.resize(900, 860);
        view.move(0, 0);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setText(sample);
        QVERIFY(
            InlineImageFixture::loadImages(view, {QStringLiteral("pics/station.png"), QStringLiteral("pics/sea.png")}));
        QVERIFY(view.markdownHighlighter()->waitForParse());
    }

    // Both pictures drawn in the column, the text around them as Markdown.
    void inlineImages()
    {
        // Connected before the repaint is asked for, so that no load the painting starts can
        // finish uncounted.
        QSignalSpy loads(view.imageRenderer(), &InlineImageRenderer::loadFinished);
        view.viewport()->update();
        QTRY_COMPARE(loads.count(), 2);
        const QImage image = grabFromScreen(view.viewport());
        QVERIFY(image.save(QDir(shots).filePath(QStringLiteral("inline-images.png"))));
        const int red = pixelsNear(image, station);
        const int blue = pixelsNear(image, sea);
        qInfo("station %d, sea %d pixels", red, blue);
        // Each fitted to the image height, on a line of its own.
        const qreal height = view.imageHeight();
        // A picture fitted to the height h covers h * h * width / height pixels, of which nine
        // tenths must be found. With h at 200 the station covers 64000, so more than 57600 are
        // needed; the sea covers 24000 and needs more than 21600. The product starts with a
        // floating point number, which keeps 300 / 500 from being cut to 0 as an integer division.
        QVERIFY(red > 0.9 * height * height * 640 / 400);
        QVERIFY(blue > 0.9 * height * height * 300 / 500);
    }

    // The inspector over the text, with the picture and its reference.
    void inspector()
    {
        // An inline image is one replacement character in the layout text. The first one is the
        // station, whose reference comes first in the sample.
        const int position = int(view.layoutText().indexOf(QChar::ObjectReplacementCharacter));
        // A QPointer turns null when its dialog is destroyed, which the end of the test relies on.
        // The folder's URL needs the closing slash: without it, resolving a relative path would
        // replace the folder's own name.
        QPointer<QDialog> window = ImagePreviewController::present(
            &view, position, QUrl::fromLocalFile(folder.path() + QLatin1Char('/')), &view);
        QVERIFY(window);
        window->move(200, 120);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *page = window->findChild<ImagePreviewController *>();
        QVERIFY(page);
        page->showSizeAttributes();
        // 640 is the width of the file's picture, so this waits for the full-size image and not
        // one scaled for the text column.
        QTRY_VERIFY(page->inspector()->image().width() == 640);
        const QImage image = grabFromScreen(window);
        QVERIFY(image.save(QDir(shots).filePath(QStringLiteral("image-inspector.png"))));
        QCOMPARE(page->urlTextField()->text(), QStringLiteral("pics/station.png"));
        QCOMPARE(page->titleTextField()->text(), QStringLiteral("Station"));
        const int red = pixelsNear(image, station);
        qInfo("inspector: station %d pixels", red);
        // About a square of 100 by 100, a low bound, as the size of the preview is not fixed here.
        QVERIFY(red > 10000);
        window->close();
        // Closing must also delete the dialog, which may take a turn of the event loop.
        QTRY_VERIFY(!window);
    }

    // Typewriter mode with a paragraph focus: the caret's paragraph in the
    // text colour, the rest dimmed.
    void focusDimming()
    {
        UserDefaults &store = UserDefaults::standard();
        store.setBool(QString::fromLatin1(kFocusModeEnabledPreferenceKey), true);
        store.setInteger(QString::fromLatin1(kFocusModePreferenceKey), 3);
        // Posted after both preferences are stored, so that whoever handles it reads the new
        // values.
        NotificationCenter::defaultCenter().post(QString::fromLatin1(NotificationName::focusModeDidChange));
        view.activateWindow();
        view.setFocus();
        QTRY_VERIFY(view.hasFocus());
        QTextCursor caret(view.document());
        // Searched in the layout text, not in the sample, because the images before it take one
        // character each there. Five characters on, the caret stands inside the word "train", well
        // within the paragraph.
        caret.setPosition(int(view.layoutText().indexOf(QStringLiteral("The train"))) + 5);
        view.setTextCursor(caret);
        QTRY_VERIFY(view.markdownHighlighter()->focusRange().has_value());
        const QImage image = grabFromScreen(view.viewport());
        QVERIFY(image.save(QDir(shots).filePath(QStringLiteral("focus-dimming.png"))));
        const TextEditorStyle &style = *ThemeManager::currentStyle();
        const int dimmed = pixelsNear(image, style.dimming_text_color, 8);
        // Glyphs are smoothed: their dark cores count.
        const int text = pixelsNear(image, style.normal_text_color, 60);
        qInfo("dimmed %d, text %d pixels", dimmed, text);
        // Both counts are needed: the first shows that other paragraphs were dimmed, the second
        // that the caret's was not.
        QVERIFY(dimmed > 300);
        QVERIFY(text > 300);
        // The paragraph sits on the focus line.
        QCOMPARE(view.caretRectForPosition(view.textCursor().position()).top(), view.documentFocusLineRect().top());
    }

private:
    // Members are destroyed in reverse order, so the view goes first, while the folder and the
    // preferences it was used with still exist.
    TemporaryPreferenceStore preferences;
    TemporaryDataFolder data;
    QTemporaryDir folder;
    QString shots;
    TextView view;
};

QTEST_MAIN(InlineImageScreenshotTest)
#include "InlineImageScreenshotTest.moc"
