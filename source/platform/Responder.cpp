/*
 * Routes a menu command to the widget that performs it. A command enters at a window's first
 * responder, climbs the parents until a widget has a handler for it or is a Qt text widget that
 * knows it, and runs there; validation looks at the same target with the same precedence, so the
 * menu shows what sending would do. Handlers hang as a child object on their widget and the focus
 * memory as a child of the window, so both are looked up through the object tree and need no
 * registry. A window needs followFocus before its menu bar takes the keyboard; otherwise the chain
 * starts at the bar itself.
 */
#include "platform/Responder.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <optional>

// Gives static text that callers must not free. The switch has no default, so a compiler that
// checks enum switches can point out an enumerator left without a name; a value outside the enum
// falls through to the empty string, never to null.
const char *commandName(Command command)
{
    switch (command) {
    case Command::undo:
        return "undo";
    case Command::redo:
        return "redo";
    case Command::cut:
        return "cut";
    case Command::copy:
        return "copy";
    case Command::paste:
        return "paste";
    case Command::selectAll:
        return "selectAll";
    case Command::createNewFile:
        return "createNewFile";
    case Command::openFile:
        return "openFile";
    case Command::showMarkdownPreview:
        return "showMarkdownPreview";
    case Command::toggleEditing:
        return "toggleEditing";
    case Command::cancel:
        return "cancel";
    case Command::insertImageReference:
        return "insertImageReference";
    case Command::increaseSize:
        return "increaseSize";
    case Command::decreaseSize:
        return "decreaseSize";
    case Command::renameDocument:
        return "renameDocument";
    case Command::copyText:
        return "copyText";
    case Command::convertTextToPDF:
        return "convertTextToPDF";
    case Command::printRawText:
        return "printRawText";
    case Command::toggleTypewriterMode:
        return "toggleTypewriterMode";
    case Command::insertHeading:
        return "insertHeading";
    case Command::insertStrikethrough:
        return "insertStrikethrough";
    case Command::insertUnorderedList:
        return "insertUnorderedList";
    case Command::insertOrderedList:
        return "insertOrderedList";
    case Command::insertTaskList:
        return "insertTaskList";
    case Command::insertBlockquote:
        return "insertBlockquote";
    case Command::insertLink:
        return "insertLink";
    case Command::insertFootnote:
        return "insertFootnote";
    case Command::insertComment:
        return "insertComment";
    case Command::insertInlineMath:
        return "insertInlineMath";
    case Command::insertBlockMath:
        return "insertBlockMath";
    case Command::insertBlockCode:
        return "insertBlockCode";
    case Command::shiftSelectedLinesUp:
        return "shiftSelectedLinesUp";
    case Command::shiftSelectedLinesDown:
        return "shiftSelectedLinesDown";
    case Command::shiftSelectedLinesLeft:
        return "shiftSelectedLinesLeft";
    case Command::shiftSelectedLinesRight:
        return "shiftSelectedLinesRight";
    case Command::shiftLeftAlternate:
        return "shiftLeftAlternate";
    case Command::shiftRightAlternate:
        return "shiftRightAlternate";
    case Command::indentByTab:
        return "indentByTab";
    case Command::outdentByTab:
        return "outdentByTab";
    case Command::find:
        return "find";
    case Command::findNext:
        return "findNext";
    case Command::findPrevious:
        return "findPrevious";
    case Command::replaceAll:
        return "replaceAll";
    case Command::showGoToMenu:
        return "showGoToMenu";
    case Command::showTextStatistics:
        return "showTextStatistics";
    case Command::displayShortcutsBar:
        return "displayShortcutsBar";
    case Command::toggleSymbolBar:
        return "toggleSymbolBar";
    case Command::insertStrong:
        return "insertStrong";
    case Command::insertEmphasis:
        return "insertEmphasis";
    case Command::insertInlineCode:
        return "insertInlineCode";
    case Command::insertNewParagraph:
        return "insertNewParagraph";
    case Command::insertDelimiter:
        return "insertDelimiter";
    case Command::insertDateAndTime:
        return "insertDateAndTime";
    case Command::insertMetadata:
        return "insertMetadata";
    case Command::insertTOC:
        return "insertTOC";
    case Command::insertFileReference:
        return "insertFileReference";
    }
    return "";
}

