/*
 * Turns presses on the symbol bar into caret moves, edits and popups. setupKeyboardAccessoryView
 * wires the command, gauge and close keys by identity and sends the rest by tag to
 * buttonDidReleaseWithTag, which picks a hook, a caret move, undo or redo, or one of the
 * insertions. Edits work on a cursor of their own, so the caret or selection has to be set on the
 * view afterwards. The static lookups only map tags and characters and need no view or bar. Until
 * the bar is built, updateUndoKeys and toggleInputView do nothing.
 */
#include "editor/KeyboardAccessoryController.h"

#include "editor/AccessoryButton.h"
#include "editor/EditorPopup.h"
#include "editor/SmallAccessoryInputView.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QTextDocument>

KeyboardAccessoryController::KeyboardAccessoryController(const EditorTextView &textView, Hooks hooks, QObject *parent)
    : QObject(parent),
      textView_(textView),
      hooks_(std::move(hooks))
{
}

// Later calls return the first bar and ignore their parent. The tag is read at the press, not when
// the key is wired.
SmallAccessoryInputView *KeyboardAccessoryController::setupKeyboardAccessoryView(QWidget *parent)
{
    if (accessoryView_)
        return accessoryView_;
    accessoryView_ = new SmallAccessoryInputView(parent);
    for (AccessoryButton *key : accessoryView_->findChildren<AccessoryButton *>()) {
        if (key == accessoryView_->commandButton() || key == accessoryView_->gaugeButton())
            connect(key, &AccessoryButton::clicked, this, [this, key] { toggleInputView(key); });
        else if (key == accessoryView_->closeButton())
            connect(key, &AccessoryButton::clicked, this, [this] {
                if (hooks_.hideBar)
                    hooks_.hideBar();
            });
        else
            connect(key, &AccessoryButton::clicked, this, [this, key] { buttonDidReleaseWithTag(key->tag()); });
    }
    if (QTextDocument *document = textView_.document()) {
        // Either signal leads to a fresh look at both states, so the flag it carries is dropped.
        // The signals only report changes, hence the direct call below for the first state.
        connect(document, &QTextDocument::undoAvailable, this, &KeyboardAccessoryController::updateUndoKeys);
        connect(document, &QTextDocument::redoAvailable, this, &KeyboardAccessoryController::updateUndoKeys);
    }
    updateUndoKeys();
    return accessoryView_;
}

void KeyboardAccessoryController::updateUndoKeys()
{
    if (!accessoryView_)
        return;
    QTextDocument *document = textView_.document();
    accessoryView_->undoButton()->setEnabled(document && document->isUndoAvailable());
    accessoryView_->redoButton()->setEnabled(document && document->isRedoAvailable());
}

QString KeyboardAccessoryController::insertedText(int tag)
{
    switch (tag) {
    case 2003:
        return QStringLiteral("*");
    case 2006:
        return QStringLiteral(":");
    case 2007:
        return QStringLiteral(";");
    case 2008:
        return QStringLiteral(".");
    case 2009:
        return QStringLiteral(",");
    case 2011:
        return QStringLiteral("\u2019");
    case 2018:
        return QStringLiteral("\u2013");
    case 2021:
        return QStringLiteral("\u00DF");
    case 2037:
        return QStringLiteral("#");
    case 2038:
        return QStringLiteral(">");
    case 2039:
        return QStringLiteral("<");
    case 2040:
        return QStringLiteral("_");
    case 2041:
        return QStringLiteral("\"");
    case 2042:
        return QStringLiteral("`");
    case 2043:
        return QStringLiteral("    ");
    case 2044:
        return QStringLiteral("/");
    case 2046:
        return QStringLiteral("?");
    default:
        return QString();
    }
}

// Each format has exactly one code unit before "%@"; insertSpecialMarksWithFormat counts on that
// when it selects the placeholder, so a longer opening mark would shift the selection.
QString KeyboardAccessoryController::wrapperFormat(int tag)
{
    switch (tag) {
    case 2028:
        return QStringLiteral("[%@]");
    case 2029:
        return QStringLiteral("(%@)");
    case 2030:
        return QStringLiteral("{%@}");
    case 2031:
        return QStringLiteral("\u201C%@\u201D");
    case 2032:
        return QStringLiteral("\u201E%@\u201C");
    case 2033:
        return QStringLiteral("\u00AB%@\u00BB");
    case 2034:
        return QStringLiteral("\"%@\"");
    case 2045:
        return QStringLiteral("<%@>");
    default:
        return QString();
    }
}

