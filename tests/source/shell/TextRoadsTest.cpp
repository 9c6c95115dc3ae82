// Files made by chance (every encoding, with and without a mark, cut off,
// stray bytes, characters a text system takes for its own, line ends of
// every kind, random bytes, pictures) are opened in the app's editor and
// edited with real keys at places chosen by chance: typing, deleting (at
// and inside the characters that stand for bytes of the file too),
// pasting, undo and redo, and edits that end below the view (long pastes,
// Return on its bottom line). After each edit a changed text must be a
// changed document. Then every road from the editor's text to bytes
// writes it (a save, an autosave, the recovery copy, a copy to the
// clipboard, the version preview's Save, Quit), and each must write the
// file's bytes with exactly the edits applied, in the file's encoding
// (UTF-8 only for a Windows-1252 file whose text came to hold a character
// that Windows-1252 has not), with only the line-end change the window
// announced; or the file is refused with a reason, where its bytes
// are no text (TextRoadsOracle.h says how this is known without the app's
// own decoding).
//
// One seed makes one case: the file and every choice of the edits. The
// seeds that found faults are kept beside the test and run every time; a
// short run with new seeds follows. The environment sets that run:
//   DIDUDUV_TEXT_ROADS_SEED     the first seed (else one from the clock)
//   DIDUDUV_TEXT_ROADS_SECONDS  how long it runs (5 seconds unless set)
//   DIDUDUV_TEXT_ROADS_CASES    at most this many cases
//   DIDUDUV_TEXT_ROADS_ALL=1    every finding told, not only the first
// A finding prints its seed, the file and the edits; the same seed with
// DIDUDUV_TEXT_ROADS_CASES=1 runs that case alone.
#include "AppSession.h"
#include "ManualClock.h"
#include "TestSupport.h"
#include "TextRoadsOracle.h"

#include "documents/TextDocument.h"
#include "editor/TextEditorViewController.h"
#include "platform/RecoveryStore.h"
#include "platform/Scene.h"
#include "platform/TextDecoding.h"
#include "shell/AppRootViewController.h"
#include "shell/VersionsBrowserController.h"
#include "textview/TextView.h"
#include "widgets/FilePreviewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>
#include <random>

using namespace TextRoads;

namespace {

// The text a text document holds, counted as its cursor counts places.
QString rawText(const QTextDocument *document)
{
    QString text = document->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// A text widget the test edits with keys: the editor's text view, or the
// version preview's.
struct Surface {
    QWidget *widget = nullptr;
    QTextDocument *document = nullptr;
    std::function<QTextCursor()> cursor;
    std::function<void(const QTextCursor &)> setCursor;
    std::function<QString()> text;
};

Surface surfaceOf(TextView *view)
{
    return Surface{view, view->document(), [view] { return view->textCursor(); },
                   [view](const QTextCursor &cursor) { view->setTextCursor(cursor); }, [view] { return view->text(); }};
}

Surface surfaceOf(QPlainTextEdit *edit)
{
    return Surface{edit, edit->document(), [edit] { return edit->textCursor(); },
                   [edit](const QTextCursor &cursor) { edit->setTextCursor(cursor); },
                   [edit] { return rawText(edit->document()); }};
}

// What the test put on the clipboard last: a copy of the text being
// edited (its segments), or plain text.
struct ClipboardModel {
    std::optional<QList<Segment>> copied;
    std::optional<QString> plain;
};

QString describeKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    return QKeySequence(int(modifiers) | int(key)).toString();
}

// Random edits with keys on a surface, followed by an edit model.
class Editing {
public:
    // Pasted frame marks (U+FDD0, U+FDD1) stay as they are in a text that
    // holds bytes, and are U+FFFD in any other (framesHeld).
    Editing(const Surface &surface, std::mt19937_64 &random, QStringList &log, ClipboardModel &clipboard,
            bool framesHeld)
        : model(surface.text()),
          surface_(surface),
          random_(random),
          log_(log),
          clipboard_(clipboard),
          framesHeld_(framesHeld)
    {
    }

