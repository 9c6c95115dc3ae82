#include "EditorFixture.h"
#include "editor/AccessoryButton.h"
#include "editor/EditorPopup.h"
#include "editor/KeyboardAccessoryController.h"
#include "editor/ShortcutsBarController.h"
#include "editor/ShortcutsBarView.h"
#include "editor/SmallAccessoryInputView.h"
#include "editor/TextStatisticsBarView.h"
#include "settings/Preferences.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// The text with "|" at the caret, or "[" and "]" around the selection.
QString withCaret(QPlainTextEdit *view)
{
    QString text = view->toPlainText();
    const QTextCursor cursor = view->textCursor();
    if (!cursor.hasSelection())
        return text.insert(cursor.position(), QLatin1Char('|'));
    text.insert(cursor.selectionEnd(), QLatin1Char(']'));
    return text.insert(cursor.selectionStart(), QLatin1Char('['));
}

// Puts the text into the view; "|" marks the caret, "[" "]" a selection.
void setWithCaret(QPlainTextEdit *view, QString text)
{
    const qsizetype caret = text.indexOf(QLatin1Char('|'));
    qsizetype start = caret, end = caret;
    if (caret >= 0) {
        text.remove(caret, 1);
    } else {
        start = text.indexOf(QLatin1Char('['));
        text.remove(start, 1);
        end = text.indexOf(QLatin1Char(']'));
        text.remove(end, 1);
    }
    view->setPlainText(text);
    EditorTextView(view).setSelectedRange({start, end - start});
}

} // namespace

class KeyboardAccessoryTest : public QObject {
    Q_OBJECT

private slots:
    void keysTypeAtTheCaret_data();
    void keysTypeAtTheCaret();
    void undoAndRedoFollowTheHistory();
    void commandAndGaugeKeysTakeTurns();
    void keysEditTheText();
    void barIsShownOrHidden();
    void aNarrowBarLeavesOutWhatDoesNotFit();
};

void KeyboardAccessoryTest::keysTypeAtTheCaret_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("after");

    // Smart quotes and parenthesis: opening after a space, a line start or
    // an opening mark; closing elsewhere and at the very start.
    QTest::newRow("quote after a space") << "say |" << 2005 << "say “|";
    QTest::newRow("quote after a letter") << "word|" << 2005 << "word”|";
    QTest::newRow("quote after an opening quote") << "“|" << 2005 << "““|";
    QTest::newRow("quote at the start") << "|" << 2005 << "”|";
    QTest::newRow("quote on a new line") << "a\n|" << 2005 << "a\n“|";
    QTest::newRow("parenthesis at the start") << "|x" << 2010 << ")|x";
    QTest::newRow("parenthesis after a space") << "a |" << 2010 << "a (|";
    QTest::newRow("parenthesis after one") << "(|" << 2010 << "((|";
    QTest::newRow("guillemet") << "a |" << 2019 << "a «|";
    QTest::newRow("closing guillemet") << "a|" << 2019 << "a»|";
    QTest::newRow("low quote") << "a |" << 2020 << "a „|";
    QTest::newRow("low quote closes high") << "a|" << 2020 << "a“|";
    QTest::newRow("smart key replaces a selection") << "a [word]" << 2005 << "a “|";
    // Accents join the letter before the caret, else stand alone.
    QTest::newRow("acute after e") << "cafe|" << 2023 << "café|";
    QTest::newRow("acute after x") << "x|" << 2023 << "x´|";
    QTest::newRow("diaeresis after e stays a mark") << "e|" << 2022 << "e¨|";
    QTest::newRow("diaeresis after u") << "u|" << 2022 << "ü|";
    QTest::newRow("grave after A") << "A|" << 2024 << "À|";
    QTest::newRow("circumflex at the start") << "|o" << 2025 << "^|o";
    QTest::newRow("accent keeps the selection") << "o[ne]" << 2025 << "ô[ne]";
    // Wrappers put the placeholder between the marks, selected.
    QTest::newRow("brackets around a word") << "a [word] b" << 2028 << "a [[text]] b";
    QTest::newRow("quotes at the caret") << "|" << 2031 << "“[text]”";
    QTest::newRow("angle brackets") << "x |" << 2045 << "x <[text]>";
    // Plain keys.
    QTest::newRow("star") << "a|" << 2003 << "a*|";
    QTest::newRow("four spaces") << "|x" << 2043 << "    |x";
    QTest::newRow("en dash") << "1|" << 2018 << "1–|";
    QTest::newRow("apostrophe") << "it|s" << 2011 << "it’|s";
    QTest::newRow("unused key") << "a|" << 2004 << "a|";
    QTest::newRow("unknown key") << "a|" << 9999 << "a|";
    // Caret keys.
    QTest::newRow("caret left") << "ab|" << 2001 << "a|b";
    QTest::newRow("caret right") << "|ab" << 2002 << "a|b";
}

