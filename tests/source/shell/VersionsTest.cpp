// The version browser, the version preview and the conflict screen, each
// driven on its own over a document with kept versions.
#include "TestSupport.h"

#include "platform/FileVersions.h"
#include "platform/TextDecoding.h"
#include "shell/ConflictResolverViewController.h"
#include "shell/VersionsBrowserController.h"
#include "textview/ImageAttachment.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QJsonObject>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidget>

#include <memory>

namespace {

// A document in a temporary folder whose saves keep versions.
struct Fixture {
    TemporaryPreferenceStore preferences;
    TemporaryDataFolder data{TemporaryDataFolder::Versions::kept};
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("Notes.md"));
    QUrl url = QUrl::fromLocalFile(path);

    void save(const QByteArray &bytes) { saveKeepingVersion(path, bytes); }
};

// The browser of a sheet, once the local versions and then every other
// source have answered.
VersionsBrowserController *browserOf(QDialog *sheet)
{
    auto *browser = sheet->findChild<VersionsBrowserController *>();
    if (!browser)
        return nullptr;
    QSignalSpy answers(browser, &VersionsBrowserController::versionsChanged);
    return QTest::qWaitFor([&answers] { return answers.count() == 2; }, slowWorkTimeout) ? browser : nullptr;
}

// The preview of the document's newest earlier version, opened from the
// browser of the sheet once it listed the versions.
VersionPreviewViewController *previewOfNewestEarlierVersion(QDialog *sheet)
{
    VersionsBrowserController *browser = browserOf(sheet);
    if (!browser)
        return nullptr;
    browser->selectRow(1, 0);
    return sheet->findChild<VersionPreviewViewController *>();
}

QStringList previousNames(const VersionsBrowserController &browser)
{
    QStringList names;
    for (int row = 0; row < browser.numberOfRowsInSection(VersionsBrowserController::previousVersionsSection); ++row)
        names << browser.cellForRow(VersionsBrowserController::previousVersionsSection, row).name;
    return names;
}

class RecordingResolverDelegate : public QObject, public ConflictResolverControllerDelegate {
public:
    QList<FileVersion> chosen;
    int cancels = 0;
    void conflictResolverControllerDidChooseVersion(ConflictResolverViewController *,
                                                    const FileVersion &version) override
    {
        chosen << version;
    }
    void conflictResolverControllerCanceled(ConflictResolverViewController *) override { ++cancels; }
};

} // namespace

class VersionsTest : public QObject {
    Q_OBJECT

private slots:
    void browserListsNewestFirst();
    void browserWithoutPreviousVersions();
    void thumbnailShowsTheTextInItsFilesEncoding_data();
    void thumbnailShowsTheTextInItsFilesEncoding();
    void browserWithoutFile();
    void previewShowsAVersionAndNeverWritesIt();
    void unnamedVersionPreviewsAsDocument();
    void pasteIntoAVersionHoldingBytes();
    void previewLeftWithoutSaving_data();
    void previewLeftWithoutSaving();
    void resolverListsMarksAndReports();
    void resolverWithoutDelegate();
};

void VersionsTest::browserListsNewestFirst()
{
    Fixture fixture;
    for (const char *text : {"one", "two", "three"})
        fixture.save(text);
    // Told apart by name, a minute apart.
    const QDateTime now = QDateTime::currentDateTime();
    for (int index = 0; index < 3; ++index) {
        fixture.data.setVersionField(index, QStringLiteral("name"), QStringLiteral("v%1").arg(index + 1));
        fixture.data.setVersionField(index, QStringLiteral("date"),
                                     double(now.addSecs(60 * (index - 3)).toMSecsSinceEpoch()));
    }
    QDialog *sheet = VersionsBrowserController::makeVersionsBrowser(fixture.url, nullptr);
    VersionsBrowserController *browser = browserOf(sheet);
    QVERIFY(browser);

    QCOMPARE(browser->numberOfSections(), 2);
    QCOMPARE(browser->titleForHeaderInSection(0), QStringLiteral("Current Version"));
    QCOMPARE(browser->titleForHeaderInSection(1), QStringLiteral("Previous Versions"));
    QCOMPARE(browser->titleForHeaderInSection(2), std::nullopt);
    QCOMPARE(browser->numberOfRowsInSection(0), 1);
    QCOMPARE(browser->numberOfRowsInSection(2), 0);
    QCOMPARE(previousNames(*browser), (QStringList{QStringLiteral("v2"), QStringLiteral("v1")}));

    // The current version: its name and date, no way further, a thumbnail.
    const VersionsBrowserController::Cell current = browser->cellForRow(0, 0);
    QCOMPARE(current.name, QStringLiteral("Notes"));
    QVERIFY(!current.date.isEmpty());
    QVERIFY(!current.hasDisclosureIndicator);
    QVERIFY(!browser->shouldHighlightRow(0, 0));
    QTRY_VERIFY(browser->cellForRow(0, 0).thumbnail.has_value());
    for (int row = 0; row < 2; ++row) {
        QVERIFY(browser->cellForRow(1, row).hasDisclosureIndicator);
        QVERIFY(browser->shouldHighlightRow(1, row));
    }

    // Selecting the current version does nothing; Cancel ends the sheet.
    browser->selectRow(0, 0);
    QVERIFY(!sheet->findChild<VersionPreviewViewController *>());
    QPointer<QDialog> gone(sheet);
    sheet->show();
    browser->cancel();
    QTRY_VERIFY(!gone);
}