    // One action chosen by chance, which the model follows.
    void act()
    {
        QTextCursor cursor = surface_.cursor();
        const qsizetype start = cursor.selectionStart();
        const qsizetype end = cursor.selectionEnd();
        const qsizetype what = between(0, 99);
        if (what < 12) {
            const qsizetype at = placeInText();
            cursor.setPosition(int(at));
            surface_.setCursor(cursor);
            log_ << QStringLiteral("caret to %1").arg(at);
        } else if (what < 24) {
            static const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> moves = {{Qt::Key_Home, Qt::ControlModifier},
                                                                                   {Qt::Key_End, Qt::ControlModifier},
                                                                                   {Qt::Key_Left, {}},
                                                                                   {Qt::Key_Right, {}},
                                                                                   {Qt::Key_Up, {}},
                                                                                   {Qt::Key_Down, {}},
                                                                                   {Qt::Key_Home, {}},
                                                                                   {Qt::Key_End, {}},
                                                                                   {Qt::Key_Right, Qt::ControlModifier},
                                                                                   {Qt::Key_Left, Qt::ControlModifier}};
            const auto &[key, modifiers] = moves[between(0, moves.size() - 1)];
            press(key, modifiers);
        } else if (what < 32) {
            if (between(0, 2) == 0) {
                press(between(0, 1) ? Qt::Key_Right : Qt::Key_Left, Qt::ShiftModifier, int(between(1, 4)));
            } else {
                const qsizetype anchor = placeInText();
                const qsizetype position = placeInText();
                cursor.setPosition(int(anchor));
                cursor.setPosition(int(position), QTextCursor::KeepAnchor);
                surface_.setCursor(cursor);
                log_ << QStringLiteral("select %1 to %2").arg(anchor).arg(position);
            }
        } else if (what < 52) {
            QString typed;
            const qsizetype length = between(1, 6);
            for (qsizetype index = 0; index < length; ++index)
                typed += between(0, 5) == 0 ? QChar(QLatin1Char(' ')) : QChar(char16_t(between('a', 'z')));
            log_ << QStringLiteral("type \"%1\"").arg(typed);
            QTest::keyClicks(surface_.widget, typed);
            follow(Intended{start, end, QList<Segment>{Segment::inserted(typed, typed)}, {}});
        } else if (what < 56) {
            log_ << QStringLiteral("Return");
            QTest::keyClick(surface_.widget, Qt::Key_Return);
            follow(Intended{
                start, end, QList<Segment>{Segment::inserted(QStringLiteral("\n"), QStringLiteral("\n"))}, {}});
        } else if (what < 64) {
            const bool backspace = between(0, 1) == 0;
            const int count = int(between(1, 3));
            // At or inside the characters standing for bytes the text holds:
            // those of one character of the file go whole.
            if (framesHeld_ && between(0, 1) == 0)
                caretToHeldBytes();
            log_ << QStringLiteral("%1 ×%2")
                        .arg(backspace ? QStringLiteral("Backspace") : QStringLiteral("Delete"))
                        .arg(count);
            for (int press = 0; press < count; ++press) {
                QTextCursor before = surface_.cursor();
                const qsizetype from = before.selectionStart();
                const qsizetype to = before.selectionEnd();
                QTest::keyClick(surface_.widget, backspace ? Qt::Key_Backspace : Qt::Key_Delete);
                follow(from != to ? std::optional<Intended>(Intended{from, to, QList<Segment>{}, {}}) : std::nullopt);
            }
        } else if (what < 70) {
            const QString pasted = randomPastedText(random_);
            QApplication::clipboard()->setText(pasted);
            QString truth = pasted;
            if (!framesHeld_)
                std::replace_if(
                    truth.begin(), truth.end(),
                    [](QChar character) { return TextDecoding::isTextFrameMark(character.unicode()); },
                    QChar(QChar::ReplacementCharacter));
            clipboard_ = ClipboardModel{std::nullopt, truth};
            log_ << QStringLiteral("paste \"%1\" from another program").arg(describeBytes(pasted.toUtf8()));
            QTest::keyClick(surface_.widget, Qt::Key_V, Qt::ControlModifier);
            follow(Intended{start, end, std::nullopt, truth});
        } else if (what < 80) {
            if (start == end) {
                press(Qt::Key_Left, Qt::ShiftModifier, int(between(1, 6)));
                cursor = surface_.cursor();
            }
            const bool cut = between(0, 2) == 0;
            log_ << (cut ? QStringLiteral("cut") : QStringLiteral("copy"));
            QList<Segment> copied = model.slice(cursor.selectionStart(), cursor.selectionEnd());
            for (Segment &segment : copied)
                segment.pasted = true;
            if (cursor.selectionStart() != cursor.selectionEnd())
                clipboard_ = ClipboardModel{copied, std::nullopt};
            QTest::keyClick(surface_.widget, cut ? Qt::Key_X : Qt::Key_C, Qt::ControlModifier);
            if (cut)
                follow(Intended{cursor.selectionStart(), cursor.selectionEnd(), QList<Segment>{}, {}});
        } else if (what < 86) {
            log_ << QStringLiteral("paste");
            QTest::keyClick(surface_.widget, Qt::Key_V, Qt::ControlModifier);
            follow(Intended{start, end, clipboard_.copied, clipboard_.plain});
        } else if (what < 95) {
            log_ << QStringLiteral("undo");
            QTest::keyClick(surface_.widget, Qt::Key_Z, Qt::ControlModifier);
            model.undo(surface_.text());
        } else {
            log_ << QStringLiteral("redo");
            QTest::keyClick(surface_.widget, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            model.redo(surface_.text());
        }
    }

    // An edit that ends below the view, which scrolls it inside the edit:
    // a long paste from another program whose end lands beside a heading, a
    // list, code or emphasis, or Return on the view's bottom line. Its
    // choices come from `dice`, apart from the case's other edits.
    void editBelowTheView(TextView *view, std::mt19937_64 &dice)
    {
        const auto roll = [&dice](qsizetype low, qsizetype high) {
            return std::uniform_int_distribution<qsizetype>(low, high)(dice);
        };
        if (view->verticalScrollBar()->maximum() > 0 && roll(0, 1) == 0) {
            // Somewhere in the text, with more of it below the view.
            QScrollBar *scrollBar = view->verticalScrollBar();
            scrollBar->setValue(int(roll(0, scrollBar->maximum())));
            QTextCursor bottom = view->cursorForPosition(QPoint(2, view->viewport()->height() - 2));
            surface_.setCursor(bottom);
            log_ << QStringLiteral("caret to %1, on the view's bottom line").arg(bottom.position());
            press(Qt::Key_End, {});
            const qsizetype start = surface_.cursor().selectionStart();
            const qsizetype end = surface_.cursor().selectionEnd();
            log_ << QStringLiteral("Return");
            QTest::keyClick(surface_.widget, Qt::Key_Return);
            follow(Intended{
                start, end, QList<Segment>{Segment::inserted(QStringLiteral("\n"), QStringLiteral("\n"))}, {}});
            return;
        }
        static const QStringList lines = {QStringLiteral("## Heading %1"), QStringLiteral("- item *%1*"),
                                          QStringLiteral("- [ ] task %1"), QStringLiteral("```"),
                                          QStringLiteral("`code %1`"),     QStringLiteral("> quoted **%1**"),
                                          QStringLiteral("words %1"),      QString()};
        static const QStringList endings = {QStringLiteral("## Landing"), QStringLiteral("- *last"),
                                            QStringLiteral("```"),        QStringLiteral("**strong"),
                                            QStringLiteral("`code"),      QStringLiteral("- [x] ")};
        // Mostly some kilobytes; now and then up to 300,000 characters. No
        // numbered list: the editor numbers it anew after a paste.
        const qsizetype length = roll(0, 9) == 0 ? roll(20000, 300000) : roll(2000, 20000);
        QString pasted;
        for (qsizetype line = 0; pasted.size() < length; ++line)
            pasted += lines[roll(0, lines.size() - 1)].arg(line) + QLatin1Char('\n');
        const QString ending = endings[roll(0, endings.size() - 1)];
        pasted += ending;
        const qsizetype start = surface_.cursor().selectionStart();
        const qsizetype end = surface_.cursor().selectionEnd();
        QApplication::clipboard()->setText(pasted);
        clipboard_ = ClipboardModel{std::nullopt, pasted};
        log_ << QStringLiteral("paste %1 characters ending \"%2\" from another program").arg(pasted.size()).arg(ending);
        QTest::keyClick(surface_.widget, Qt::Key_V, Qt::ControlModifier);
        follow(Intended{start, end, std::nullopt, pasted});
    }

    // Undoes every edit there is to undo.
    void undoAll()
    {
        log_ << QStringLiteral("undo all");
        for (int step = 0; step < 200 && surface_.document->isUndoAvailable(); ++step) {
            QTest::keyClick(surface_.widget, Qt::Key_Z, Qt::ControlModifier);
            model.undo(surface_.text());
        }
    }

    EditModel model;

private:
    using Intended = EditModel::Intended;

    qsizetype between(qsizetype low, qsizetype high)
    {
        return std::uniform_int_distribution<qsizetype>(low, high)(random_);
    }

    // A place between two characters (never inside a surrogate pair).
    qsizetype placeInText()
    {
        const QString text = surface_.text();
        qsizetype at = between(0, text.size());
        if (at > 0 && at < text.size() && text[at].isLowSurrogate() && text[at - 1].isHighSurrogate())
            --at;
        return at;
    }

    // The caret at a place chosen by chance among the characters that
    // stand for bytes (and at their ends), when the text holds any.
    void caretToHeldBytes()
    {
        const QString text = surface_.text();
        QList<qsizetype> places;
        for (qsizetype at = 0; at <= text.size(); ++at)
            if ((at > 0 && TextDecoding::standsForByte(text[at - 1].unicode()))
                || (at < text.size() && TextDecoding::standsForByte(text[at].unicode())))
                places << at;
        if (places.isEmpty())
            return;
        const qsizetype at = places[between(0, places.size() - 1)];
        QTextCursor cursor = surface_.cursor();
        cursor.setPosition(int(at));
        surface_.setCursor(cursor);
        log_ << QStringLiteral("caret to %1, at bytes held").arg(at);
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers, int count = 1)
    {
        log_ << describeKey(key, modifiers) + (count > 1 ? QStringLiteral(" ×%1").arg(count) : QString());
        for (int press = 0; press < count; ++press)
            QTest::keyClick(surface_.widget, key, modifiers);
    }

    void follow(const std::optional<Intended> &intended) { model.follow(surface_.text(), intended); }

    Surface surface_;
    std::mt19937_64 &random_;
    QStringList &log_;
    ClipboardModel &clipboard_;
    bool framesHeld_;
};

std::optional<Encoding> encodingOf(const TextReading &reading)
{
    switch (reading.encoding) {
    case TextEncoding::utf8:
        return Encoding::utf8;
    case TextEncoding::utf16LittleEndian:
        return Encoding::utf16LE;
    case TextEncoding::utf16BigEndian:
        return Encoding::utf16BE;
    case TextEncoding::utf32LittleEndian:
        return Encoding::utf32LE;
    case TextEncoding::utf32BigEndian:
        return Encoding::utf32BE;
    case TextEncoding::windowsLatin1:
        return Encoding::windows1252;
    }
    return std::nullopt;
}

// Where the bytes leave the pattern: the bytes before and after, and what
// the pattern wanted there.
QString partingOf(const QByteArray &bytes, const Pattern::Reach &reach, const Pattern &pattern)
{
    const qsizetype before = std::min<qsizetype>(reach.position, 48);
    return QStringLiteral("they part at byte %1: after \"%2\", \"%3\" where \"%4\" was expected")
        .arg(reach.position)
        .arg(describeBytes(bytes.mid(reach.position - before, before)), describeBytes(bytes.mid(reach.position, 48)),
             pattern.describeFrom(reach, 160));
}

QMessageBox *visibleAlert(QWidget *root)
{
    for (QMessageBox *box : root->window()->findChildren<QMessageBox *>())
        if (box->isVisible())
            return box;
    return nullptr;
}

// A file made by chance, in the editor: what the test knows of it, and
// what the editor shows.
struct OpenedFile {
    TestFile file;
    QString path;
    QList<Atom> atoms;
    Encoding encoding = Encoding::utf8;
    qsizetype markLength = 0;
    TextReading reading;
};

class CaseRun {
public:
    CaseRun(AppSession &app, ManualClock &clock, quint64 seed, int number)
        : app_(app),
          clock_(clock),
          seed_(seed),
          number_(number),
          random_(seed),
          // Apart from random_, so that a kept seed's other choices stay.
          belowTheView_(seed ^ 0x9e3779b97f4a7c15)
    {
    }

