// The life of a document in an editor, driven without the editor: a
// stand-in screen records what the life cycle tells it and passes on the
// document's and the conflict screen's calls as the editor does.

#include "TestSupport.h"

#include "documents/DocumentLifeCycle.h"
#include "platform/FileVersions.h"
#include "widgets/NavigationDelegatingController.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

class RecordingScreen : public QWidget, public DocumentLifeCycleDelegate {
public:
    // The screen hands itself over for both arguments and answers the life cycle's calls below.
    // What it hears is kept in lists, so tests can compare the order of the calls and not just the
    // final state.
    DocumentLifeCycle lifeCycle{this, this};
    // The text shown, which is also the text saved.
    QString text;
    QStringList events;
    QList<bool> spinner;
    QList<Document::State> states;
    // A copy of the life cycle's answer from the last applyEditability, not a live value. A test
    // that finds it wrong may have found a missing call as well as a wrong answer.
    bool editable = false;
    int dismissals = 0;

    void setLoadingIndicatorNeedsDisplay(bool display) override { spinner << display; }
    void documentDidOpen(const QString &opened) override
    {
        text = opened;
        events << QStringLiteral("opened");
        applyEditability();
    }
    void documentDidRevert(const QString &reverted) override
    {
        text = reverted;
        events << QStringLiteral("reverted");
    }
    std::function<void()> afterFailedRevert() override
    {
        // The event is written when the returned function runs, not when it is asked for, so its
        // place in the list shows when the life cycle came to call it.
        return [this] { events << QStringLiteral("revert failed"); };
    }
    void documentStateDidChange(Document::State state, Document::State) override
    {
        // Kept apart from events, so the tests that compare the whole events list need not spell
        // out each change of state.
        states << state;
        applyEditability();
    }
    void documentWillClose() override { events << QStringLiteral("closing"); }
    void documentWasForgotten(bool clearText) override
    {
        events << (clearText ? QStringLiteral("forgotten, text cleared") : QStringLiteral("forgotten"));
        applyEditability();
    }
    void applyEditability() override { editable = lifeCycle.canBeginEditing(); }
    void updateTitle() override {}
    void dismissEditor(std::function<void()> completion) override
    {
        ++dismissals;
        // dismissEditorAndTell passes an empty function, which must not be called. Any other
        // completion runs at once, as there is no animation to wait for.
        if (completion)
            completion();
    }
    void dismissEditorAndTell(const QString &, const QString &message) override
    {
        events << QStringLiteral("told: ") + message;
        dismissEditor({});
    }

    void didRevertDocumentWith(bool success) override { lifeCycle.didRevertDocumentWith(success); }
    void documentURLDidChange(const QUrl &) override {}
    TextPieces getDataToSave() override { return text; }
    void editingEnabled() override { applyEditability(); }
    void conflictResolverControllerDidChooseVersion(ConflictResolverViewController *,
                                                    const FileVersion &version) override
    {
        // Calls for the conflict screen reach the editor's screen first, which drops the
        // controller and passes on the rest. The tests can therefore pass null as the controller.
        lifeCycle.conflictResolverControllerDidChooseVersion(version);
    }
    void conflictResolverControllerCanceled(ConflictResolverViewController *) override
    {
        lifeCycle.conflictResolverControllerCanceled();
    }

    // The user typed: the text shown changed.
    void type(const QString &typed)
    {
        // The text changes before the document is told, so a save set off by the notice would read
        // the new text through getDataToSave. A document must be open, since document() is used
        // unchecked.
        text += typed;
        lifeCycle.document()->updateChangeCount(Document::ChangeKind::done);
    }
};

// Turns opening into a plain yes or no by running the event loop until the completion arrives. The
// optional tells "no answer yet" from "failed"; after a timeout it is still empty, and the &&
// keeps it from being read.
bool open(RecordingScreen &screen, const QString &path)
{
    std::optional<bool> opened;
    screen.lifeCycle.openFileAtURL(QUrl::fromLocalFile(path), [&opened](bool success) { opened = success; });
    return QTest::qWaitFor([&] { return opened.has_value(); }, slowWorkTimeout) && *opened;
}