void KeyboardAccessoryController::buttonDidReleaseWithTag(int tag)
{
    auto run = [this](const std::function<void()> &hook, QTextCursor::MoveOperation fallback) {
        if (hook)
            hook();
        else
            moveCaret(fallback);
    };
    switch (tag) {
    case hideKeyboardKey:
        if (QAbstractScrollArea *view = textView_.widget(); view && view->hasFocus())
            view->clearFocus();
        return;
    case 2001:
        return run(hooks_.moveCursorLeft, QTextCursor::Left);
    case 2002:
        return run(hooks_.moveCursorRight, QTextCursor::Right);
    case 2016:
        return run(hooks_.previousWord, QTextCursor::PreviousWord);
    case 2017:
        return run(hooks_.nextWord, QTextCursor::NextWord);
    case 2026:
        return run(hooks_.moveCursorUp, QTextCursor::Up);
    case 2027:
        return run(hooks_.moveCursorDown, QTextCursor::Down);
    case 2005:
    case 2010:
    case 2019:
    case 2020:
        return insertSmartSymbolWithTag(tag);
    case 2012:
    case 2013:
        if (QTextDocument *document = textView_.document(); document && !textView_.isReadOnly()) {
            QTextCursor cursor = textView_.textCursor();
            // Undo and redo move the cursor they are given to the place of the change; setting it
            // back makes the view's caret go there.
            if (tag == 2013)
                document->undo(&cursor);
            else
                document->redo(&cursor);
            textView_.setTextCursor(cursor);
        }
        return;
    case 2022:
        return insertSpecialChar(QChar(0x00A8));
    case 2023:
        return insertSpecialChar(QChar(0x00B4));
    case 2024:
        return insertSpecialChar(QChar(0x0060));
    case 2025:
        return insertSpecialChar(QChar(0x005E));
    default:
        break;
    }
    // No tag is in both tables, so the order of the two lookups does not matter. A tag found in
    // neither, such as 2004, does nothing.
    if (const QString format = wrapperFormat(tag); !format.isEmpty())
        insertSpecialMarksWithFormat(format);
    else if (const QString text = insertedText(tag); !text.isEmpty())
        insertText(text);
}

void KeyboardAccessoryController::moveCaret(QTextCursor::MoveOperation operation)
{
    QTextCursor cursor = textView_.textCursor();
    if (cursor.isNull())
        return;
    cursor.movePosition(operation);
    textView_.setTextCursor(cursor);
}

void KeyboardAccessoryController::insertText(const QString &text)
{
    QTextCursor cursor = textView_.textCursor();
    if (cursor.isNull() || textView_.isReadOnly())
        return;
    // A selection is replaced by the text. The read-only test above is needed because a cursor
    // edits the document whatever the view's setting.
    cursor.insertText(text);
    textView_.setTextCursor(cursor);
}

QString KeyboardAccessoryController::smartSymbol(int tag, std::optional<QChar> previous)
{
    // Each list holds the key's own opening mark next to the blanks, so a second press after a
    // space opens again: for key 2005 a space gives U+201C, and U+201C gives another. After a
    // letter the closing mark comes.
    const auto after = [&](std::initializer_list<char16_t> opening) {
        return previous && std::find(opening.begin(), opening.end(), previous->unicode()) != opening.end();
    };
    switch (tag) {
    case 2005:
        return after({u' ', u'\n', u'\r', u'\u201C'}) ? QStringLiteral("\u201C") : QStringLiteral("\u201D");
    case 2010:
        return after({u' ', u'(', u'\n', u'\r'}) ? QStringLiteral("(") : QStringLiteral(")");
    case 2019:
        return after({u' ', u'\n', u'\r', u'\u00AB'}) ? QStringLiteral("\u00AB") : QStringLiteral("\u00BB");
    case 2020:
        return after({u' ', u'\n', u'\r', u'\u201E'}) ? QStringLiteral("\u201E") : QStringLiteral("\u201C");
    default:
        return QString();
    }
}

namespace {

// The character before the position, with a block separator read as the
// line feed it stands for; none at the start of the text.
std::optional<QChar> characterBefore(const QTextDocument *document, int position)
{
    // characterCount() includes the final block separator, so the last caret position is one less:
    // 3 for "abc", where the count is 4.
    if (!document || position <= 0 || position > document->characterCount() - 1)
        return std::nullopt;
    const QChar c = document->characterAt(position - 1);
    // Without this a key pressed at the start of a later line would miss the line feed in
    // smartSymbol's lists and give the closing mark.
    return c == QChar::ParagraphSeparator ? QChar(u'\n') : c;
}

} // namespace

void KeyboardAccessoryController::insertSmartSymbolWithTag(int tag)
{
    const QTextCursor cursor = textView_.textCursor();
    if (cursor.isNull())
        return;
    // The character is taken before the selection, not before the caret, because insertText
    // replaces the selection.
    insertText(smartSymbol(tag, characterBefore(textView_.document(), cursor.selectionStart())));
}

