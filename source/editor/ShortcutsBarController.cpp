/*
 * Builds the grid from a table of shortcuts and turns a tapped button into a command for the
 * responder. The tag links the parts: it is put on the button from the table, and buttonTapped
 * uses it to find the command and to decide whether the surroundings close before the command,
 * after it or not at all. The grid can stand in a popup, known through popup_, or in a panel that
 * closeGrid_ closes; either may be unset, and each is tested before use. An event filter on the
 * popup turns arrow keys into focus moves.
 */
#include "editor/ShortcutsBarController.h"

#include "editor/EditorPopup.h"
#include "editor/ShortcutButton.h"
#include "editor/ShortcutsBarView.h"
#include "platform/Appearance.h"
#include "platform/Responder.h"
#include "settings/ThemeManager.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

// The order here is the order on screen, as the constructor adds the buttons one after the other.
// The 23 entries fill 4 rows of 6 but for the last cell: Outdent to Comment make up the first row,
// Image to Table of Contents the last.
const QList<ShortcutsBarController::Shortcut> &ShortcutsBarController::shortcuts()
{
    // The titles are only marked for translation here and are translated when a button is made, so
    // the static list does not hold on to one language. The context named in each entry has to be
    // this class, or tr would not find the text.
    static const QList<Shortcut> list = {
        {1, QT_TRANSLATE_NOOP("ShortcutsBarController", "Outdent"), QStringLiteral("\u2190")},
        {2, QT_TRANSLATE_NOOP("ShortcutsBarController", "Indent"), QStringLiteral("\u2192")},
        {9, QT_TRANSLATE_NOOP("ShortcutsBarController", "Heading"), QStringLiteral("#"), true},
        {4, QT_TRANSLATE_NOOP("ShortcutsBarController", "Paragraph"), QStringLiteral("\u00B6")},
        {18, QT_TRANSLATE_NOOP("ShortcutsBarController", "Delimiter"), QStringLiteral("\u2014")},
        {3, QT_TRANSLATE_NOOP("ShortcutsBarController", "Comment"), QStringLiteral("<!--")},
        {10, QT_TRANSLATE_NOOP("ShortcutsBarController", "Strong"), QStringLiteral("B"), true},
        {11, QT_TRANSLATE_NOOP("ShortcutsBarController", "Emphasis"), QStringLiteral("I"), false, true},
        {12, QT_TRANSLATE_NOOP("ShortcutsBarController", "Strikethrough"), QStringLiteral("S"), false, false, true},
        {15, QT_TRANSLATE_NOOP("ShortcutsBarController", "Inline Code"), QStringLiteral("`c`")},
        {16, QT_TRANSLATE_NOOP("ShortcutsBarController", "Code Block"), QStringLiteral("```")},
        {101, QT_TRANSLATE_NOOP("ShortcutsBarController", "Link"), QStringLiteral("[ ]( )")},
        {13, QT_TRANSLATE_NOOP("ShortcutsBarController", "Inline Math"), QStringLiteral("$")},
        {14, QT_TRANSLATE_NOOP("ShortcutsBarController", "Math Block"), QStringLiteral("$$")},
        {8, QT_TRANSLATE_NOOP("ShortcutsBarController", "Blockquote"), QStringLiteral("\u201C")},
        {6, QT_TRANSLATE_NOOP("ShortcutsBarController", "List"), QStringLiteral("\u2022")},
        {7, QT_TRANSLATE_NOOP("ShortcutsBarController", "Ordered List"), QStringLiteral("1.")},
        {5, QT_TRANSLATE_NOOP("ShortcutsBarController", "Task List"), QStringLiteral("[x]")},
        {102, QT_TRANSLATE_NOOP("ShortcutsBarController", "Image"), QStringLiteral("![ ]")},
        {108, QT_TRANSLATE_NOOP("ShortcutsBarController", "File"), QStringLiteral("{{ }}")},
        {103, QT_TRANSLATE_NOOP("ShortcutsBarController", "Date and Time"), QStringLiteral("31")},
        {106, QT_TRANSLATE_NOOP("ShortcutsBarController", "Metadata"), QStringLiteral("Title:")},
        {107, QT_TRANSLATE_NOOP("ShortcutsBarController", "Table of Contents"), QStringLiteral("\u2261")},
    };
    return list;
}