// A conflict screen that is a blank sheet; what it was made for is kept.
struct StandInConflictScreens {
    // Kept per screen made, in step with delegates: entry 0 of each list belongs to the first
    // conflict.
    QList<QUrl> files;
    QList<ConflictResolverControllerDelegate *> delegates;
    QPointer<PresentationSheet> shown;

    StandInConflictScreens()
    {
        // The factory is static and so shared by all life cycles. This object must stand before a
        // conflict arises, and its destructor takes the factory out again, because the lambda
        // holds this.
        DocumentLifeCycle::setConflictResolverFactory([this](const QUrl &url,
                                                             ConflictResolverControllerDelegate *delegate,
                                                             QWidget *presenter, const ConflictInEditor &) {
            files << url;
            delegates << delegate;
            shown = new PresentationSheet(new NavigationDelegatingController(new QWidget), presenter);
            return shown.data();
        });
    }
    ~StandInConflictScreens() { DocumentLifeCycle::setConflictResolverFactory({}); }
};

} // namespace

class DocumentLifeCycleTest : public QObject {
    Q_OBJECT

private slots:
    void opensSavesAndCloses()
    {
        TemporaryDataFolder data;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Notes.md"));
        // Windows line ends on purpose: the screen must get plain "\n", and the save must put
        // "\r\n" back, also on the line typed in between.
        writeFileContents(path, "one\r\ntwo\r\n");
        RecordingScreen screen;
        QVERIFY(!screen.lifeCycle.canBeginEditing());

        QVERIFY(open(screen, path));
        QCOMPARE(screen.events, QStringList{"opened"});
        QCOMPARE(screen.text, QStringLiteral("one\ntwo\n"));
        // On once and off once: the indicator is not left running after the document is open.
        QCOMPARE(screen.spinner, (QList<bool>{true, false}));
        QVERIFY(screen.editable);
        // Opening the same file again changes nothing.
        QVERIFY(open(screen, path));
        // Still the one "opened" of the first call, although the second also reported success.
        QCOMPARE(screen.events.size(), 1);

        // Saves write the screen's text, only when there is something to save.
        screen.type(QStringLiteral("three\n"));
        bool saved = false;
        screen.lifeCycle.saveDocument([&saved](bool success) { saved = success; });
        QTRY_VERIFY(saved);
        // The line typed as "three\n" is in the file as "three\r\n", so the file's own line ends
        // were kept.
        QCOMPARE(fileContents(path), QByteArray("one\r\ntwo\r\nthree\r\n"));

        bool closed = false;
        screen.lifeCycle.closeDocumentWithCompletionHandler([&closed](bool success) { closed = success; });
        QTRY_VERIFY(closed);
        // Closed with everything saved: the text goes from the screen.
        QCOMPARE(screen.events, (QStringList{"opened", "closing", "forgotten, text cleared"}));
        // The document is gone once the completion has run, and canBeginEditing answers no again,
        // as it did before the first open.
        QVERIFY(!screen.lifeCycle.document());
        QVERIFY(!screen.editable);
    }

    void openFailureLeavesNoDocument()
    {
        QTemporaryDir folder;
        RecordingScreen screen;
        QVERIFY(!open(screen, folder.filePath(QStringLiteral("Missing.md"))));
        QVERIFY(!screen.lifeCycle.document());
        QVERIFY(screen.lifeCycle.lastOpenError());
        // No "opened", no "closing", and the text is not cleared: a file that could not be opened
        // leaves what the screen shows alone.
        QCOMPARE(screen.events, QStringList{"forgotten"});
        QCOMPARE(screen.spinner, (QList<bool>{true, false}));
    }

    // A revert that failed closes the document before the editor hears of it.
    void failedRevertClosesFirst()
    {
        TemporaryDataFolder data;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Notes.md"));
        writeFileContents(path, "one\n");
        RecordingScreen screen;
        QVERIFY(open(screen, path));
        // Reports the failure directly, as the document would, without a real revert. The wait is
        // needed since the closing that follows may finish later.
        screen.didRevertDocumentWith(false);
        QTRY_VERIFY(screen.events.contains(QStringLiteral("revert failed")));
        QCOMPARE(screen.events, (QStringList{"opened", "closing", "forgotten, text cleared", "revert failed"}));
        QVERIFY(!screen.lifeCycle.document());
    }

