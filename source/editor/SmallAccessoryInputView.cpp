/*
 * Builds a bar of fixed height from a few keys of its own and a table of symbol keys, and keeps it
 * usable when the window is narrow. The bar's own keys sit directly in the outer layout, while the
 * symbol keys share an inner widget that gets the remaining width. An event filter watches that
 * widget, and each time its size changes fitSymbols decides which keys are shown. Colours come
 * from the theme and are built into the icons, so themeDidChange has to run after every theme
 * change; the constructor runs it once, when all keys exist.
 */
#include "editor/SmallAccessoryInputView.h"

#include "editor/AccessoryButton.h"
#include "editor/EditorIcons.h"
#include "settings/ThemeManager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>

namespace {

// An entry of the symbol table. The text is the key's caption in UTF-8, and the tool tip is kept
// untranslated until the key is made.
struct Key {
    int tag;
    const char *text;
    const char *toolTip;
};

// 0 separates groups.
const Key symbolKeys[] = {
    {2005, "\u201C", QT_TRANSLATE_NOOP("SmallAccessoryInputView", "Double Quote (opening or closing)")},
    {2020, "\u201E", QT_TRANSLATE_NOOP("SmallAccessoryInputView", "Low Double Quote (opening or closing)")},
    {2019, "\u00AB", QT_TRANSLATE_NOOP("SmallAccessoryInputView", "Guillemet (opening or closing)")},
    {2011, "\u2019", QT_TRANSLATE_NOOP("SmallAccessoryInputView", "Apostrophe")},
    {2010, "(", QT_TRANSLATE_NOOP("SmallAccessoryInputView", "Parenthesis (opening or closing)")},
    {2018, "\u2013", QT_TRANSLATE_NOOP("SmallAccessoryInputView", "En Dash")},
    {0, nullptr, nullptr},
    {2028, "[\u2026]", QT_TRANSLATE_NOOP("SmallAccessoryInputView", "Square Brackets Around")},
    {2029, "(\u2026)", QT_TRANSLATE_NOOP("SmallAccessoryInputView", "Parentheses Around")},
    {2030, "{\u2026}", QT_TRANSLATE_NOOP("SmallAccessoryInputView", "Braces Around")},
    {2031, "\u201C\u2026\u201D", QT_TRANSLATE_NOOP("SmallAccessoryInputView", "Quotes Around")},
    {2033, "\u00AB\u2026\u00BB", QT_TRANSLATE_NOOP("SmallAccessoryInputView", "Guillemets Around")},
    {2034, "\"\u2026\"", QT_TRANSLATE_NOOP("SmallAccessoryInputView", "Straight Quotes Around")},
    {2045, "<\u2026>", QT_TRANSLATE_NOOP("SmallAccessoryInputView", "Angle Brackets Around")},
    {0, nullptr, nullptr},
    {2003, "*", QT_TRANSLATE_NOOP("SmallAccessoryInputView", "Star")},
    {2037, "#", QT_TRANSLATE_NOOP("SmallAccessoryInputView", "Hash")},
    {2040, "_", QT_TRANSLATE_NOOP("SmallAccessoryInputView", "Underscore")},
    {2042, "`", QT_TRANSLATE_NOOP("SmallAccessoryInputView", "Backtick")},
};

QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedWidth(1);
    line->setFixedHeight(18);
    return line;
}

} // namespace

SmallAccessoryInputView::SmallAccessoryInputView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SmallAccessoryInputView"));
    setFixedHeight(barHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setSpacing(2);

    // Makes a key as a child of the bar without placing it in a layout; the symbol keys are moved
    // to their inner widget afterwards.
    auto key = [this](int tag, const QString &toolTip, const char *name) {
        auto *button = new AccessoryButton(this);
        button->setTag(tag);
        button->setToolTip(toolTip);
        button->setObjectName(QLatin1String(name));
        return button;
    };
    commandButton_ = key(101, tr("Shortcuts"), "commandButton");
    gaugeButton_ = key(103, tr("Text Statistics"), "gaugeButton");
    undoButton_ = key(2013, tr("Undo"), "undoButton");
    redoButton_ = key(2012, tr("Redo"), "redoButton");
    closeButton_ = key(0, tr("Hide Symbol Bar"), "closeButton");
    for (AccessoryButton *button : {commandButton_, gaugeButton_})
        button->setCheckable(true);
    for (AccessoryButton *button : {commandButton_, gaugeButton_, undoButton_, redoButton_, closeButton_})
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);

    layout->addWidget(commandButton_);
    layout->addWidget(gaugeButton_);
    layout->addWidget(separator(this));
    layout->addWidget(undoButton_);
    layout->addWidget(redoButton_);
    layout->addWidget(separator(this));
    // The symbol keys give way in a narrow window: those that do not fit
    // whole are left out, the bar's own keys at both ends stay.
    auto *symbols = new QWidget(this);
    symbols_ = symbols;
    symbols->setObjectName(QStringLiteral("symbolKeys"));
    // The row's wish for width is ignored, and the layout below sets no minimum size on it.
    // Without both, the symbol keys would hold the window open at their full width and there would
    // be nothing for fitSymbols to leave out.
    symbols->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *symbolLayout = new QHBoxLayout(symbols);
    symbolLayout->setSizeConstraint(QLayout::SetNoConstraint);
    symbolLayout->setContentsMargins(0, 0, 0, 0);
    symbolLayout->setSpacing(layout->spacing());
    for (const Key &symbol : symbolKeys) {
        if (!symbol.tag) {
            symbolLayout->addWidget(separator(symbols));
            continue;
        }
        AccessoryButton *button = key(symbol.tag, tr(symbol.toolTip), "symbolKey");
        button->setParent(symbols);
        button->setText(QString::fromUtf8(symbol.text));
        symbolButtons_.append(button);
        symbolLayout->addWidget(button);
    }
    // The stretch takes up the width that is left, so the keys stay together at the left. It is an
    // item without a widget, which fitSymbols skips.
    symbolLayout->addStretch(1);
    // The row's width is not known yet; the first resize event fits the keys, and each later one
    // does so again.
    symbols->installEventFilter(this);
    layout->addWidget(symbols, 1);
    layout->addWidget(closeButton_);
    themeDidChange();
}