    // The case's finding; none when every road wrote what it must.
    std::optional<QString> run()
    {
        opened_.file = randomFile(random_);
        opened_.path = app_.documentPath(QStringLiteral("Case %1.md").arg(number_));
        writeFileContents(opened_.path, opened_.file.bytes);
        // Nothing of an earlier case's text is there to paste.
        QApplication::clipboard()->setText(QStringLiteral("clip"));
        clipboard_ = ClipboardModel{std::nullopt, QStringLiteral("clip")};
        root()->pickDocuments({QUrl::fromLocalFile(opened_.path)});
        const std::optional<QString> finding = runOpened();
        closeEverything();
        return finding;
    }

private:
    AppRootViewController *root() const
    {
        return qobject_cast<AppRootViewController *>(app_.window()->rootViewController());
    }

    QString report(const QString &road, const QString &what) const
    {
        return QStringLiteral("seed %1: %2\n  file: %3\n  edits: %4\n  road: %5\n  %6")
            .arg(seed_)
            .arg(opened_.file.kind, describeBytes(opened_.file.bytes, 300),
                 log_.isEmpty() ? QStringLiteral("none") : log_.join(QStringLiteral("; ")), road, what);
    }

    std::optional<QString> runOpened()
    {
        TextEditorViewController *editor = nullptr;
        QMessageBox *alert = nullptr;
        FilePreviewController *viewer = nullptr;
        const QString name = QFileInfo(opened_.path).fileName();
        const bool shown = QTest::qWaitFor(
            [&] {
                editor = app_.editor();
                if (editor && editor->isVisible() && editor->document()
                    && editor->document()->fileURL().fileName() == name)
                    return true;
                editor = nullptr;
                alert = visibleAlert(root());
                for (FilePreviewController *preview : root()->window()->findChildren<FilePreviewController *>())
                    if (preview->isVisible())
                        viewer = preview;
                return alert || viewer;
            },
            slowWorkTimeout);
        if (!shown)
            return report(QStringLiteral("open"), QStringLiteral("neither an editor nor an alert showed"));
        if (alert) {
            const QString told = alert->text() + QStringLiteral(" ") + alert->informativeText();
            const bool reasoned = !alert->informativeText().isEmpty();
            alert->buttons().first()->click();
            if (!reasoned)
                return report(QStringLiteral("open"), QStringLiteral("refused without a reason: ") + told);
            if (opened_.file.mayBeRefusedFor.isEmpty())
                return report(QStringLiteral("open"), QStringLiteral("a text file refused: ") + told);
            return std::nullopt;
        }
        if (viewer) {
            viewer->close();
            if (!opened_.file.binary)
                return report(QStringLiteral("open"), QStringLiteral("a text file shown in the viewer"));
            return std::nullopt;
        }
        return editInTheEditor(editor);
    }