void VersionsTest::browserWithoutPreviousVersions()
{
    Fixture fixture;
    writeFileContents(fixture.path, "never saved by the app");
    QDialog *sheet = VersionsBrowserController::makeVersionsBrowser(fixture.url, nullptr);
    VersionsBrowserController *browser = browserOf(sheet);
    QVERIFY(browser);
    QCOMPARE(browser->numberOfRowsInSection(0), 1);
    QCOMPARE(browser->cellForRow(0, 0).name, QStringLiteral("Notes"));
    QCOMPARE(browser->numberOfRowsInSection(1), 0);
    delete sheet;
}

void VersionsTest::thumbnailShowsTheTextInItsFilesEncoding_data()
{
    QTest::addColumn<int>("encoding"); // a QStringConverter::Encoding, written with its mark
    QTest::newRow("UTF-16 little-endian") << int(QStringConverter::Utf16LE);
    QTest::newRow("UTF-16 big-endian") << int(QStringConverter::Utf16BE);
    QTest::newRow("UTF-32 little-endian") << int(QStringConverter::Utf32LE);
}

// The current version's thumbnail shows a file's text as the document reads
// it: one in UTF-16 or UTF-32 draws as the same text in UTF-8 does, not as
// its bytes read one by one.
void VersionsTest::thumbnailShowsTheTextInItsFilesEncoding()
{
    QFETCH(int, encoding);
    Fixture fixture;
    const QString text = QStringLiteral("# Notes\n\nA line of text, and one more ✓\n");
    const auto thumbnailOf = [&fixture](const QString &name, const QByteArray &bytes) -> std::optional<QImage> {
        const QString path = fixture.folder.filePath(name);
        saveKeepingVersion(path, bytes);
        std::unique_ptr<QDialog> sheet(
            VersionsBrowserController::makeVersionsBrowser(QUrl::fromLocalFile(path), nullptr));
        VersionsBrowserController *browser = browserOf(sheet.get());
        if (!browser
            || !QTest::qWaitFor([browser] { return browser->cellForRow(0, 0).thumbnail.has_value(); }, slowWorkTimeout))
            return std::nullopt;
        return browser->cellForRow(0, 0).thumbnail;
    };
    const std::optional<QImage> plain = thumbnailOf(QStringLiteral("Plain.md"), text.toUtf8());
    QStringEncoder encoder(QStringConverter::Encoding(encoding), QStringConverter::Flag::WriteBom);
    const std::optional<QImage> wide = thumbnailOf(QStringLiteral("Wide.md"), encoder.encode(text));
    QVERIFY(plain && wide);
    QVERIFY(*wide == *plain);
}

void VersionsTest::browserWithoutFile()
{
    Fixture fixture;
    QDialog *sheet = VersionsBrowserController::makeVersionsBrowser(QUrl(), nullptr);
    auto *browser = sheet->findChild<VersionsBrowserController *>();
    sheet->show();
    QMessageBox *alert = nullptr;
    QTRY_VERIFY((alert = sheet->findChild<QMessageBox *>()));
    QCOMPARE(alert->text(), QStringLiteral("Can't load versions for this file."));
    QCOMPARE(browser->cellForRow(0, 0).name, QString());
    QCOMPARE(browser->numberOfRowsInSection(1), 0);
    delete sheet;
}