void KeyboardAccessoryTest::keysTypeAtTheCaret()
{
    QFETCH(QString, before);
    QFETCH(int, tag);
    QFETCH(QString, after);
    QPlainTextEdit view;
    setWithCaret(&view, before);
    KeyboardAccessoryController keys(EditorTextView(&view), {});
    keys.buttonDidReleaseWithTag(tag);
    QCOMPARE(withCaret(&view), after);
}

void KeyboardAccessoryTest::undoAndRedoFollowTheHistory()
{
    TemporaryPreferenceStore store;
    QPlainTextEdit view;
    KeyboardAccessoryController keys(EditorTextView(&view), {});
    SmallAccessoryInputView *bar = keys.setupKeyboardAccessoryView(nullptr);
    QVERIFY(!bar->undoButton()->isEnabled());
    QVERIFY(!bar->redoButton()->isEnabled());
    keys.buttonDidReleaseWithTag(2003);
    QVERIFY(bar->undoButton()->isEnabled());
    bar->undoButton()->click();
    QCOMPARE(view.toPlainText(), QString());
    QVERIFY(!bar->undoButton()->isEnabled());
    QVERIFY(bar->redoButton()->isEnabled());
    bar->redoButton()->click();
    QCOMPARE(view.toPlainText(), QStringLiteral("*"));
    // A symbol key types at the caret.
    bar->buttonWithTag(2028)->click();
    QCOMPARE(withCaret(&view), QStringLiteral("*[[text]]"));
    delete bar;
}

void KeyboardAccessoryTest::commandAndGaugeKeysTakeTurns()
{
    Editor editor;
    QVERIFY(editor.open("Keys.md", "Some words here."));
    SmallAccessoryInputView *bar = editor.view->accessoryView();
    AccessoryButton *command = bar->commandButton();
    AccessoryButton *gauge = bar->gaugeButton();

    command->click();
    QVERIFY(command->isChecked());
    QVERIFY(editor.view->shortcutsController());
    EditorPopup *grid = qobject_cast<EditorPopup *>(editor.view->shortcutsController()->view()->window());
    QVERIFY(grid && grid->isVisible());
    QCOMPARE(grid->anchor(), command);

    // The gauge key replaces the grid with fresh statistics.
    gauge->click();
    QVERIFY(gauge->isChecked());
    QVERIFY(!command->isChecked());
    QVERIFY(!grid->isVisible());
    QTRY_COMPARE(editor.view->textStatisticsView()->wordsLabel()->text(), QStringLiteral("3"));

    // Pressed again, it closes the statistics.
    auto *statistics = qobject_cast<EditorPopup *>(editor.view->textStatisticsView()->window());
    QTRY_VERIFY(!statistics->justClosed()); // past the moment in which a click may have closed it
    gauge->click();
    QVERIFY(!gauge->isChecked());
    QVERIFY(!statistics->isVisible());
}