    std::optional<QString> editInTheEditor(TextEditorViewController *editor)
    {
        TextView *textView = editor->textView();
        TextDocument *document = editor->document();
        if (!QTest::qWaitFor([textView] { return textView->hasFocus(); }, slowWorkTimeout))
            return report(QStringLiteral("open"), QStringLiteral("the text view never took the keyboard"));
        opened_.reading = document->reading();
        if (opened_.file.encoding) {
            opened_.encoding = *opened_.file.encoding;
            opened_.markLength = opened_.file.markLength;
        } else {
            // Bytes of no known text: read as the editor says it read them.
            opened_.encoding = encodingOf(opened_.reading).value_or(Encoding::utf8);
            opened_.markLength = opened_.reading.byteOrderMark ? markOf(opened_.encoding).size() : 0;
        }
        opened_.atoms = atomsOf(QByteArrayView(opened_.file.bytes).sliced(opened_.markLength), opened_.encoding);
        const QString shown = textView->text();
        alignment_ = align(shown, opened_.atoms);
        if (!alignment_.failure.isEmpty())
            return report(QStringLiteral("open"),
                          QStringLiteral("the editor shows another text than the file's (read as "
                                         "%1): %2")
                              .arg(nameOf(encodingOf(opened_.reading).value_or(Encoding::utf8)), alignment_.failure));

        savedText_ = shown;
        Editing editing(surfaceOf(textView), random_, log_, clipboard_, opened_.reading.holdsBytes());
        for (qsizetype step = between(1, 8); step > 0; --step) {
            editing.act();
            if (std::optional<QString> finding = checkMarkedChanged(textView, document, editing.model))
                return finding;
        }
        for (qsizetype step = std::uniform_int_distribution<qsizetype>(-2, 2)(belowTheView_); step > 0; --step) {
            editing.editBelowTheView(textView, belowTheView_);
            if (std::optional<QString> finding = checkMarkedChanged(textView, document, editing.model))
                return finding;
        }

        if (between(0, 1) == 0 && document->hasUnsavedChanges())
            if (std::optional<QString> finding = checkRecoveryCopy(document, editing.model))
                return finding;
        if (between(0, 3) != 0)
            if (std::optional<QString> finding = checkClipboard(editor, editing))
                return finding;
        bool saved = false;
        if (std::optional<QString> finding = save(editor, between(0, 1) == 0, saved, editing.model))
            return finding;
        if (between(0, 2) == 0) {
            for (qsizetype step = between(1, 4); step > 0; --step) {
                editing.act();
                if (std::optional<QString> finding = checkMarkedChanged(textView, document, editing.model))
                    return finding;
            }
            if (std::optional<QString> finding = save(editor, false, saved, editing.model))
                return finding;
        }
        if (between(0, 1) == 0) {
            editing.undoAll();
            if (std::optional<QString> finding = save(editor, between(0, 1) == 0, saved, editing.model))
                return finding;
        }
        if (saved && between(0, 4) == 0)
            return versionSaved(editor);
        if (std::uniform_int_distribution<int>(0, 5)(belowTheView_) == 0)
            return quitWrites(editing.model);
        return std::nullopt;
    }