CommandHandlers::CommandHandlers(QWidget *responder) : QObject(responder) {}

// Looks at direct children only: a search through the whole subtree could return the handlers of a
// nested widget and make the parent answer for its child.
CommandHandlers *CommandHandlers::find(const QWidget *responder)
{
    return responder ? responder->findChild<CommandHandlers *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

CommandHandlers *CommandHandlers::of(QWidget *responder)
{
    if (CommandHandlers *handlers = find(responder))
        return handlers;
    // The widget becomes the parent and so the owner; the next call finds this object through
    // find() instead of making a second one.
    return new CommandHandlers(responder);
}

// A second handler for the same command replaces the first.
void CommandHandlers::on(Command command, Handler handler) { handlers_.insert(command, std::move(handler)); }

void CommandHandlers::on(Command command, std::function<void()> handler)
{
    // Wraps the handler in one that drops the sender, so the table holds a single kind of
    // function.
    on(command, Handler([handler = std::move(handler)](QObject *) { handler(); }));
}

// The validator of the command stays. A text widget whose Copy handler is removed goes back to its
// built-in Copy, and a validator set for it still has its say.
void CommandHandlers::remove(Command command) { handlers_.remove(command); }

void CommandHandlers::validateWith(Command command, Validator validator)
{
    validators_.insert(command, std::move(validator));
}

void CommandHandlers::validate(Command command, CommandValidation &validation) const
{
    // Without a validator the validation is left as the caller filled it in.
    if (const auto validator = validators_.constFind(command); validator != validators_.constEnd())
        (*validator)(validation);
}

void CommandHandlers::perform(Command command, QObject *sender) const
{
    if (const auto handler = handlers_.constFind(command); handler != handlers_.constEnd())
        (*handler)(sender);
}

namespace {

// The platform's edit commands as a text widget of any of Qt's three kinds
// performs them; none for other widgets and other commands.
template <typename Text> std::function<void()> editCommandOf(Text *text, Command command)
{
    // The result holds a bare pointer to the widget, so it has to be run while the widget lives;
    // sendFrom runs it at once.
    switch (command) {
    case Command::undo:
        return [text] { text->undo(); };
    case Command::redo:
        return [text] { text->redo(); };
    case Command::cut:
        return [text] { text->cut(); };
    case Command::copy:
        return [text] { text->copy(); };
    case Command::paste:
        return [text] { text->paste(); };
    case Command::selectAll:
        return [text] { text->selectAll(); };
    // The empty function means that the widget does not answer the command; targetFrom tests for
    // it to decide whether to climb on.
    default:
        return {};
    }
}

// What a text widget's edit commands have to act on now.
struct TextEditState {
    bool undo = false;
    bool redo = false;
    bool selection = false;
    bool readOnly = false;
};

std::optional<TextEditState> textWidgetState(const QWidget *widget)
{
    // Qt's two multi-line editors share no base class with these calls, so each needs its own
    // branch. They keep the undo history in their document, while a line edit reports it itself.
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return TextEditState{plain->document()->isUndoAvailable(), plain->document()->isRedoAvailable(),
                             plain->textCursor().hasSelection(), plain->isReadOnly()};
    if (const auto *rich = qobject_cast<const QTextEdit *>(widget))
        return TextEditState{rich->document()->isUndoAvailable(), rich->document()->isRedoAvailable(),
                             rich->textCursor().hasSelection(), rich->isReadOnly()};
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return TextEditState{line->isUndoAvailable(), line->isRedoAvailable(), line->hasSelectedText(),
                             line->isReadOnly()};
    return std::nullopt;
}

// As the text widget's own context menu offers them: Undo and Redo with a
// step to take, Cut and Copy with a selection, nothing that changes a text
// that cannot be changed.
bool textWidgetCommandEnabled(const TextEditState &state, Command command)
{
    switch (command) {
    case Command::undo:
        return state.undo && !state.readOnly;
    case Command::redo:
        return state.redo && !state.readOnly;
    case Command::cut:
        return state.selection && !state.readOnly;
    // Copying leaves the text as it is, so read-only does not matter here.
    case Command::copy:
        return state.selection;
    // The clipboard is not consulted: Paste shows enabled in an editable text even when there is
    // nothing to paste.
    case Command::paste:
        return !state.readOnly;
    // Select All ends up here, and is enabled for empty and read-only texts too.
    default:
        return true;
    }
}

// Finds the concrete text class first, because undo, cut and the rest are not virtual functions of
// a common base. An empty function comes back for other widgets and for commands that are not edit
// commands.
std::function<void()> textWidgetCommand(QWidget *widget, Command command)
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        return editCommandOf(plain, command);
    if (auto *rich = qobject_cast<QTextEdit *>(widget))
        return editCommandOf(rich, command);
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return editCommandOf(line, command);
    return {};
}

} // namespace