// A new button needs its tag both here and in the table: without a case here, buttonTapped returns
// before it sends anything. Tags 104 and 105 are second names for the code and math blocks and
// have no button in the table.
std::optional<Command> ShortcutsBarController::commandForTag(int tag)
{
    switch (tag) {
    case 1:
        return Command::shiftSelectedLinesLeft;
    case 2:
        return Command::shiftSelectedLinesRight;
    case 3:
        return Command::insertComment;
    case 4:
        return Command::insertNewParagraph;
    case 5:
        return Command::insertTaskList;
    case 6:
        return Command::insertUnorderedList;
    case 7:
        return Command::insertOrderedList;
    case 8:
        return Command::insertBlockquote;
    case 9:
        return Command::insertHeading;
    case 10:
        return Command::insertStrong;
    case 11:
        return Command::insertEmphasis;
    case 12:
        return Command::insertStrikethrough;
    case 13:
        return Command::insertInlineMath;
    case 14:
    case 105:
        return Command::insertBlockMath;
    case 15:
        return Command::insertInlineCode;
    case 16:
    case 104:
        return Command::insertBlockCode;
    case 18:
        return Command::insertDelimiter;
    case 101:
        return Command::insertLink;
    case 102:
        return Command::insertImageReference;
    case 103:
        return Command::insertDateAndTime;
    case 106:
        return Command::insertMetadata;
    case 107:
        return Command::insertTOC;
    case 108:
        return Command::insertFileReference;
    default:
        return std::nullopt;
    }
}

// Tags without a command give false as well, so 10 closes the panel while 1 and 17 leave it open:
// 1 is listed here, and 17 has no command. For 103 the answer is true, but buttonTapped closes the
// panel for that tag on its earlier path and does not ask here.
bool ShortcutsBarController::closesAfter(int tag)
{
    switch (tag) {
    case 1:
    case 2:
    case 9:
    case 102:
    case 108:
        return false;
    default:
        return commandForTag(tag).has_value();
    }
}

bool ShortcutsBarController::dismissesFirst(int tag) { return tag == 102 || tag == 103 || tag == 108; }

ShortcutsBarController::ShortcutsBarController(QWidget *responder, QWidget *viewParent)
    : view_(new ShortcutsBarView(viewParent)),
      responder_(responder)
{
    // The view owns its controller, so whoever deletes the view, or the parent it sits in, deletes
    // both.
    setParent(view_);
    view_->setRows(rows);
    // This has to come before the first addButton, which works out each cell from the column count
    // at that moment; the view's own default is 5.
    view_->setColumns(columns);
    for (const Shortcut &shortcut : shortcuts()) {
        auto *button = new ShortcutButton;
        button->setTag(shortcut.tag);
        button->setTitle(tr(shortcut.title));
        button->setGlyph(shortcut.glyph, shortcut.bold, shortcut.italic, shortcut.struckOut);
        button->setDelegate(this);
        button->setObjectName(QStringLiteral("shortcut%1").arg(shortcut.tag));
        view_->addButton(button);
    }
    themeDidChange();
}

void ShortcutsBarController::send(Command command, QObject *sender)
{
    // The pointer empties itself when the text view is destroyed, and a grid that outlives it then
    // sends nothing.
    if (!responder_)
        return;
    ResponderChain::sendFrom(command, responder_, sender);
}