    // A text that differs from the one saved last is a changed document:
    // its autosave, its recovery copy and Quit write it.
    std::optional<QString> checkMarkedChanged(TextView *textView, TextDocument *document, const EditModel &model)
    {
        if (document->hasUnsavedChanges() || textView->text() == savedText_)
            return std::nullopt;
        return report(
            QStringLiteral("edit"),
            QStringLiteral("the text (%1) changed, but the document is not marked changed").arg(model.describe()));
    }

    // Quit saves a changed document before the app ends; it launches again
    // for the next case.
    std::optional<QString> quitWrites(const EditModel &model)
    {
        log_ << QStringLiteral("Quit");
        app_.quit();
        const QByteArray written = fileContents(opened_.path);
        app_.launch(false);
        return checkBytes(model, QStringLiteral("Quit"), written);
    }

    // Saves (or autosaves) and checks the file's bytes.
    std::optional<QString> save(TextEditorViewController *editor, bool autosave, bool &saved, const EditModel &model)
    {
        TextDocument *document = editor->document();
        const bool changed = document->hasUnsavedChanges();
        if (autosave) {
            clock_.advance(TextEditorViewController::autosaveMilliseconds);
            if (!QTest::qWaitFor([document] { return !document->hasUnsavedChanges(); }, slowWorkTimeout))
                return report(QStringLiteral("autosave"), QStringLiteral("the autosave never ended"));
        } else {
            std::optional<bool> success;
            editor->saveDocument([&success](bool ended) { success = ended; });
            if (!QTest::qWaitFor([&success] { return success.has_value(); }, slowWorkTimeout) || !*success)
                return report(QStringLiteral("save"),
                              QStringLiteral("the save failed (%1)")
                                  .arg(document->lastError() ? document->lastError()->localizedDescription
                                                             : QStringLiteral("no error")));
        }
        saved = saved || changed;
        savedText_ = editor->textView()->text();
        const QString road = autosave ? QStringLiteral("autosave") : QStringLiteral("save");
        if (QMessageBox *alert = visibleAlert(root()))
            return report(road, QStringLiteral("an alert showed: %1 %2").arg(alert->text(), alert->informativeText()));
        log_ << road;
        return checkBytes(model, road, fileContents(opened_.path));
    }