namespace {

// FocusMemory has no Q_OBJECT, so a search by class alone would match any child object of the
// window; this object name is what tells it apart.
constexpr char focusMemoryName[] = "focusMemory";

// The widget of the window that last had the keyboard, other than the menu
// bar.
//
// The menu bar takes the keyboard while a menu is opened by its keys (Alt,
// Alt+letter, F10), and a text field gives it up as for good: it drops its
// selection, so that Cut and Copy, which act on it, were greyed. It gives
// the keyboard up as it does to a menu opened by the mouse instead, keeping
// its selection (and a name being edited stays in editing).
class FocusMemory : public QObject {
public:
    explicit FocusMemory(QWidget *window) : QObject(window), window_(window)
    {
        setObjectName(QLatin1String(focusMemoryName));
        // focusChanged reports later changes only, so the widget that already has the focus is
        // taken in here.
        remember(window->focusWidget());
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { remember(now); });
        // Focus events go to the widgets themselves, so the filter sits on the application to see
        // them before the widget does.
        qApp->installEventFilter(this);
    }

    // Becomes null by itself when the widget is deleted, which readers take as nothing remembered.
    QPointer<QWidget> last;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sees every object of the app, some of whose classes
        // carry no type information: `watched` is only compared.
        if (event->type() != QEvent::FocusOut || !last || watched != last.data()
            || static_cast<QFocusEvent *>(event)->reason() != Qt::MenuBarFocusReason)
            return false;
        // Only line edits get the replaced event; other widgets receive the original one.
        auto *field = qobject_cast<QLineEdit *>(last.data());
        if (!field)
            return false;
        // This event passes through the same filter again, but its reason is now the popup one, so
        // the test above lets it through and there is no endless loop.
        QFocusEvent passing(QEvent::FocusOut, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(field, &passing);
        // Swallows the original event; otherwise the field would lose focus a second time, with
        // the menu bar reason, and drop its selection after all.
        return true;
    }

private:
    // No widget, a widget of another window, or the menu bar leaves the earlier memory standing,
    // so it survives switching to another window and walking the menus.
    void remember(QWidget *widget)
    {
        if (widget && widget->window() == window_ && !qobject_cast<QMenuBar *>(widget))
            last = widget;
    }

    QWidget *window_;
};

// A hidden widget keeps its focus record; it answers nothing.
bool answersIn(const QWidget *focus, const QWidget *window)
{
    // The widget may have moved to another window since it was remembered. isVisibleTo ignores
    // whether the window itself is shown, so the focus record of a hidden or minimized window
    // still counts.
    return focus && focus->window() == window && focus->isVisibleTo(window);
}

} // namespace

