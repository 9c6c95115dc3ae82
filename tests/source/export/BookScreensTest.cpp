/*
 * Drives the DOCX and EPUB export screens as a user would and checks what they store, request and
 * write. The options tests click rows and switches, then look at the preferences and at the export
 * request built from them. The flow tests go on from the options screen through the export button
 * to the finished file, wait for conversionFinished, and look inside the archive for the chosen
 * options. The failure tests make the conversion fail and check that one alert appears and sharing
 * stays off.
 */
#include "TestSupport.h"
#include "export/BookTestSupport.h"
#include "export/DocxExportController.h"
#include "export/DocxExportMenu.h"
#include "export/DocxOptionsController.h"
#include "export/EpubExportController.h"
#include "export/EpubExportMenu.h"
#include "export/EpubOptionsController.h"
#include "export/TextExports.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The row's rectangle is in viewport coordinates, so the viewport receives the click. The screen
// must be shown and large enough for the row to be laid out in view.
void clickRow(QListWidget *list, int row)
{
    QListWidgetItem *item = list->item(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

bool hasCheckmark(QListWidget *list, int row)
{
    // QIcon has no comparison of its own, so both icons are drawn at the same 16-pixel size and
    // their images compared.
    return list->item(row)->icon().pixmap(16).toImage() == rowCheckmark(true).pixmap(16).toImage();
}

// A presenter whose books always fail.
class FailingDelegate : public EpubOptionsDelegate {
public:
    int asked = 0;
    int cancelled = 0;
    // Reports the failure from within the call, before any conversion starts, so the outcome
    // depends on no file or timing. The counters let the test tell one call from several.
    void performEpubConvertion(EpubExportController *controller, const EpubExportRequest &) override
    {
        ++asked;
        controller->showCreationFailed();
    }
    void epubControllerDidCancel() override { ++cancelled; }
};

} // namespace

class BookScreensTest : public QObject {
    Q_OBJECT

private slots:
    void docxFontRows();
    void docxPageNumberRows();
    void docxSourceIsCleanedButNotDecoded_data();
    void docxSourceIsCleanedButNotDecoded();
    void docxExportFlow();
    void docxFailedExportShowsOneAlert_data();
    void docxFailedExportShowsOneAlert();
    void epubLengthLimit_data();
    void epubLengthLimit();
    void epubFieldsRefuseTheFiftyFirstCharacter();
    void epubCoverPicker();
    void epubExportFlow();
    void epubFailedBookKeepsSharingOff();
};

void BookScreensTest::docxFontRows()
{
    TemporaryPreferenceStore store;
    // No row has the number 9. The screen then checks no font, yet the request still falls back to
    // a usable one. The value is stored before the screen is built, so that the screen starts from
    // it.
    UserDefaults::standard().setInteger(kDocxFontPrefKey, 9);
    DocxOptionsController screen;
    QVERIFY(!DocxOptions::checkedFontRow());
    for (int row = 0; row < DocxOptions::fontCount; ++row)
        QVERIFY(!hasCheckmark(screen.fontList(), row));
    QCOMPARE(screen.exportRequest().fontName, QStringLiteral("Avenir Next"));
    screen.resize(400, 600);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));

    clickRow(screen.fontList(), 2);
    QCOMPARE(UserDefaults::standard().integerForKey(kDocxFontPrefKey), 2);
    QVERIFY(hasCheckmark(screen.fontList(), 2));
    QCOMPARE(screen.exportRequest().fontName, QStringLiteral("Helvetica Neue"));
    // The chosen font again: nothing is stored.
    QSignalSpy writes(&UserDefaults::standard(), &UserDefaults::didChange);
    clickRow(screen.fontList(), 2);
    QCOMPARE(writes.count(), 0);
    // chooseFont() returns whether the choice changed: 2 is already chosen, 4 is new, and 5 lies
    // past the last row and is refused.
    QVERIFY(!DocxOptions::chooseFont(2));
    QVERIFY(DocxOptions::chooseFont(4));
    QVERIFY(!DocxOptions::chooseFont(5));
}