void VersionsTest::previewShowsAVersionAndNeverWritesIt()
{
    Fixture fixture;
    fixture.save("first text");
    fixture.save("second text");
    QDialog *sheet = VersionsBrowserController::makeVersionsBrowser(fixture.url, nullptr);
    VersionsBrowserController *browser = browserOf(sheet);
    QVERIFY(browser);
    const FileVersion version = browser->versions()->first();
    const QByteArray kept = fileContents(version.url.toLocalFile());
    QCOMPARE(kept, QByteArray("first text"));

    // Chosen in the window: a single click on its name only selects it, and
    // the current version's row leads nowhere; the row's "›" opens it.
    sheet->show();
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    auto *table = sheet->findChild<QTreeWidget *>(QStringLiteral("versionsTable"));
    QVERIFY(table);
    const auto clickAt = [table](QTreeWidgetItem *item, int column) {
        const QRect row = table->visualItemRect(item);
        const int x = table->header()->sectionViewportPosition(column) + table->header()->sectionSize(column) / 2;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(x, row.center().y()));
    };
    QTreeWidgetItem *current = table->topLevelItem(VersionsBrowserController::currentVersionSection)->child(0);
    QTreeWidgetItem *earlier = table->topLevelItem(VersionsBrowserController::previousVersionsSection)->child(0);
    QCOMPARE(earlier->text(3), QStringLiteral("›"));
    clickAt(earlier, 0);
    clickAt(current, 3);
    QVERIFY(!sheet->findChild<VersionPreviewViewController *>());
    clickAt(earlier, 3);
    QCOMPARE(sheet->findChildren<VersionPreviewViewController *>().size(), 1);
    auto *preview = sheet->findChild<VersionPreviewViewController *>();
    QCOMPARE(preview->url(), version.url);
    QCOMPARE(preview->filename(), QStringLiteral("Notes"));
    QTRY_COMPARE(preview->textView()->toPlainText(), QStringLiteral("first text"));
    QVERIFY(!preview->loadingIndicator()->isVisible());

    // Without a document browser to take the copy, Save only ends the
    // sheet; the version stays as it was.
    preview->textView()->appendPlainText(QStringLiteral("typed"));
    QPointer<QDialog> gone(sheet);
    preview->save();
    QTRY_VERIFY(!gone);
    QCOMPARE(fileContents(version.url.toLocalFile()), kept);
    QCOMPARE(fileContents(fixture.path), QByteArray("second text"));
}

void VersionsTest::previewLeftWithoutSaving_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Cancel button") << "cancel";
    QTest::newRow("window closed") << "close";
}