namespace ResponderChain {

void followFocus(QWidget *window)
{
    // Repeated calls are harmless: a window gets one memory, which it owns.
    if (window && !window->findChild<FocusMemory *>(QLatin1String(focusMemoryName), Qt::FindDirectChildrenOnly))
        new FocusMemory(window);
}

QWidget *firstResponder(QWidget *window)
{
    if (!window)
        return nullptr;
    // This is the window's own focus record, kept even while another window is active.
    QWidget *focus = window->focusWidget();
    if (qobject_cast<QMenuBar *>(focus)) {
        // With a memory whose widget is gone, focus becomes null and the window itself answers;
        // with no memory it stays the menu bar.
        if (const auto *memory =
                window->findChild<FocusMemory *>(QLatin1String(focusMemoryName), Qt::FindDirectChildrenOnly))
            focus = memory->last;
    }
    return answersIn(focus, window) ? focus : window;
}

void leaveMenuBar(QWidget *window)
{
    // Past this test the window's focus widget is known to be the menu bar, which the clearFocus
    // call below relies on.
    if (!window || !qobject_cast<QMenuBar *>(window->focusWidget()) || QApplication::activePopupWidget())
        return;
    // Besides answering in the window, the remembered widget has to be enabled, since a disabled
    // one cannot take the focus; failing that, the bar just lets go of it.
    const auto *memory =
        window->findChild<FocusMemory *>(QLatin1String(focusMemoryName), Qt::FindDirectChildrenOnly);
    QWidget *last = memory ? memory->last.data() : nullptr;
    // The bar leaves its keyboard mode as it loses the focus.
    if (answersIn(last, window) && last->isEnabled())
        last->setFocus(Qt::MenuBarFocusReason);
    else
        window->focusWidget()->clearFocus();
}

QWidget *targetForCommand(Command command, QWidget *window) { return targetFrom(command, firstResponder(window)); }

QWidget *targetFrom(Command command, QWidget *responder)
{
    for (; responder; responder = responder->parentWidget()) {
        const CommandHandlers *handlers = CommandHandlers::find(responder);
        // Asks whether the widget knows the command, not whether it can act on it now. Cut in a
        // focused read-only field stops at the field and shows disabled there, rather than
        // reaching a parent's Cut. Find in the same field gives no built-in function, so the
        // search climbs to a parent with a handler.
        if ((handlers && handlers->answers(command)) || textWidgetCommand(responder, command))
            return responder;
        // Checked after the window has had its turn, so the window can answer, but a dialog does
        // not pass commands on to the window that is its parent.
        if (responder->isWindow())
            break;
    }
    return nullptr;
}

void validate(Command command, const QWidget *target, CommandValidation &validation)
{
    // Sets the outcome in three steps, later ones overriding: a target enables the command, the
    // state of the text may disable it, and the validator has the last word.
    validation.enabled = target != nullptr;
    if (!target)
        return;
    const CommandHandlers *handlers = CommandHandlers::find(target);
    // A handler of the widget's own hides the built-in edit command, as in sendFrom, so the state
    // of the text does not count then.
    if (!(handlers && handlers->answers(command)))
        if (const std::optional<TextEditState> state = textWidgetState(target))
            validation.enabled = textWidgetCommandEnabled(*state, command);
    if (handlers)
        handlers->validate(command, validation);
}

// A null window has no first responder, so the result is false.
bool send(Command command, QWidget *window, QObject *sender)
{
    return sendFrom(command, firstResponder(window), sender);
}

bool sendFrom(Command command, QWidget *responder, QObject *sender)
{
    QWidget *target = targetFrom(command, responder);
    if (!target)
        return false;
    const CommandHandlers *handlers = CommandHandlers::find(target);
    // targetFrom stopped here for a handler or for a built-in edit command, so without a handler
    // the function from textWidgetCommand is not empty and can be called directly.
    if (handlers && handlers->answers(command))
        handlers->perform(command, sender);
    else
        textWidgetCommand(target, command)();
    // Tells that a widget answered, not that something changed: validation is not consulted, so
    // Undo with no step to take also gives true.
    return true;
}

} // namespace ResponderChain