void BookScreensTest::docxPageNumberRows()
{
    TemporaryPreferenceStore store;
    // The alignment is stored while page numbers are off, to show that it is kept and appears as
    // soon as the row does.
    UserDefaults::standard().setInteger(kDocxPageNumbersAlignmentPrefKey, 2);
    DocxOptionsController screen;
    screen.resize(400, 600);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QCOMPARE(DocxOptions::rowCount(1), 1);
    QVERIFY(!screen.alignmentRow()->isVisible());

    // Section 1 grows from one row to two with the switch on and shrinks back with it off. The row
    // count and the visible row have to agree at each step.
    screen.pageNumbersSwitch()->click();
    QVERIFY(UserDefaults::standard().boolForKey(kDocxPageNumbersPrefKey));
    QCOMPARE(DocxOptions::rowCount(1), 2);
    QVERIFY(screen.alignmentRow()->isVisible());
    QVERIFY(screen.alignmentSegment(2)->isChecked()); // the stored alignment
    screen.alignmentSegment(1)->click();
    QCOMPARE(UserDefaults::standard().integerForKey(kDocxPageNumbersAlignmentPrefKey), 1);
    const DocxExportRequest request = screen.exportRequest();
    QVERIFY(request.pageNumbersEnabled);
    QCOMPARE(request.pageNumbersAlignment, 1);

    screen.pageNumbersSwitch()->click();
    QVERIFY(!screen.alignmentRow()->isVisible());
    QCOMPARE(DocxOptions::rowCount(1), 1);
    QCOMPARE(DocxOptions::rowCount(2), 0);
    // An alignment outside the known segments is stored as 0, not refused: the 1 chosen above is
    // overwritten.
    DocxOptions::setPageNumbersAlignment(7);
    QCOMPARE(UserDefaults::standard().integerForKey(kDocxPageNumbersAlignmentPrefKey), 0);
}

void BookScreensTest::docxSourceIsCleanedButNotDecoded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cleaned");
    QTest::newRow("named references stay") << "a &lt;div&gt; &amp; &copy;"
                                           << "a &lt;div&gt; &amp; &copy;";
    // A numeric reference to a control character vanishes whole, which turns "a&#1;b&#x1F;c" into
    // "abc". The tab, 9, is allowed in XML, so its reference stays as written.
    QTest::newRow("references to control characters go") << "a&#1;b&#x1F;c&#9;"
                                                         << "abc&#9;";
    // Raw characters are swapped one for one, not dropped, so the text keeps its length. The input
    // is put together from QChar because a literal cannot name the lone surrogate U+D800.
    QTest::newRow("characters XML cannot hold show as U+FFFD")
        << QString("a") + QChar(0x1) + "b" + QChar(0xFFFE) + "c" + QChar(0xFFFF) + "d" + QChar(0xD800) + "e"
        << QStringLiteral("a\uFFFDb\uFFFDc\uFFFDd\uFFFDe");
}

void BookScreensTest::docxSourceIsCleanedButNotDecoded()
{
    QFETCH(QString, text);
    QFETCH(QString, cleaned);
    QCOMPARE(DocxExportController::cleanedSourceText(text), cleaned);
}