std::optional<QChar> KeyboardAccessoryController::combined(QChar letter, QChar mark)
{
    // letters and joined run in step: the index of a letter in one is the index of its accented
    // form in the other, so both need the same length and order. With mark 0x00A8, 'u' is at 5 and
    // gives U+00FC; 'e' is not in that row and gives nothing.
    static const struct {
        char16_t mark;
        const char16_t *letters;
        const char16_t *joined;
    } table[] = {
        {0x00A8, u"AOUaou", u"\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC"},
        {0x00B4, u"AEIOUaeiou", u"\u00C1\u00C9\u00CD\u00D3\u00DA\u00E1\u00E9\u00ED\u00F3\u00FA"},
        {0x0060, u"AEIOUaeiou", u"\u00C0\u00C8\u00CC\u00D2\u00D9\u00E0\u00E8\u00EC\u00F2\u00F9"},
        {0x005E, u"AEIOUaeiou", u"\u00C2\u00CA\u00CE\u00D4\u00DB\u00E2\u00EA\u00EE\u00F4\u00FB"},
    };
    for (const auto &row : table) {
        if (row.mark != mark.unicode())
            continue;
        const std::u16string_view letters(row.letters);
        const size_t index = letters.find(letter.unicode());
        if (index != std::u16string_view::npos)
            return QChar(row.joined[index]);
    }
    return std::nullopt;
}

void KeyboardAccessoryController::insertSpecialChar(QChar mark)
{
    QTextDocument *document = textView_.document();
    QTextCursor cursor = textView_.textCursor();
    if (!document || cursor.isNull() || textView_.isReadOnly())
        return;
    const int location = cursor.selectionStart();
    const int length = cursor.selectionEnd() - location;
    const std::optional<QChar> previous = characterBefore(document, location);
    const std::optional<QChar> letter = previous ? combined(*previous, mark) : std::nullopt;
    if (!letter) {
        insertText(QString(mark));
        return;
    }
    // A second cursor replaces only the letter, leaving the selected text alone. One code unit
    // goes for one, so the old location still holds: in "scho" with the caret at 4, the range 3 to
    // 4 becomes U+00F6 and the caret returns to 4.
    QTextCursor replace(document);
    replace.setPosition(location - 1);
    replace.setPosition(location, QTextCursor::KeepAnchor);
    replace.insertText(QString(*letter));
    textView_.setSelectedRange({location, length});
}

QString KeyboardAccessoryController::placeholder()
{
    return QCoreApplication::translate("KeyboardAccessoryController", "text", "The placeholder put between marks.");
}

void KeyboardAccessoryController::insertSpecialMarksWithFormat(const QString &format)
{
    if (format.isEmpty())
        return;
    const QTextCursor cursor = textView_.textCursor();
    if (cursor.isNull() || textView_.isReadOnly())
        return;
    const QString text = placeholder();
    const int location = cursor.selectionStart();
    // With the cursor at 10 and the placeholder "text", "[%@]" puts "[text]" at 10 and the
    // selection covers 11 to 15, so typing overwrites the placeholder. The length is that of the
    // translated word.
    insertText(QString(format).replace(QLatin1String("%@"), text));
    textView_.setSelectedRange({location + 1, text.size()});
}

void KeyboardAccessoryController::toggleInputView(AccessoryButton *key)
{
    if (!accessoryView_ || !key)
        return;
    const bool command = key == accessoryView_->commandButton();
    // These are references, so storing the new popup below updates the member itself. A QPointer
    // turns null once its popup is deleted, so the tests here hold after deleteLater has run.
    QPointer<EditorPopup> &mine = command ? commandPopup_ : gaugePopup_;
    QPointer<EditorPopup> &other = command ? gaugePopup_ : commandPopup_;
    if (mine && mine->isVisible()) {
        mine->close();
        key->setChecked(false);
        return;
    }
    // The click that closed the popup (outside it, on this key) must not
    // open it again.
    if (mine && mine->justClosed()) {
        key->setChecked(false);
        return;
    }
    if (other && other->isVisible())
        other->close();
    if (mine)
        mine->deleteLater();
    const auto &show = command ? hooks_.showShortcuts : hooks_.showStatistics;
    EditorPopup *popup = show ? show(key) : nullptr;
    mine = popup;
    key->setChecked(popup != nullptr);
    // With the key as context the connection ends when the key goes, so the handler cannot touch a
    // deleted one.
    if (popup)
        connect(popup, &EditorPopup::closed, key, [key] { key->setChecked(false); });
}