void VersionsTest::previewLeftWithoutSaving()
{
    QFETCH(QString, way);
    Fixture fixture;
    fixture.save("first text");
    fixture.save("second text");
    const QStringList before = QDir(fixture.folder.path()).entryList(QDir::Files);
    QDialog *sheet = VersionsBrowserController::makeVersionsBrowser(fixture.url, nullptr);
    VersionsBrowserController *browser = browserOf(sheet);
    QVERIFY(browser);
    sheet->show();
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    browser->selectRow(1, 0);
    auto *preview = sheet->findChild<VersionPreviewViewController *>();
    QVERIFY(preview);
    QTRY_COMPARE(preview->textView()->toPlainText(), QStringLiteral("first text"));
    preview->textView()->setFocus();
    preview->textView()->appendPlainText(QStringLiteral("typed"));

    QPointer<QDialog> gone(sheet);
    if (way == "escape")
        QTest::keyClick(preview->textView(), Qt::Key_Escape);
    else if (way == "cancel")
        QTest::mouseClick(preview->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    else
        sheet->close();
    QTRY_VERIFY(!gone);
    QCOMPARE(QDir(fixture.folder.path()).entryList(QDir::Files), before);
    QCOMPARE(fileContents(fixture.path), QByteArray("second text"));
}

void VersionsTest::unnamedVersionPreviewsAsDocument()
{
    Fixture fixture;
    fixture.save("first");
    fixture.save("second");
    fixture.data.setVersionField(0, QStringLiteral("name"), QString());
    QDialog *sheet = VersionsBrowserController::makeVersionsBrowser(fixture.url, nullptr);
    VersionPreviewViewController *preview = previewOfNewestEarlierVersion(sheet);
    QVERIFY(preview);
    QCOMPARE(preview->filename(), QStringLiteral("Document"));
    QTRY_COMPARE(preview->textView()->toPlainText(), QStringLiteral("first"));
    delete sheet;
}

// A version whose text holds a stray byte: a private character pasted from
// another program is written as that character, never as a byte; the stray
// byte copied and pasted inside the preview is written as the byte again,
// and other programs are given U+FFFD for it.
void VersionsTest::pasteIntoAVersionHoldingBytes()
{
    Fixture fixture;
    fixture.save("Caf\xC3\xA9 \xFF.\n");
    fixture.save("second text");
    QDialog *sheet = VersionsBrowserController::makeVersionsBrowser(fixture.url, nullptr);
    VersionPreviewViewController *preview = previewOfNewestEarlierVersion(sheet);
    QVERIFY(preview);
    QPlainTextEdit *textView = preview->textView();
    QTRY_VERIFY(!textView->document()->isEmpty());
    const auto written = [&] {
        return TextDecoding::encode(transformImagesToText(textView->document()), preview->document()->reading());
    };

    textView->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QStringLiteral("\uEF80 and \uFDD0"));
    QTest::keyClick(textView, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(written(), QByteArray("Caf\xC3\xA9 \xFF.\n\xEE\xBE\x80 and \xEF\xB7\x90"));

    QTextCursor strayByte(textView->document());
    strayByte.setPosition(5);
    strayByte.setPosition(6, QTextCursor::KeepAnchor);
    textView->setTextCursor(strayByte);
    QTest::keyClick(textView, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("\uFFFD"));
    textView->moveCursor(QTextCursor::End);
    QTest::keyClick(textView, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(written(), QByteArray("Caf\xC3\xA9 \xFF.\n\xEE\xBE\x80 and \xEF\xB7\x90\xFF"));
    delete sheet;
}

void VersionsTest::resolverListsMarksAndReports()
{
    Fixture fixture;
    // In UTF-16 without a mark: its excerpt is read as the document reads
    // it, never as UTF-8 with a box after each letter.
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    fixture.save(utf16.encode(QStringLiteral("theirs")));
    QVERIFY(!FileVersions::keepConflictVersion(fixture.path, "mine"));
    RecordingResolverDelegate delegate;
    PresentationSheet *sheet = ConflictResolverViewController::makeResolverSheet(fixture.url, &delegate, nullptr);
    auto *resolver = sheet->findChild<ConflictResolverViewController *>();
    QVERIFY(sheet->isModalInPresentation());
    QCOMPARE(resolver->numberOfRows(), 0);
    QTRY_COMPARE(resolver->numberOfRows(), 2);

    // The file first, then the conflict version, each told by where it came
    // from and by the beginning of its text.
    QVERIFY(resolver->versions()->at(0).isCurrent());
    QVERIFY(resolver->versions()->at(1).isConflict);
    QCOMPARE(resolver->cellForRow(0).title, QStringLiteral("Changed outside Diduduv (the file on disk)"));
    QCOMPARE(resolver->cellForRow(1).title, QStringLiteral("Unsaved changes in Diduduv"));
    QCOMPARE(resolver->cellForRow(0).excerpt, QStringLiteral("theirs"));
    QCOMPARE(resolver->cellForRow(1).excerpt, QStringLiteral("mine"));
    QCOMPARE(resolver->cellForRow(1).detail, QStringLiteral("just now"));

    // Done does nothing until a row is marked.
    QVERIFY(!resolver->doneButton()->isEnabled());
    resolver->done();
    QVERIFY(delegate.chosen.isEmpty());
    resolver->selectRow(0);
    QVERIFY(resolver->cellForRow(0).hasCheckmark);
    QVERIFY(resolver->doneButton()->isEnabled());
    QVERIFY(!resolver->shouldHighlightRow(0));
    QVERIFY(resolver->shouldHighlightRow(1));
    resolver->selectRow(1);
    QVERIFY(!resolver->cellForRow(0).hasCheckmark && resolver->cellForRow(1).hasCheckmark);
    QVERIFY(resolver->doneButton()->isEnabled());
    resolver->done();
    QCOMPARE(delegate.chosen.size(), 1);
    QCOMPARE(fileContents(delegate.chosen.first().url.toLocalFile()), QByteArray("mine"));
    resolver->cancel();
    QCOMPARE(delegate.cancels, 1);
    // Neither closes the sheet: that is the delegate's to do; nor does
    // Escape.
    sheet->show();
    sheet->reject();
    QVERIFY(sheet->isVisible());

    // Assigned again, the list is what the store says now; a version of
    // unknown origin is told by its computer, or says it is unknown.
    QVERIFY(!FileVersions::keepConflictVersion(fixture.path, "mine again"));
    fixture.data.setVersionField(-1, QStringLiteral("computer"), QString());
    fixture.data.setVersionField(-1, QStringLiteral("origin"), QStringLiteral("elsewhere"));
    resolver->setFileURL(fixture.url);
    QTRY_COMPARE(resolver->numberOfRows(), 3);
    QCOMPARE(resolver->cellForRow(2).title, QStringLiteral("Modified on Unknown"));
    delete sheet;
}

void VersionsTest::resolverWithoutDelegate()
{
    Fixture fixture;
    fixture.save("theirs");
    QVERIFY(!FileVersions::keepConflictVersion(fixture.path, "mine"));
    auto *delegate = new RecordingResolverDelegate;
    PresentationSheet *sheet = ConflictResolverViewController::makeResolverSheet(fixture.url, delegate, nullptr);
    auto *resolver = sheet->findChild<ConflictResolverViewController *>();
    resolver->setDelegate(delegate, delegate);
    QTRY_COMPARE(resolver->numberOfRows(), 2);
    delete delegate;
    resolver->selectRow(1);
    resolver->done();
    resolver->cancel();
    QVERIFY(!resolver->delegate());
    delete sheet;
}

QTEST_MAIN(VersionsTest)
#include "VersionsTest.moc"