    // The forms a road may write the text in: the file's own bytes, in its
    // encoding, with its mark and its line ends but those the window
    // announced would change; or, for a Windows-1252 file (whose text may
    // come to hold a character that Windows-1252 has not), UTF-8.
    QList<Form> bytesForms() const
    {
        Form own;
        own.encoding = opened_.encoding;
        own.mark = opened_.file.bytes.first(opened_.markLength);
        qsizetype lineFeeds = 0;
        qsizetype windows = 0;
        qsizetype alone = 0;
        for (const Atom &atom : opened_.atoms) {
            lineFeeds += atom.lineEnd == Atom::LineEnd::lineFeed ? 1 : 0;
            windows += atom.lineEnd == Atom::LineEnd::windowsCarriageReturn ? 1 : 0;
            alone += atom.lineEnd == Atom::LineEnd::carriageReturnAlone ? 1 : 0;
        }
        // The line end most lines have: CR alone where no line ends in LF
        // alone, else CR LF where more lines end so than in LF alone.
        own.newLineEnd = lineFeeds == 0 && alone > windows ? "\r" : windows > lineFeeds ? "\r\n" : "\n";
        // A file of another kind keeps every byte; a text's other line ends
        // change as the window says.
        if (!opened_.file.binary) {
            own.windowsLineEndsChange = opened_.reading.windowsLineEnds > 0;
            own.loneLineFeedsChange = opened_.reading.loneLineFeeds > 0;
            own.loneCarriageReturnsChange = opened_.reading.carriageReturnsAsLineFeeds > 0;
        }
        QList<Form> forms{own};
        if (!opened_.file.binary && opened_.encoding == Encoding::windows1252) {
            Form utf8 = own;
            utf8.ownBytes = false;
            utf8.encoding = Encoding::utf8;
            forms << utf8;
        }
        return forms;
    }

    std::optional<QString> checkBytes(const EditModel &model, const QString &road, const QByteArray &written) const
    {
        if (model.isAsOpened() && written == opened_.file.bytes)
            return std::nullopt;
        QString closest;
        qsizetype closestPrefix = -1;
        for (const Form &form : bytesForms()) {
            bool possible = true;
            const Pattern pattern = model.expected(opened_.atoms, alignment_, form, possible);
            if (!possible)
                continue;
            if (pattern.matches(written))
                return std::nullopt;
            const Pattern::Reach reach = pattern.reach(written);
            if (reach.position > closestPrefix) {
                closestPrefix = reach.position;
                closest = QStringLiteral("expected (%1): %2\n  written: %3\n  %4")
                              .arg(form.describe(), pattern.describe(3000), describeBytes(written, 3000),
                                   partingOf(written, reach, pattern));
            }
        }
        return report(road,
                      QStringLiteral("the text (%1) is not written as it must be; %2").arg(model.describe(), closest));
    }

    std::optional<QString> checkRecoveryCopy(TextDocument *document, const EditModel &model)
    {
        QByteArray kept;
        const auto copyMatches = [&] {
            if (document->recoveryCopy() != Document::RecoveryCopy::kept)
                return false;
            for (const RecoveryStore::RecoveredText &copy : RecoveryStore::list())
                if (copy.documentPath == opened_.path && !copy.fromEarlierRun)
                    kept = fileContents(copy.contentsPath);
            return !checkBytes(model, QString(), kept).has_value();
        };
        // A copy is written a moment after each change.
        if (QTest::qWaitFor(copyMatches, 20000))
            return std::nullopt;
        return checkBytes(model, QStringLiteral("recovery copy"), kept);
    }