    // A change outside over unsaved text is a conflict, put before the user
    // on the conflict screen over the editor's screen, while typing goes on
    // in the text; the side chosen is then shown, or Cancel keeps the text
    // as typed until then as the conflict's side, closes, dismisses, and
    // says where the texts are.
    void conflictGoesToTheConflictScreen_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("file's side chosen") << false;
        QTest::newRow("cancelled") << true;
    }
    void conflictGoesToTheConflictScreen()
    {
        QFETCH(bool, cancel);
        // Kept versions are part of what is tested: after Cancel the typed text has to be found
        // among them.
        TemporaryDataFolder data(TemporaryDataFolder::Versions::kept);
        StandInConflictScreens screens;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Shared.md"));
        writeFileContents(path, "base\n");
        RecordingScreen screen;
        screen.show();
        QVERIFY(open(screen, path));
        // This change is not saved, which is what makes the next write to the file a conflict
        // instead of a plain reload.
        screen.type(QStringLiteral("mine\n"));
        writeFileContents(path, "theirs\n");
        // The state is a set of flags, so the one for a conflict is tested by itself, whatever
        // others are set.
        QTRY_VERIFY(!screen.states.isEmpty() && (screen.states.last() & Document::inConflict));
        QVERIFY(screen.editable);
        // Typed while the conflict stands. It must turn up in the kept version, which is "base",
        // "mine" and "more", and not just the text from when the conflict began.
        screen.type(QStringLiteral("more\n"));
        QTRY_VERIFY(screens.shown && screens.shown->isVisible());
        QCOMPARE(screens.files, QList<QUrl>{QUrl::fromLocalFile(path)});
        // The cast gives the screen's address as that base class, which with several bases can
        // differ from the address of the object itself.
        QCOMPARE(screens.delegates.first(), static_cast<ConflictResolverControllerDelegate *>(&screen));
        QCOMPARE(screen.lifeCycle.resolveConflictManager(), screens.shown.data());

        if (cancel) {
            screen.conflictResolverControllerCanceled(nullptr);
            QTRY_COMPARE(screen.dismissals, 1);
            QVERIFY(!screen.lifeCycle.document());
            QVERIFY2(screen.events.last().startsWith(
                         QStringLiteral("told: “Shared.md” was closed. The file keeps the text another program "
                                        "wrote. Your text is kept with the document’s versions")),
                     qPrintable(screen.events.last()));
            QCOMPARE(fileContents(path), QByteArray("theirs\n"));
            // The version holds the user's text while the file keeps "theirs": neither side is
            // lost by cancelling.
            QCOMPARE(versionContents(FileVersions::unresolvedConflictVersionsOfItemAtURL(QUrl::fromLocalFile(path))),
                     QList<QByteArray>{"base\nmine\nmore\n"});
            return;
        }
        // The current version is the file as it is now, with the other program's text, so choosing
        // it must bring "theirs" to the screen.
        const std::optional<FileVersion> file = FileVersions::currentVersionOfItemAtURL(QUrl::fromLocalFile(path));
        QVERIFY(file);
        screen.conflictResolverControllerDidChooseVersion(nullptr, *file);
        QTRY_VERIFY(screen.events.contains(QStringLiteral("reverted")));
        QCOMPARE(screen.text, QStringLiteral("theirs\n"));
        QTRY_VERIFY(screen.editable);
        QVERIFY(!screens.shown || !screens.shown->isVisible());
        // Choosing a side leaves the editor open; it is Cancel that dismisses it.
        QCOMPARE(screen.dismissals, 0);
    }

private:
    // A member of the test object, so one temporary store serves all tests here from before the
    // first to after the last.
    TemporaryPreferenceStore preferences_;
};

QTEST_MAIN(DocumentLifeCycleTest)
#include "DocumentLifeCycleTest.moc"
