// The access screen: its entries, the grants made from its rows, and how
// one grant resolves every entry it covers.
#include "TestSupport.h"

#include "access/BookmarkManager.h"
#include "access/SecurityAccessView.h"
#include "platform/NotificationCenter.h"
#include "settings/PreferenceKeys.h"
#include "util/Strings.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

namespace {

QUrl fileURL(const QString &path) { return QUrl::fromLocalFile(path); }

// Gives a test its own preferences, data folder and image folder, and counts the
// imageAccessDidChange announcements from construction on. An expected value of reloads is thus
// the total for the whole test so far.
struct Fixture {
    TemporaryPreferenceStore preferences;
    TemporaryDataFolder data;
    QTemporaryDir root;
    int reloads = 0;
    QObject observer;

    Fixture()
    {
        NotificationCenter::defaultCenter().addObserver(QLatin1String(NotificationName::imageAccessDidChange),
                                                        &observer, [this](const Notification &) { ++reloads; });
    }
    QString make(const QString &relative)
    {
        const QString path = QDir(root.path()).filePath(relative);
        writeFileContents(path, "image");
        return path;
    }
    QString folder(const QString &relative) const { return QDir(root.path()).filePath(relative); }
};

// Grants from the row and waits until the grant is announced.
void grant(SecurityAccessCellView *row, const QList<QUrl> &urls)
{
    // The callback sets this local by reference, so the function has to wait for it. QTRY_VERIFY
    // keeps processing events meanwhile, which lets a grant that finishes later still arrive.
    bool done = false;
    row->grantAccess(urls, [&done] { done = true; });
    QTRY_VERIFY(done);
}

// One flag per entry, in the order of the URLs the view was made from, so a test can compare the
// whole screen at once.
QList<bool> resolvedStates(const SecurityAccessView &view)
{
    QList<bool> states;
    for (const AccessIssue *issue : view.issues())
        states << issue->isResolved();
    return states;
}

} // namespace

class SecurityAccessViewTest : public QObject {
    Q_OBJECT

private slots:
    void entries_data();
    void entries();
    void grantingAFolderResolvesEverythingInside();
    void grantingAFileResolvesThatFile();
    void cancellingChangesNothingButReloadsOnce();
    void pickers();
    void presentedOnlyWithIssues();
};

void SecurityAccessViewTest::entries_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << "/home/me/Pictures/cat.png"
                           << "cat.png"
                           << "/home/me/Pictures";
    // fromLocalFile takes "%" literally, so the escapes are part of the file's name here, and it
    // is displayName that decodes them: "%20" to a space and "%C3%A9" to "é".
    QTest::newRow("percent escapes decoded") << "/srv/a%20b%C3%A9.png"
                                             << "a bé.png"
                                             << "/srv";
    // "%.p" is not a valid escape, so the name cannot be decoded and is shown empty. In the next
    // row "%FF" is a valid escape, but its single byte is not UTF-8. The folder is still given in
    // both cases.
    QTest::newRow("undecodable name empty") << "/srv/100%.png"
                                            << ""
                                            << "/srv";
    QTest::newRow("not UTF-8 empty") << "/srv/%FF.png"
                                     << ""
                                     << "/srv";
    QTest::newRow("dot segments") << "/srv/x/../y/cat.png"
                                  << "cat.png"
                                  << "/srv/y";
}

void SecurityAccessViewTest::entries()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, folder);
    // With empty temporary stores no bookmark covers the path, which is why the entry must start
    // unresolved.
    TemporaryPreferenceStore preferences;
    TemporaryDataFolder data;
    AccessIssue issue(fileURL(path));
    QCOMPARE(issue.displayName(), name);
    QCOMPARE(issue.folderPath(), folder);
    QCOMPARE(issue.folderURL(), fileURL(folder));
    // The id depends on the URL's path alone, so two entries for the same path share one id.
    QCOMPARE(issue.id(), Strings::md5(fileURL(path).path()));
    QVERIFY(!issue.isResolved());
}

void SecurityAccessViewTest::grantingAFolderResolvesEverythingInside()
{
    Fixture fixture;
    const QList<QUrl> urls = {fileURL(fixture.make(QStringLiteral("Images/a.png"))),
                              fileURL(fixture.make(QStringLiteral("Images/deeper/b.png"))),
                              fileURL(fixture.make(QStringLiteral("Other/c.png")))};
    SecurityAccessView view(urls);
    QCOMPARE(view.rows().size(), 3);
    QCOMPARE(resolvedStates(view), (QList<bool>{false, false, false}));
    QVERIFY(view.rows().first()->isEnabled());

    // One folder granted from the first row: both files inside it turn
    // green and their rows are disabled at once.
    grant(view.rows().first(), {fileURL(fixture.folder(QStringLiteral("Images")))});
    // The folder covers files at any depth, so Images/deeper/b.png is resolved along with
    // Images/a.png, while Other/c.png is not.
    QCOMPARE(resolvedStates(view), (QList<bool>{true, true, false}));
    // One grant makes one announcement, although it resolved two entries.
    QCOMPARE(fixture.reloads, 1);
    QVERIFY(!view.rows()[0]->isEnabled() && !view.rows()[1]->isEnabled());
    QVERIFY(view.rows()[2]->isEnabled());
    // Granted now, so the next screen starts resolved.
    QVERIFY(AccessIssue(urls[1]).isResolved());
    // Clicking a covered row opens nothing.
    view.rows()[0]->setFilePickerVisible(true);
    QVERIFY(!view.rows()[0]->isFilePickerVisible());
    // The grant held access only while it was stored.
    QVERIFY(!BookmarkManager::grantedFolders().contains(fixture.folder(QStringLiteral("Images"))));
}