    // The whole text copied to the clipboard: other programs get the
    // file's text, as the test reads it, with the edits.
    std::optional<QString> checkClipboard(TextEditorViewController *editor, Editing &editing)
    {
        QApplication::clipboard()->clear();
        if (between(0, 1) == 0) {
            QTest::keyClick(editor->textView(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(editor->textView(), Qt::Key_C, Qt::ControlModifier);
            log_ << QStringLiteral("copy all");
        } else {
            // The share menu's Copy.
            editor->copyText();
            log_ << QStringLiteral("share menu's Copy");
        }
        QList<Segment> copied = editing.model.slice(0, editing.model.shown().size());
        for (Segment &segment : copied)
            segment.pasted = true;
        clipboard_ = ClipboardModel{copied, std::nullopt};
        Form form = bytesForms().first();
        form.kind = Form::Kind::text;
        bool possible = true;
        const Pattern pattern = editing.model.expected(opened_.atoms, alignment_, form, possible);
        const QByteArray given = QApplication::clipboard()->text().toUtf8();
        if (pattern.matches(given))
            return std::nullopt;
        return report(QStringLiteral("copy to the clipboard"),
                      QStringLiteral("other programs are not given the text (%1)\n  expected: %2\n  given: %3\n  %4")
                          .arg(editing.model.describe(), pattern.describe(3000), describeBytes(given, 3000),
                               partingOf(given, pattern.reach(given), pattern)));
    }

    // The file as it was opened, from the versions: opened in its preview,
    // edited there and saved as a new document.
    std::optional<QString> versionSaved(TextEditorViewController *editor)
    {
        log_ << QStringLiteral("close");
        editor->openFile(nullptr);
        if (!QTest::qWaitFor([this] { return !root()->presentedViewController(); }, slowWorkTimeout))
            return report(QStringLiteral("versions"), QStringLiteral("the editor never closed"));
        // The file as it was opened is the current version, no earlier one.
        if (fileContents(opened_.path) == opened_.file.bytes)
            return std::nullopt;
        const QUrl url = QUrl::fromLocalFile(opened_.path);
        root()->selectURL(url);
        auto *button = root()->findChild<QToolButton *>(QStringLiteral("VersionsBrowser"));
        VersionsBrowserController *browser = nullptr;
        if (!button
            || !QTest::qWaitFor([&] { return root()->selectedURLs() == QList<QUrl>{url} && button->isEnabled(); },
                                slowWorkTimeout))
            return report(QStringLiteral("versions"), QStringLiteral("the document's Versions could not be chosen"));
        button->click();
        qsizetype index = -1;
        if (!QTest::qWaitFor(
                [&] {
                    browser = root()->findChild<VersionsBrowserController *>();
                    if (!browser || !browser->versions())
                        return false;
                    for (qsizetype row = 0; row < browser->versions()->size(); ++row)
                        if (fileContents(browser->versions()->at(row).url.toLocalFile()) == opened_.file.bytes)
                            index = row;
                    return index >= 0;
                },
                slowWorkTimeout))
            return report(QStringLiteral("versions"), QStringLiteral("no version holds the file as it was opened"));
        log_ << QStringLiteral("preview of the version as opened");
        browser->selectRow(VersionsBrowserController::previousVersionsSection, int(index));
        VersionPreviewViewController *preview = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    preview = browser->window()->findChild<VersionPreviewViewController *>();
                    return preview && !preview->loadingIndicator()->isVisible()
                        && !preview->textView()->document()->isEmpty();
                },
                slowWorkTimeout))
            return report(QStringLiteral("versions"), QStringLiteral("the version's preview never showed its text"));
        QPlainTextEdit *textView = preview->textView();
        textView->setFocus();
        const Alignment alignment = align(rawText(textView->document()), opened_.atoms);
        if (!alignment.failure.isEmpty())
            return report(QStringLiteral("version preview"),
                          QStringLiteral("the preview shows another text than the file's: ") + alignment.failure);
        // What the editor copied is not the preview's to paste.
        QApplication::clipboard()->setText(QStringLiteral("clip"));
        clipboard_ = ClipboardModel{std::nullopt, QStringLiteral("clip")};
        Editing editing(surfaceOf(textView), random_, log_, clipboard_, opened_.reading.holdsBytes());
        for (qsizetype step = between(1, 6); step > 0; --step)
            editing.act();
        // Undone back to where the version opened, it is untouched: its own
        // bytes are the copy, whatever the steps the model counted.
        const bool untouched = !textView->document()->isModified();
        const QStringList before = QDir(QFileInfo(opened_.path).absolutePath()).entryList(QDir::Files);
        log_ << QStringLiteral("Save");
        preview->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
        QString copy;
        if (!QTest::qWaitFor(
                [&] {
                    for (const QString &name : QDir(QFileInfo(opened_.path).absolutePath()).entryList(QDir::Files))
                        if (!before.contains(name))
                            copy = name;
                    return !copy.isEmpty() && !root()->findChild<VersionsBrowserController *>();
                },
                slowWorkTimeout))
            return report(QStringLiteral("version preview's Save"), QStringLiteral("no new document came"));
        if (QMessageBox *alert = visibleAlert(root()))
            return report(QStringLiteral("version preview's Save"),
                          QStringLiteral("an alert showed: %1 %2").arg(alert->text(), alert->informativeText()));
        const QString copyPath = QDir(QFileInfo(opened_.path).absolutePath()).filePath(copy);
        // Written whole before it is moved in.
        const QByteArray written = fileContents(copyPath);
        if (untouched) {
            QFile::remove(copyPath);
            if (written == opened_.file.bytes)
                return std::nullopt;
            return report(QStringLiteral("version preview's Save"),
                          QStringLiteral("the untouched version's copy is not its bytes: ")
                              + describeBytes(written, 3000));
        }
        const Alignment editorAlignment = std::exchange(alignment_, alignment);
        std::optional<QString> finding = checkBytes(editing.model, QStringLiteral("version preview's Save"), written);
        alignment_ = editorAlignment;
        QFile::remove(copyPath);
        return finding;
    }

