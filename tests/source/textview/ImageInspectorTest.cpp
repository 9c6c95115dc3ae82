/*
 * Checks that edits made through ImageInspector and its window reach the Markdown text, the
 * attached image, the undo stack and the file on disk. Each test starts from the same short
 * document with one loaded picture, which init builds over a new temporary folder and preference
 * store. A test then opens an inspector on the image's character position, makes an edit, and
 * reads the result back from the TextView and from the inspector. Undo is part of what is tested,
 * so the setup steps clear the undo stack before the edit under test. Deletions go to a trash
 * folder that belongs to the test object.
 */
#include "InlineImageFixture.h"
#include "TestSupport.h"

#include "access/BookmarkManager.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "textview/ImageAttachment.h"
#include "textview/ImageInspector.h"
#include "textview/ImagePreviewController.h"
#include "textview/InlineImageRenderer.h"
#include "textview/TextView.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

using namespace InlineImageFixture;

namespace {

void setPreference(const char *key, const QVariant &value)
{
    UserDefaults::standard().setObject(QString::fromLatin1(key), value);
}

const QString original = QStringLiteral("Intro\n\n![Logo](pics/a.png)\n\nEnd\n");
// "Intro" has five characters and two line feeds follow, so the "!" of the reference stands at
// index 7. Changing the text before the image in original means changing this number as well.
constexpr int imagePosition = 7;

} // namespace

class ImageInspectorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The trash of these tests is a folder of their own.
        QVERIFY(trash.isValid());
        // On desktops that follow the freedesktop rules the trash lies under XDG_DATA_HOME. The
        // variable has to be set before a test deletes a file, or the pictures would land in the
        // trash of whoever runs the tests.
        qputenv("XDG_DATA_HOME", trash.path().toLocal8Bit());
    }
    // The order matters: the preference store and data folder are in place before the preference
    // is written, and the pictures exist before the text that refers to them is set. When a check
    // in here fails, Qt Test skips the test function but still runs cleanup.
    void init()
    {
        preferences = std::make_unique<TemporaryPreferenceStore>();
        data = std::make_unique<TemporaryDataFolder>();
        setPreference(kDisplayInlineImagesPrefKey, true);
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(folder->filePath(QStringLiteral("pics"))));
        // The two pictures have different shapes, 80 x 40 and 40 x 80. theInspectorWindow relies
        // on the width of 80.
        QVERIFY(savePicture(folder->filePath(QStringLiteral("pics/a.png")), QSize(80, 40), Qt::red));
        QVERIFY(savePicture(folder->filePath(QStringLiteral("pics/b.png")), QSize(40, 80), Qt::green));
        view = std::make_unique<TextView>();
        // Notes.md itself is not written here. Its folder is what "pics/a.png" is relative to, so
        // the URL is set before the text.
        view->setDocumentURL(QUrl::fromLocalFile(folder->filePath(QStringLiteral("Notes.md"))));
        view->resize(700, 500);
        view->setText(original);
        QVERIFY(loadImages(*view, {QStringLiteral("pics/a.png")}));
        // Every test reads or replaces the attachment at this position, so a picture that did not
        // load stops the test here rather than at a confusing later check.
        QVERIFY(ImageAttachment::at(view->document(), imagePosition));
        // The image as it came, not a step to undo.
        view->document()->clearUndoRedoStacks();
    }
    // Takes the fixture down in the reverse order of init. Without these resets, the make_unique
    // calls in the next init would build the new store and folder while the old ones were still
    // alive, and destroy the old ones afterwards.
    void cleanup()
    {
        view.reset();
        folder.reset();
        data.reset();
        preferences.reset();
    }

    // Each field rewrites the reference exactly, as one step that undo
    // takes back.
    void fieldsRewriteTheReference_data()
    {
        // "before" is the reference put into the document first, "input" goes to the field,
        // "after" is the reference expected in the text, and "shown" is what the field must read
        // afterwards. A row with equal "before" and "after" expects no signal and no undo step.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("shown");
        const QString plain = QStringLiteral("![Logo](pics/a.png)");
        const QString sized = QStringLiteral("![Logo](pics/a.png width=300)");
        QTest::newRow("width") << "width" << plain << "300" << sized << "300";
        // Only the number is kept: "12px" gives width=12 in the text, and the setter hands back
        // "12" for the field to show.
        QTest::newRow("width typed with a unit") << "width" << plain << "12px"
                                                 << "![Logo](pics/a.png width=12)"
                                                 << "12";
        QTest::newRow("width changed") << "width" << sized << "64"
                                       << "![Logo](pics/a.png width=64)"
                                       << "64";
        // Clearing takes out "width=300" but leaves the space in front of it, so the expected
        // reference ends in "a.png )".
        QTest::newRow("width cleared") << "width" << sized << ""
                                       << "![Logo](pics/a.png )"
                                       << "";
        // A size that was not there yet goes behind the existing one; the width stays as it was.
        QTest::newRow("height added") << "height" << sized << "80"
                                      << "![Logo](pics/a.png width=300 height=80)"
                                      << "80";
        QTest::newRow("height cleared when there is none") << "height" << plain << "" << plain << "";
        // The brackets of the title go into the text unescaped, and reading the fields back must
        // still give the whole title, not one cut at the inner bracket.
        QTest::newRow("title") << "title" << plain << "A new [title]"
                               << "![A new [title]](pics/a.png)"
                               << "A new [title]";
        QTest::newRow("address") << "address" << plain << "pics/b.png"
                                 << "![Logo](pics/b.png)"
                                 << "pics/b.png";
        // An address without a file is written all the same. The attachment then has an empty URL
        // and the inspector reports an inline load error.
        QTest::newRow("address of nothing") << "address" << plain << "pics/missing.png"
                                            << "![Logo](pics/missing.png)"
                                            << "pics/missing.png";
    }
    void fieldsRewriteTheReference()
    {
        QFETCH(QString, field);
        QFETCH(QString, before);
        QFETCH(QString, input);
        QFETCH(QString, after);
        QFETCH(QString, shown);
        // replace changes the string it is called on, hence the copy of original.
        const QString start = QString(original).replace(QStringLiteral("![Logo](pics/a.png)"), before);
        // The rows that start with a size swap the sized reference in and keep the URL of the
        // loaded picture. Without clearing the stack, this swap would remain as a second step, and
        // the check that one undo empties the stack would fail.
        if (before != QStringLiteral("![Logo](pics/a.png)")) {
            const std::optional<ImageAttachment> image = ImageAttachment::at(view->document(), imagePosition);
            QVERIFY(view->replaceImageAttachment(imagePosition, ImageAttachment{before, image->url}));
            view->document()->clearUndoRedoStacks();
        }
        QCOMPARE(view->text(), start);
        const QUrl url = ImageAttachment::at(view->document(), imagePosition)->url;

        // The slash at the end makes the base URL name the folder itself. Resolving a relative
        // address against a URL without it would replace the last part of the path.
        ImageInspector inspector(view.get(), imagePosition, QUrl::fromLocalFile(folder->path() + QLatin1Char('/')));
        QSignalSpy changes(&inspector, &ImageInspector::changed);
        // The two size setters return the text the field should show after the input was cleaned
        // up, so their result is checked directly. Title and address are checked through fields()
        // further down.
        if (field == QLatin1String("width"))
            QCOMPARE(inspector.setWidth(input), shown);
        else if (field == QLatin1String("height"))
            QCOMPARE(inspector.setHeight(input), shown);
        else if (field == QLatin1String("title"))
            inspector.setTitle(input);
        else
            inspector.setAddress(input);
        QCOMPARE(view->text(), QString(original).replace(QStringLiteral("![Logo](pics/a.png)"), after));
        // One edit sends the signal once, and input that leaves the reference as it was sends
        // none.
        QCOMPARE(changes.count(), after == before ? 0 : 1);
        const ImageInspector::Fields fields = inspector.fields();
        QCOMPARE(field == QLatin1String("width")        ? fields.width
                     : field == QLatin1String("height") ? fields.height
                     : field == QLatin1String("title")  ? fields.title
                                                        : fields.address,
                 shown);
        // A new address must also change the picture behind the text: b.png is found in the
        // folder, the missing file leaves no URL.
        if (field == QLatin1String("address")) {
            const QUrl now = ImageAttachment::at(view->document(), imagePosition)->url;
            if (input.contains(QLatin1String("missing"))) {
                QVERIFY(now.isEmpty());
                QVERIFY(inspector.inlineLoadError());
            } else {
                QCOMPARE(now, QUrl::fromLocalFile(folder->filePath(QStringLiteral("pics/b.png"))));
            }
        }

        // One undo has to restore both the text and the attachment's URL. That nothing is left to
        // undo afterwards proves the edit was a single step.
        if (after != before) {
            view->undo();
            QCOMPARE(view->text(), start);
            QCOMPARE(ImageAttachment::at(view->document(), imagePosition)->url, url);
            QVERIFY(!view->document()->isUndoAvailable());
            QCOMPARE(inspector.fields().address, QStringLiteral("pics/a.png"));
        } else {
            QVERIFY(!view->document()->isUndoAvailable());
        }
    }

    // At most ten characters go into a size field; shortening always does.
    void sizeFieldsTakeTenCharacters()
    {
        // The arguments are the length before and after the edit. Going from 14 to 12 is allowed
        // although 12 is over ten, because a long value already in the text must stay editable;
        // going from 3 to 12 is refused.
        QVERIFY(ImageInspector::acceptsSizeLength(0, 10));
        QVERIFY(!ImageInspector::acceptsSizeLength(10, 11));
        QVERIFY(ImageInspector::acceptsSizeLength(14, 12));
        QVERIFY(!ImageInspector::acceptsSizeLength(3, 12));
    }

    // The image's file may go to the trash only when it is a regular image
    // file the document may touch.
    void deletingTheFileIsOfferedForImagesOfTheDocument_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("offered");
        QTest::newRow("in the folder") << "pics/a.png" << true;
        QTest::newRow("a web address") << "https://example.com/a.png" << false;
        QTest::newRow("outside the folder") << "outside" << false;
        // Uses the same file as the row above. Only the bookmark added for its folder makes the
        // difference.
        QTest::newRow("in a granted folder") << "granted" << true;
        QTest::newRow("a text file") << "notes.txt" << false;
        // The link lies in the document's folder and points to a.png, which may be deleted itself.
        // It is refused for being a link.
        QTest::newRow("a link to a picture") << "link.png" << false;
        QTest::newRow("missing") << "pics/gone.png" << false;
    }
    void deletingTheFileIsOfferedForImagesOfTheDocument()
    {
        QFETCH(QString, location);
        QFETCH(bool, offered);
        QTemporaryDir elsewhere;
        QVERIFY(savePicture(elsewhere.filePath(QStringLiteral("x.png")), QSize(4, 4), Qt::blue));
        QFile text(folder->filePath(QStringLiteral("notes.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("words");
        text.close();
        QVERIFY(
            QFile::link(folder->filePath(QStringLiteral("pics/a.png")), folder->filePath(QStringLiteral("link.png"))));
        QUrl url;
        if (location.startsWith(QLatin1String("https:")))
            url = QUrl(location);
        else if (location == QLatin1String("outside"))
            url = QUrl::fromLocalFile(elsewhere.filePath(QStringLiteral("x.png")));
        else if (location == QLatin1String("granted")) {
            url = QUrl::fromLocalFile(elsewhere.filePath(QStringLiteral("x.png")));
            // add returns an error or nothing, so an empty result means the folder was granted.
            QVERIFY(!BookmarkManager::shared()->add(QUrl::fromLocalFile(elsewhere.path())));
        } else
            url = QUrl::fromLocalFile(folder->filePath(location));
        // The source text is the same in each row and only the attachment's URL differs, so the
        // answer has to come from the URL.
        QVERIFY(view->replaceImageAttachment(imagePosition, ImageAttachment{QStringLiteral("![x](x.png)"), url}));
        ImageInspector inspector(view.get(), imagePosition, QUrl::fromLocalFile(folder->path() + QLatin1Char('/')));
        QCOMPARE(inspector.canDeleteFile(), offered);
    }

    // The image and its file go; undo brings the image back into the text.
    // A file that cannot go to the trash stays, and the user is told.
    void deletingTheImageAndItsFile()
    {
        const QString file = folder->filePath(QStringLiteral("pics/a.png"));
        ImageInspector inspector(view.get(), imagePosition, QUrl::fromLocalFile(folder->path() + QLatin1Char('/')));
        QCOMPARE(inspector.filePath(), QFileInfo(file).absoluteFilePath());
        QSignalSpy deleted(&inspector, &ImageInspector::fileDeleted);
        inspector.deleteImageAndFile();
        // The spy is polled because the deletion may report its end later. The signal's first
        // argument is the error, empty on success.
        QTRY_COMPARE(deleted.count(), 1);
        QVERIFY(!deleted.first().first().value<OptionalError>());
        QVERIFY(!QFile::exists(file));
        // Only the reference goes. The two line feeds before it and the two after it remain, which
        // makes four in a row.
        QCOMPARE(view->text(), QStringLiteral("Intro\n\n\n\nEnd\n"));
        QVERIFY(!inspector.attachment());
        view->undo();
        QCOMPARE(view->text(), original);

        QVERIFY(savePicture(folder->filePath(QStringLiteral("pics/b.png")), QSize(4, 4), Qt::blue));
        // The second half uses a new document that holds nothing but the image, so the position is
        // 0.
        view->setText(QStringLiteral("![b](pics/b.png)"));
        QVERIFY(loadImages(*view, {QStringLiteral("pics/b.png")}));
        ImageInspector stuck(view.get(), 0, QUrl::fromLocalFile(folder->path() + QLatin1Char('/')));
        // On Unix, moving a file away needs write permission for the folder it is in, so this
        // makes the move to the trash fail. It comes after the picture is saved and loaded. Where
        // the folder stays writable the move could succeed, hence the skip.
        UnwritableFolder unwritable(folder->filePath(QStringLiteral("pics")));
        if (!unwritable.isActive())
            QSKIP("This file system cannot make a folder unwritable.");
        QSignalSpy failed(&stuck, &ImageInspector::fileDeleted);
        stuck.deleteImageAndFile();
        QTRY_COMPARE(failed.count(), 1);
        const OptionalError error = failed.first().first().value<OptionalError>();
        QVERIFY(error);
        QVERIFY(error->localizedDescription.contains(QLatin1String("b.png")));
        QVERIFY(QFile::exists(folder->filePath(QStringLiteral("pics/b.png"))));
        // The reference leaves the text even when its file could not be moved.
        QCOMPARE(view->text(), QString());
    }

    // The window: the fields as the reference has them, the size fields
    // once asked for, edits when a field's editing ends, and the question
    // before deleting, which names the file.
    void theInspectorWindow()
    {
        view->show();
        // A QPointer turns null when the dialog is destroyed, which the last checks of this test
        // depend on.
        QPointer<QDialog> window = ImagePreviewController::present(
            view.get(), imagePosition, QUrl::fromLocalFile(folder->path() + QLatin1Char('/')), view.get());
        auto *page = window->findChild<ImagePreviewController *>();
        QVERIFY(page);
        QCOMPARE(page->urlTextField()->text(), QStringLiteral("pics/a.png"));
        QCOMPARE(page->titleTextField()->text(), QStringLiteral("Logo"));
        // isVisibleTo tells whether the section would show once the window does, so the answer
        // does not depend on the window being on screen already.
        QVERIFY(!page->sizeSection()->isVisibleTo(window));
        QAction *sizeAttributes = page->menu()->findChild<QAction *>(QStringLiteral("sizeAttributesAction"));
        QVERIFY(sizeAttributes && sizeAttributes->isVisible());
        sizeAttributes->trigger();
        QVERIFY(page->sizeSection()->isVisibleTo(window));
        // The action is looked up again through menu() and the earlier pointer is not reused, so
        // the check also holds if the menu was rebuilt.
        QVERIFY(!page->menu()->findChild<QAction *>(QStringLiteral("sizeAttributesAction"))->isVisible());

        // Eleven digits: the eleventh is refused.
        page->widthTextField()->setFocus();
        QTest::keyClicks(page->widthTextField(), QStringLiteral("12345678901"));
        QCOMPARE(page->widthTextField()->text(), QStringLiteral("1234567890"));
        page->widthTextField()->clear();
        QTest::keyClicks(page->widthTextField(), QStringLiteral("300"));
        // The edit is applied when editing ends. The signal is emitted by hand, which avoids
        // depending on focus changes of the window system.
        emit page->widthTextField()->editingFinished();
        QCOMPARE(view->text(),
                 QString(original).replace(QStringLiteral("pics/a.png)"), QStringLiteral("pics/a.png width=300)")));
        // width=300 changes the reference, not the picture: image() keeps the 80 pixels the file
        // has. It may arrive late, so the check is retried.
        QTRY_VERIFY(page->inspector()->image().width() == 80);

        page->deleteImage();
        // The question must not block its caller, since the test goes on to read its text and
        // press its buttons.
        QMessageBox *question = page->alert();
        QVERIFY(question);
        QVERIFY(question->informativeText().contains(
            QFileInfo(folder->filePath(QStringLiteral("pics/a.png"))).absoluteFilePath()));
        QVERIFY(question->findChild<QPushButton *>(QStringLiteral("deleteImageAndFileButton")));
        question->findChild<QPushButton *>(QStringLiteral("deleteImageButton"))->click();
        QCOMPARE(view->text(), QStringLiteral("Intro\n\n\n\nEnd\n"));
        // Closing may hide the window or destroy it. The null test comes first so that a destroyed
        // window is not asked.
        QTRY_VERIFY(!window || !window->isVisible());
        QVERIFY(QFile::exists(folder->filePath(QStringLiteral("pics/a.png"))));
    }

private:
    // Lives as long as the test object because XDG_DATA_HOME points into it. The members below are
    // made anew for each test.
    QTemporaryDir trash;
    std::unique_ptr<TemporaryPreferenceStore> preferences;
    std::unique_ptr<TemporaryDataFolder> data;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TextView> view;
};

// QTEST_MAIN sets up the application object that the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(ImageInspectorTest)
#include "ImageInspectorTest.moc"