void BookScreensTest::docxExportFlow()
{
    // Locals are destroyed in reverse order, so the menu declared below goes while the store and
    // the data folder still exist.
    TemporaryPreferenceStore store;
    TemporaryDataFolder data;
    DocxExportMenu menu("# Title\n\n- a list\n", bookSampleFolder(), "My Doc");
    QSignalSpy dismissed(&menu, &DocxExportMenu::docxControllerDidDismiss);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    menu.optionsController()->pageNumbersSwitch()->click();
    menu.optionsController()->exportButton()->click();
    DocxExportController *screen = menu.exportController();
    QVERIFY(screen);
    // The export screen is there only after the click, so the spy is attached as soon as possible.
    // The conversion must still be running at wait(), which ignores earlier signals.
    QSignalSpy finished(screen, &DocxExportController::conversionFinished);
    QVERIFY(finished.wait(slowWorkTimeout));
    QVERIFY(!finished.first().first().value<OptionalError>());
    QVERIFY(screen->shareButton()->isEnabled());
    QVERIFY(screen->filenameLabel()->isVisible());
    QCOMPARE(screen->filenameLabel()->text(), QStringLiteral("My Doc.docx"));
    QVERIFY(!screen->iconImageView()->pixmap().isNull());
    const QString file = screen->fileURL();
    // The page field in the footer proves that the switch clicked on the options screen reached
    // the written file, not just the preferences.
    QVERIFY(zipEntry(file, "word/footer1.xml").contains("PAGE \\* MERGEFORMAT"));

    // Sharing saves a copy where the user chooses.
    QTemporaryDir copies;
    QSignalSpy shared(screen, &BookExportScreen::shared);
    screen->shareButton()->click();
    QVERIFY(screen->shareDialog());
    // selectFile() stands for the user's choice of name. QFileDialog keeps accept() protected, so
    // it is called by name. The dialog must still be open, because accepting it is what starts the
    // copy.
    screen->shareDialog()->selectFile(copies.filePath("copy.docx"));
    QMetaObject::invokeMethod(screen->shareDialog(), "accept");
    QCOMPARE(shared.count(), 1);
    QCOMPARE(fileContents(copies.filePath("copy.docx")), fileContents(file));

    screen->closeButton()->click();
    QCOMPARE(dismissed.count(), 1);
    QVERIFY(!menu.isVisible());
}

// An export that writes nothing says so, once: with nothing to convert, and
// with nowhere to write (no temporary folder for the file).
void BookScreensTest::docxFailedExportShowsOneAlert_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("message");
    // Each row takes away one thing: the first has a place to write but no text, the second has
    // text but an empty path. The messages differ, so the test also tells which cause was
    // reported.
    QTest::newRow("nothing to convert") << QString() << QDir::temp().filePath("diduduv-never-written.docx")
                                        << "Error converting Markdown to DocX.";
    QTest::newRow("nowhere to write") << "# Title\n" << QString() << TextExports::noExportFolder().localizedDescription;
}

void BookScreensTest::docxFailedExportShowsOneAlert()
{
    QFETCH(QString, text);
    QFETCH(QString, destination);
    QFETCH(QString, message);
    TemporaryPreferenceStore store;
    TemporaryDataFolder data;
    // The request is built by hand and given straight to the export screen, since the menu would
    // fill in the text and the path itself.
    DocxExportRequest request;
    request.sourceText = text;
    request.dstFilePath = destination;
    DocxExportController screen(request);
    QSignalSpy finished(&screen, &DocxExportController::conversionFinished);
    screen.show();
    QVERIFY(finished.wait(slowWorkTimeout));
    QVERIFY(screen.errorAlert());
    // The wording may sit in the title or in the body of the box, so both are searched.
    QVERIFY(screen.errorAlert()->text().contains("Export Error.")
            || screen.errorAlert()->windowTitle().contains("Export Error."));
    QVERIFY(screen.errorAlert()->informativeText().contains(message) || screen.errorAlert()->text().contains(message));
    QVERIFY(!screen.shareButton()->isEnabled());
    // isHidden() is true only for a widget hidden itself, not for one inside an unshown parent, so
    // this checks the screen's own decision.
    QVERIFY(screen.filenameLabel()->isHidden());
    QCOMPARE(screen.findChildren<QMessageBox *>().size(), 1);
}

// The new length is current - replaced + replacement, and a change passes if that is at most 50 or
// no longer than before. So 40 - 0 + 11 = 51 is refused and 50 - 5 + 5 = 50 passes. 60 - 1 + 0 =
// 59 passes although it is over 50, because otherwise a text already too long could never be
// shortened.
void BookScreensTest::epubLengthLimit_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("replaced");
    QTest::addColumn<int>("replacement");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the 50th character") << 49 << 0 << 1 << true;
    QTest::newRow("the 51st character") << 50 << 0 << 1 << false;
    QTest::newRow("a paste that goes over") << 40 << 0 << 11 << false;
    QTest::newRow("a replacement within the limit") << 50 << 5 << 5 << true;
    QTest::newRow("deleting from a long text") << 60 << 1 << 0 << true;
    QTest::newRow("replacing in a long text without growing") << 60 << 3 << 3 << true;
    QTest::newRow("growing a long text") << 60 << 0 << 1 << false;
}