void KeyboardAccessoryTest::keysEditTheText()
{
    Editor editor;
    QVERIFY(editor.open("Keys.md", "word"));
    editor.edit();
    SmallAccessoryInputView *bar = editor.view->accessoryView();
    QTest::keyClick(editor.text(), Qt::Key_End);
    bar->buttonWithTag(2005)->click();                               // a closing quote after a letter
    editor.view->keyboardAccessory()->buttonDidReleaseWithTag(2001); // the caret one left, by the text view's command
    bar->buttonWithTag(2028)->click();                               // a wrapper around a placeholder
    QCOMPARE(editor.text()->text(), QStringLiteral("word[text]\u201D"));
    QCOMPARE(editor.text()->textCursor().selectedText(), QStringLiteral("text"));
    QVERIFY(editor.view->document()->hasUnsavedChanges());
    // Undo and redo follow the text's history.
    QVERIFY(bar->undoButton()->isEnabled());
    bar->undoButton()->click();
    QCOMPARE(editor.text()->text(), QStringLiteral("word\u201D"));
    QVERIFY(bar->redoButton()->isEnabled());

    // A text that may not be edited is left alone.
    editor.text()->setReadOnly(true);
    bar->buttonWithTag(2003)->click();
    bar->buttonWithTag(2030)->click();
    bar->undoButton()->click();
    editor.view->keyboardAccessory()->insertSpecialChar(QChar(0x00B4));
    QCOMPARE(editor.text()->text(), QStringLiteral("word\u201D"));
}

void KeyboardAccessoryTest::barIsShownOrHidden()
{
    Editor editor;
    QVERIFY(editor.open("One.md", ""));
    QVERIFY(editor.view->accessoryView()->isVisibleTo(editor.view.get()));
    editor.view->accessoryView()->closeButton()->click();
    QVERIFY(!editor.view->accessoryView()->isVisibleTo(editor.view.get()));
    QVERIFY(Preferences::keyboardExtensionDisabled());
    // The choice stays for the next editor.
    QVERIFY(editor.open("Two.md", ""));
    QVERIFY(!editor.view->accessoryView()->isVisibleTo(editor.view.get()));
    editor.view->toggleSymbolBar();
    QVERIFY(editor.view->accessoryView()->isVisibleTo(editor.view.get()));
    // The bar sits below the text.
    QVERIFY(editor.view->accessoryView()->mapTo(editor.view.get(), QPoint()).y()
            > editor.text()->mapTo(editor.view.get(), QPoint()).y() + editor.text()->height() - 1);
}

// In a narrow window the symbol keys that do not fit whole are left out:
// the keys shown keep their width and never overlap, the bar's own keys at
// both ends stay, and a wider window shows them all again.
void KeyboardAccessoryTest::aNarrowBarLeavesOutWhatDoesNotFit()
{
    SmallAccessoryInputView bar;
    for (const int width : {360, 500, 1400}) {
        bar.resize(width, SmallAccessoryInputView::barHeight);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCoreApplication::processEvents();
        QRect previous;
        int shown = 0;
        for (AccessoryButton *key : bar.symbolButtons()) {
            if (!key->isVisible())
                continue;
            ++shown;
            const QRect place(key->mapTo(&bar, QPoint()), key->size());
            QVERIFY2(key->width() >= key->sizeHint().width(), qPrintable(key->text()));
            QVERIFY2(!place.intersects(previous), qPrintable(key->text()));
            QVERIFY(place.right() < bar.closeButton()->mapTo(&bar, QPoint()).x());
            previous = place;
        }
        QVERIFY(shown > 0);
        QVERIFY(bar.closeButton()->isVisible() && bar.redoButton()->isVisible());
        if (width == 1400)
            QCOMPARE(shown, bar.symbolButtons().size());
        else
            QVERIFY(shown < bar.symbolButtons().size());
    }
}

QTEST_MAIN(KeyboardAccessoryTest)
#include "KeyboardAccessoryTest.moc"