    void closeEverything()
    {
        if (QMessageBox *alert = visibleAlert(root()))
            alert->buttons().first()->click();
        for (auto *sheet : root()->findChildren<VersionsBrowserController *>())
            sheet->cancel();
        if (TextEditorViewController *editor = app_.editor())
            editor->openFile(nullptr);
        (void)QTest::qWaitFor([this] { return !root()->presentedViewController() && !app_.editor(); }, slowWorkTimeout);
    }

    qsizetype between(qsizetype low, qsizetype high)
    {
        return std::uniform_int_distribution<qsizetype>(low, high)(random_);
    }

    AppSession &app_;
    ManualClock &clock_;
    quint64 seed_;
    int number_;
    std::mt19937_64 random_;
    std::mt19937_64 belowTheView_;
    OpenedFile opened_;
    // The editor's text when the file was opened or saved last.
    QString savedText_;
    Alignment alignment_;
    QStringList log_;
    ClipboardModel clipboard_;
};

// The seeds kept beside the test: one a line, a comment after "#".
QList<quint64> keptSeeds()
{
    QFile file(QStringLiteral(DIDUDUV_TEXT_ROADS_SEEDS));
    QList<quint64> seeds;
    if (!file.open(QIODevice::ReadOnly))
        return seeds;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QByteArray seed = line.left(line.indexOf('#')).trimmed();
        if (!seed.isEmpty())
            seeds << seed.toULongLong();
    }
    return seeds;
}

} // namespace

class TextRoadsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void keptSeedsWriteWhatTheyMust();
    void newSeedsWriteWhatTheyMust();

private:
    std::optional<QString> runCase(quint64 seed) { return CaseRun(*app_, clock_, seed, ++cases_).run(); }

    ManualClock clock_;
    std::unique_ptr<AppSession> app_;
    int cases_ = 0;
};

void TextRoadsTest::initTestCase()
{
    // Autosaves run when a case moves the clock.
    TextEditorViewController::setDefaultTimerClock(&clock_);
    app_ = std::make_unique<AppSession>();
    app_->launch(false);
}

void TextRoadsTest::cleanupTestCase()
{
    app_.reset();
    TextEditorViewController::setDefaultTimerClock(nullptr);
}

void TextRoadsTest::keptSeedsWriteWhatTheyMust()
{
    const QList<quint64> seeds = keptSeeds();
    if (seeds.isEmpty())
        QSKIP("no seed is kept");
    QStringList found;
    for (const quint64 seed : seeds) {
        if (std::optional<QString> finding = runCase(seed)) {
            // Qt Test cuts long messages: each is told whole here.
            printf("TEXT ROADS FINDING, kept seed %llu\n%s\n", static_cast<unsigned long long>(seed),
                   qPrintable(*finding));
            found << QString::number(seed);
        }
    }
    fflush(stdout);
    QVERIFY2(found.isEmpty(),
             qPrintable(QStringLiteral("findings with the kept seeds %1").arg(found.join(QLatin1String(", ")))));
}

void TextRoadsTest::newSeedsWriteWhatTheyMust()
{
    const QByteArray given = qgetenv("DIDUDUV_TEXT_ROADS_SEED");
    const quint64 first = given.isEmpty() ? quint64(QDateTime::currentMSecsSinceEpoch()) * 1000 : given.toULongLong();
    const qint64 seconds = qEnvironmentVariableIsSet("DIDUDUV_TEXT_ROADS_SECONDS")
        ? qEnvironmentVariableIntValue("DIDUDUV_TEXT_ROADS_SECONDS")
        : 5;
    const int most = qEnvironmentVariableIsSet("DIDUDUV_TEXT_ROADS_CASES")
        ? qEnvironmentVariableIntValue("DIDUDUV_TEXT_ROADS_CASES")
        : std::numeric_limits<int>::max();
    // Every finding told, not only the first: to survey what a change broke.
    const bool all = qEnvironmentVariableIntValue("DIDUDUV_TEXT_ROADS_ALL") != 0;
    QElapsedTimer timer;
    timer.start();
    int count = 0;
    QStringList findings;
    for (quint64 seed = first; count < most && (count == 0 || timer.elapsed() < seconds * 1000); ++seed, ++count) {
        if (std::optional<QString> finding = runCase(seed)) {
            printf("TEXT ROADS FINDING, seed %llu\n%s\n", static_cast<unsigned long long>(seed), qPrintable(*finding));
            fflush(stdout);
            findings << *finding;
            if (!all)
                break;
        }
    }
    printf("text roads: %d cases from seed %llu, %lld findings\n", count, static_cast<unsigned long long>(first),
           static_cast<long long>(findings.size()));
    QVERIFY2(findings.isEmpty(), qPrintable(findings.value(0).section(QLatin1Char('\n'), 0, 0)));
}

QTEST_MAIN(TextRoadsTest)
#include "TextRoadsTest.moc"