void SecurityAccessViewTest::grantingAFileResolvesThatFile()
{
    Fixture fixture;
    const QList<QUrl> urls = {fileURL(fixture.make(QStringLiteral("Images/a.png"))),
                              fileURL(fixture.make(QStringLiteral("Images/b.png")))};
    SecurityAccessView view(urls);
    // Picking the file itself bookmarks only that file, so its neighbour in the same folder stays
    // unresolved.
    grant(view.rows().first(), {urls.first()});
    QCOMPARE(resolvedStates(view), (QList<bool>{true, false}));
    // A pick that cannot be kept leaves the entry as it was.
    grant(view.rows()[1], {fileURL(fixture.folder(QStringLiteral("missing.png")))});
    QCOMPARE(resolvedStates(view), (QList<bool>{true, false}));
    QCOMPARE(fixture.reloads, 2);
}

void SecurityAccessViewTest::cancellingChangesNothingButReloadsOnce()
{
    Fixture fixture;
    SecurityAccessView view({fileURL(fixture.make(QStringLiteral("a.png")))});
    // An empty list of URLs is what a cancelled picker hands over. It stores no bookmark, yet it
    // completes and is announced once.
    grant(view.rows().first(), {});
    QCOMPARE(resolvedStates(view), QList<bool>{false});
    QCOMPARE(fixture.reloads, 1);
    QVERIFY(BookmarkManager::shared()->bookmarksCache().isEmpty());
    // A desktop closes the screen as any window: no "Done" of its own.
    QVERIFY(!view.doneButton());
}

void SecurityAccessViewTest::pickers()
{
    Fixture fixture;
    const QString image = fixture.make(QStringLiteral("Images/a.png"));
    QWidget window;
    // The window is the view's parent and deletes it, so the test does not delete it itself.
    auto *view = new SecurityAccessView({fileURL(image)}, &window);
    window.show();
    SecurityAccessCellView *row = view->rows().first();

    // A click opens the file picker at the file's folder; cancelling it
    // announces a change all the same, and the picker goes.
    QTest::mouseClick(row, Qt::LeftButton);
    QVERIFY(row->isFilePickerVisible());
    QFileDialog *picker = row->picker();
    QCOMPARE(picker->fileMode(), QFileDialog::ExistingFiles);
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link, and the same folder could then be spelled in two ways.
    QCOMPARE(QDir(picker->directory()).canonicalPath(), QDir(fixture.folder(QStringLiteral("Images"))).canonicalPath());
    picker->reject();
    // The announcement and the picker's removal may come only after events have been processed, so
    // both are waited for and not checked at once.
    QTRY_COMPARE(fixture.reloads, 1);
    QTRY_VERIFY(!row->isFilePickerVisible());

    // The folder picker picks folders; its pick resolves the entry.
    row->setFolderPickerVisible(true);
    // The earlier picker is gone by now, so the pointer has to be fetched again after the folder
    // picker opens.
    picker = row->picker();
    QCOMPARE(picker->fileMode(), QFileDialog::Directory);
    // Emitting the signal directly stands in for the user's choice; the dialog itself is closed
    // two lines further down.
    emit picker->filesSelected({fixture.folder(QStringLiteral("Images"))});
    QTRY_VERIFY(view->issues().first()->isResolved());
    // QFileDialog declares done() as protected, while it is public in QDialog, so the call goes
    // through the base class. It is virtual and still reaches the file dialog's own version.
    static_cast<QDialog *>(picker)->done(QDialog::Accepted);
    QTRY_VERIFY(!row->isFolderPickerVisible());
}

void SecurityAccessViewTest::presentedOnlyWithIssues()
{
    Fixture fixture;
    QWidget presenter;
    // Without URLs there is nothing to grant, so no dialog is made and the result is null.
    QVERIFY(!SecurityAccessView::presentForURLs({}, &presenter));
    QDialog *screen = SecurityAccessView::presentForURLs({fileURL(fixture.make(QStringLiteral("a.png")))}, &presenter);
    QVERIFY(screen && screen->findChild<SecurityAccessView *>());
    screen->close();
}

// The view, its rows and the pickers are widgets, so this test needs a full QApplication.
QTEST_MAIN(SecurityAccessViewTest)
#include "SecurityAccessViewTest.moc"