bool SmallAccessoryInputView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == symbols_ && event->type() == QEvent::Resize)
        fitSymbols();
    // The event is passed on, not consumed, as the row's own layout needs the resize as well.
    return QWidget::eventFilter(watched, event);
}

// Walks the row from the left and adds up widths, with spacing before each item but the first.
// Take keys of 30, a separator of 2, spacing of 2 and a row of 100: three keys use 94 and the
// separator brings it to 98, but the next key would need 130. It is hidden with all that follow,
// and the separator stays hidden too.
void SmallAccessoryInputView::fitSymbols()
{
    QLayout *row = symbols_->layout();
    const int spacing = row->spacing();
    int used = 0;
    QWidget *separatorPending = nullptr;
    bool full = false;
    for (int index = 0; index < row->count(); ++index) {
        QWidget *item = row->itemAt(index)->widget();
        if (!item)
            continue;
        // As the row lays it out, hidden or not.
        const int width = std::max(item->sizeHint().width(), item->minimumWidth()) + (used > 0 ? spacing : 0);
        // Once set, this stays set: a narrower key further on is not shown even if it would fit,
        // so the visible keys are an unbroken run from the start of the table.
        full = full || used + width > symbols_->width();
        const bool isSeparator = !qobject_cast<AccessoryButton *>(item);
        if (isSeparator) {
            // Shown only when a key follows it.
            item->setVisible(false);
            separatorPending = full ? nullptr : item;
            // The separator's width counts before it is shown, so the key that brings it into view
            // has been measured with room for both.
            if (!full)
                used += width;
            continue;
        }
        item->setVisible(!full);
        if (!full) {
            if (separatorPending)
                separatorPending->setVisible(true);
            separatorPending = nullptr;
            used += width;
        }
    }
}

AccessoryButton *SmallAccessoryInputView::buttonWithTag(int tag) const
{
    // The search goes through all levels, so it finds the symbol keys inside their inner widget as
    // well as the bar's own. Null means that no key has the tag.
    for (AccessoryButton *button : findChildren<AccessoryButton *>())
        if (button->tag() == tag)
            return button;
    return nullptr;
}

// The icons are made anew because the tint is drawn into them. The new palette also reaches the
// child widgets that set no colours themselves, such as the separators.
void SmallAccessoryInputView::themeDidChange()
{
    const QColor tint = AccessoryButton::tint();
    commandButton_->setIcon(EditorIcons::icon(EditorIcons::Symbol::command, tint));
    gaugeButton_->setIcon(EditorIcons::icon(EditorIcons::Symbol::gauge, tint));
    undoButton_->setIcon(EditorIcons::icon(EditorIcons::Symbol::undo, tint));
    redoButton_->setIcon(EditorIcons::icon(EditorIcons::Symbol::redo, tint));
    closeButton_->setIcon(EditorIcons::icon(EditorIcons::Symbol::close, tint));
    for (AccessoryButton *button : findChildren<AccessoryButton *>())
        button->themeDidChange();
    QPalette palette = this->palette();
    QColor background = ThemeManager::currentStyle()->popover_background;
    // A theme colour may be partly transparent; the bar fills its background with this one, so it
    // is made opaque to keep what lies behind from showing through.
    background.setAlphaF(1.0f);
    palette.setColor(QPalette::Window, background);
    QColor line = tint;
    line.setAlphaF(0.2f);
    // Plain frames draw their line in this colour, so it is what makes the separators a faint
    // version of the key tint.
    palette.setColor(QPalette::WindowText, line);
    setPalette(palette);
    setAutoFillBackground(true);
    update();
}

void SmallAccessoryInputView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), 1), ThemeManager::currentStyle()->toolbar_shadow_color);
}