void BookScreensTest::epubLengthLimit()
{
    QFETCH(int, current);
    QFETCH(int, replaced);
    QFETCH(int, replacement);
    QFETCH(bool, accepted);
    QCOMPARE(EpubOptions::shouldChangeCharacters(current, replaced, replacement), accepted);
}

void BookScreensTest::epubFieldsRefuseTheFiftyFirstCharacter()
{
    TemporaryPreferenceStore store;
    EpubOptionsController screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QLineEdit *title = screen.titleField();
    title->setFocus();
    QTest::keyClicks(title, QString(49, 'a'));
    QTest::keyClick(title, Qt::Key_B);
    QCOMPARE(title->text().size(), 50);
    QTest::keyClick(title, Qt::Key_C);
    QCOMPARE(title->text(), QString(49, 'a') + "b");
    // A paste that would go over is refused as a whole.
    QLineEdit *author = screen.authorField();
    // setText() goes past the limit, as the 60 letters below show, so it serves to prepare a
    // state; insert() is checked like typing. 45 + 6 = 51 leaves the field untouched, with nothing
    // cut to fit, while 45 + 5 = 50 goes in.
    author->setText(QString(45, 'x'));
    author->insert("123456");
    QCOMPARE(author->text(), QString(45, 'x'));
    author->insert("12345");
    QCOMPARE(author->text().size(), 50);
    // A text already over the limit can still be shortened.
    title->setText(QString(60, 'z'));
    title->setFocus();
    // Puts the cursor at the end without a selection, so Backspace takes exactly one character.
    // The next letter would make 60 from 59, growing a text over the limit, and is refused.
    title->end(false);
    QTest::keyClick(title, Qt::Key_Backspace);
    QCOMPARE(title->text().size(), 59);
    QTest::keyClick(title, Qt::Key_D);
    QCOMPARE(title->text().size(), 59);
    // Characters count as the reader sees them.
    QCOMPARE(EpubOptions::characterCount(QString::fromUtf8("e\u0301\U0001F600")), 2);
}

void BookScreensTest::epubCoverPicker()
{
    TemporaryPreferenceStore store;
    EpubOptionsController screen;
    screen.resize(400, 600);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QVERIFY(hasCheckmark(screen.coverRows(), 0));
    QVERIFY(screen.coverFilenameLabel()->isHidden());

    const QUrl cover = QUrl::fromLocalFile(bookSampleFolder() + "/cover.png");
    // Calls the handler directly, without a dialog, to test what a pick does apart from how it is
    // made.
    screen.options().documentPickerDidPick({cover});
    QVERIFY(!hasCheckmark(screen.coverRows(), 0));
    QCOMPARE(screen.coverFilenameLabel()->text(), QStringLiteral("cover.png"));
    QVERIFY(!screen.coverFilenameLabel()->isHidden());
    // An empty pick keeps the cover, unlike cancelling the picker below, which clears it.
    screen.options().documentPickerDidPick({});
    QCOMPARE(screen.options().coverFileURL(), cover);

    // Opening the picker again and cancelling it leaves no cover.
    clickRow(screen.coverRows(), 1);
    QVERIFY(screen.coverPicker());
    screen.coverPicker()->reject();
    QVERIFY(!screen.options().coverFileURL());
    QVERIFY(hasCheckmark(screen.coverRows(), 0));
    QVERIFY(screen.coverFilenameLabel()->isHidden());

    // Picking through the picker, then tapping "No Cover".
    clickRow(screen.coverRows(), 1);
    QVERIFY(screen.coverPicker());
    // The signal has to come before done(): it hands over the file, and closing as accepted then
    // leaves it in place, where a rejection would clear the cover.
    emit screen.coverPicker()->urlsSelected({cover});
    QMetaObject::invokeMethod(screen.coverPicker(), "done", Q_ARG(int, QDialog::Accepted));
    QCOMPARE(screen.options().coverFileURL(), cover);
    clickRow(screen.coverRows(), 0);
    QVERIFY(!screen.options().coverFileURL());
    QVERIFY(screen.coverFilenameLabel()->isHidden());

    // Blank fields count as absent.
    screen.titleField()->setText("  ");
    screen.authorField()->setText(" Ann ");
    const EpubExportRequest request = screen.exportRequest();
    QVERIFY(!request.title);
    QCOMPARE(request.author, QStringLiteral("Ann"));
}