void ShortcutsBarController::buttonTapped(ShortcutButton *button)
{
    if (!button || !responder_)
        return;
    const int tag = button->tag();
    const std::optional<Command> command = commandForTag(tag);
    if (!command)
        return;
    if (dismissesFirst(tag)) {
        // The image and file pickers and the date menu open at the place the
        // grid was opened from; the grid itself goes first, and the text has
        // the keyboard again when they close.
        QObject *anchor = popup_ && popup_->anchor() ? static_cast<QObject *>(popup_->anchor()) : button;
        if (popup_)
            popup_->close();
        // Of the three tags on this path the date alone closes the panel; the image and file tags
        // leave it open, in line with closesAfter.
        if (tag == 103 && closeGrid_)
            closeGrid_();
        // The keyboard goes back before the command is sent, so that whatever the command opens
        // can take it from the text; afterwards this call would take it away again.
        returnKeyboard();
        send(*command, anchor);
        return;
    }
    send(*command, button);
    // Without a closeGrid_, as in a popup made by makePopover, the grid stays open here and the
    // keyboard stays where it is.
    if (closesAfter(tag) && closeGrid_) {
        closeGrid_();
        returnKeyboard();
    }
}

// Null detaches the grid from its popup. The filter is taken off the former popup first, so that
// its keys no longer move the focus here.
void ShortcutsBarController::setPresentingPopup(EditorPopup *popup)
{
    if (popup_)
        popup_->removeEventFilter(this);
    popup_ = popup;
    // The keys that reach the popup are those no button of the grid took.
    if (popup)
        popup->installEventFilter(this);
}

void ShortcutsBarController::returnKeyboard() { EditorPopup::returnKeyboardTo(responder_); }

// Buttons count row by row, so Right from index 5 goes to 6, the first of the next row. A step
// that leaves the list is dropped: Up from 3 would give -3 and Down from 17 would give 23, one
// past the last of 23 buttons, so both stay put. When no button has the keyboard, any arrow goes
// to the first one.
void ShortcutsBarController::moveFocus(int key)
{
    const QList<ShortcutButton *> &buttons = view_->buttons();
    if (buttons.isEmpty())
        return;
    const auto focused =
        std::find_if(buttons.cbegin(), buttons.cend(), [](ShortcutButton *b) { return b->hasFocus(); });
    qsizetype index = 0;
    if (focused != buttons.cend()) {
        index = focused - buttons.cbegin();
        const qsizetype step = key == Qt::Key_Left ? -1
            : key == Qt::Key_Right                 ? 1
            : key == Qt::Key_Up                    ? -columns
                                                   : columns;
        if (index + step >= 0 && index + step < buttons.size())
            index += step;
    }
    buttons.at(index)->setFocus(Qt::TabFocusReason);
}

bool ShortcutsBarController::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: while the popup is destroyed its children's removal
    // passes here, and the pointer may not be read as the popup then.
    if (event->type() != QEvent::KeyPress || watched != popup_)
        return QObject::eventFilter(watched, event);
    // The arrows move between the buttons; the popup hands the other keys
    // that no button took on to the text.
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Some platforms report plain arrow keys with the keypad modifier, so it is disregarded.
        // An arrow with Shift, Ctrl or the like is no move in the grid and is left to the popup.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        moveFocus(key->key());
        // True ends the event here; otherwise the popup would treat the arrow as a key that no
        // button took.
        return true;
    default:
        return false;
    }
}

void ShortcutsBarController::themeDidChange() { view_->themeDidChange(); }

// The popup becomes the parent of the view and thereby the owner of the whole grid. The controller
// handed out is therefore valid just as long as the popup lives and must not be deleted by the
// caller.
EditorPopup *ShortcutsBarController::makePopover(QWidget *parent, QWidget *responder,
                                                 ShortcutsBarController **controller)
{
    auto *popup = new EditorPopup(parent);
    popup->setObjectName(QStringLiteral("ShortcutsPopover"));
    popup->setKeyResponder(responder);
    auto *grid = new ShortcutsBarController(responder, popup);
    grid->setPresentingPopup(popup);
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid->view());
    if (controller)
        *controller = grid;
    return popup;
}