void BookScreensTest::epubExportFlow()
{
    TemporaryPreferenceStore store;
    TemporaryDataFolder data;
    const EpubDocument document{bookSampleText(), "Sample", bookSampleFolder() + "/sample.md"};
    EpubExportMenu menu(document);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    EpubOptionsController *options = menu.optionsController();
    // Title and file name are kept apart on purpose: the book is called "The Title" inside, while
    // the file takes the document's name and becomes "Sample.epub".
    options->titleField()->setText("The Title");
    options->authorField()->setText("The Author");
    options->options().documentPickerDidPick({QUrl::fromLocalFile(bookSampleFolder() + "/cover.png")});
    options->exportButton()->click();
    EpubExportController *screen = menu.exportController();
    QVERIFY(screen);
    QSignalSpy finished(screen, &EpubExportController::conversionFinished);
    QVERIFY(finished.wait(slowWorkTimeout));
    QVERIFY(finished.first().first().toBool());
    QCOMPARE(screen->filenameLabel()->text(), QStringLiteral("Sample.epub"));
    QVERIFY(screen->shareButton()->isEnabled());
    // The three options are looked for in the package file within the archive, so a value lost
    // anywhere between the field and the written book makes the test fail.
    const QString opf = QString::fromUtf8(zipEntry(screen->fileURL(), "OEBPS/main.opf"));
    QVERIFY(opf.contains("<dc:title>The Title</dc:title>"));
    QVERIFY(opf.contains("<dc:creator>The Author</dc:creator>"));
    QVERIFY(opf.contains("properties=\"cover-image\""));

    // The book goes with the window.
    const QString file = screen->fileURL();
    // Closing emits didCancel even though the book is already finished, so a receiver must not
    // take the signal to mean that no book was made.
    QSignalSpy cancelled(menu.bookMaker(), &EpubBookMaker::didCancel);
    screen->closeButton()->click();
    QCOMPARE(cancelled.count(), 1);
}

void BookScreensTest::epubFailedBookKeepsSharingOff()
{
    TemporaryPreferenceStore store;
    // The menu gets a plain pointer to the delegate, so the delegate is declared outside the block
    // and outlives it.
    FailingDelegate delegate;
    {
        EpubExportMenu menu(EpubDocument{"Text.\n", "Doc", QString()}, &delegate);
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        menu.optionsController()->exportButton()->click();
        EpubExportController *screen = menu.exportController();
        // The condition is checked before any waiting, so it holds whether the request came during
        // the click or comes later. No conversionFinished is awaited, because this delegate makes
        // no book.
        QVERIFY(QTest::qWaitFor([&] { return delegate.asked == 1; }, slowWorkTimeout));
        QVERIFY(screen->errorAlert());
        QVERIFY(screen->errorAlert()->text().contains("EPUB Creation Failed!")
                || screen->errorAlert()->windowTitle().contains("EPUB Creation Failed!"));
        QVERIFY(!screen->shareButton()->isEnabled());
        QVERIFY(screen->filenameLabel()->isHidden());
        // Closing after a failure still tells the delegate, once, so a presenter can clean up in
        // the same way as after a success.
        screen->closeButton()->click();
        QCOMPARE(delegate.cancelled, 1);
    }
}

QTEST_MAIN(BookScreensTest)
#include "BookScreensTest.moc"
