/*
 * Builds the bar's controls, lays them out in two rows and colours them from the editor theme. The
 * constructor makes every control before it calls updateAppearance, which touches them all and may
 * be called again whenever the theme changes. The match counter is no part of a layout: it sits
 * inside the search field, and an event filter on that field moves it along. Tab is caught here as
 * well and goes round the controls that keyboardStops finds usable at that moment. On destruction
 * the view first announces its end and then silences its fields.
 */
#include "editor/TextSearchView.h"

#include "editor/EditorIcons.h"
#include "editor/SearchOptionsButton.h"
#include "settings/ThemeManager.h"
#include "util/Colors.h"
#include "widgets/FocusRing.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The counter's room at the right end of the search field.
constexpr int counterWidth = 45;
constexpr int counterHeight = 22;

// Makes a flat button without a picture: the icon depends on the theme's text colour, so
// updateAppearance sets it.
QToolButton *symbolButton(QWidget *parent, const QString &toolTip, const char *name)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolTip(toolTip);
    button->setObjectName(QLatin1String(name));
    button->setIconSize(QSize(16, 16));
    return button;
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

TextSearchView::TextSearchView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TextSearchView"));
    // The background is the palette's Window colour, filled in through autoFillBackground, not
    // drawn from a style sheet.
    setAttribute(Qt::WA_StyledBackground, false);

    searchField_ = new QLineEdit(this);
    searchField_->setObjectName(QStringLiteral("searchField"));
    searchField_->setPlaceholderText(tr("Search"));
    searchField_->setClearButtonEnabled(false);
    // The action starts with an empty icon and is kept, so that updateAppearance can give it one
    // in the theme's colour.
    searchIcon_ = searchField_->addAction(QIcon(), QLineEdit::LeadingPosition);

    // A child of the field rather than of the bar, so its position is counted from the field's own
    // corner.
    matchesCountLabel_ = new QLabel(searchField_);
    matchesCountLabel_->setObjectName(QStringLiteral("matchesCountLabel"));
    matchesCountLabel_->setFixedSize(counterWidth, counterHeight);
    matchesCountLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont counterFont = matchesCountLabel_->font();
    counterFont.setPointSize(9); // 12 points of the original's 160-dpi screen
    matchesCountLabel_->setFont(counterFont);
    // A click on the counter goes through to the field below it and places the caret there.
    matchesCountLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Keeps as much room free at the right as the counter is wide, so a long search string scrolls
    // instead of running under the number.
    searchField_->setTextMargins(0, 0, counterWidth, 0);
    // The field's width is decided by the layout, so the counter can be placed only when the field
    // reports its size.
    searchField_->installEventFilter(this);

    previousResultButton_ = symbolButton(this, tr("Previous Match"), "previousResultButton");
    nextResultButton_ = symbolButton(this, tr("Next Match"), "nextResultButton");
    optionsButton_ = new SearchOptionsButton(this);
    optionsButton_->setObjectName(QStringLiteral("optionsButton"));
    optionsButton_->setIconSize(QSize(16, 16));
    closeButton_ = symbolButton(this, tr("Close"), "closeButton");

    replaceField_ = new QLineEdit(this);
    replaceField_->setObjectName(QStringLiteral("replaceField"));
    replaceField_->setPlaceholderText(tr("Replace"));
    replaceIcon_ = replaceField_->addAction(QIcon(), QLineEdit::LeadingPosition);
    replaceButton_ = new QPushButton(tr("Replace"), this);
    replaceButton_->setObjectName(QStringLiteral("replaceButton"));
    replaceButton_->setFlat(true);
    replaceAllButton_ = new QPushButton(tr("Replace All"), this);
    replaceAllButton_->setObjectName(QStringLiteral("replaceAllButton"));
    replaceAllButton_->setFlat(true);
    // Without auto-default, Return in a field of a dialog does not press one of these buttons.
    // With TabFocus a mouse click leaves the focus in the field, while Tab still reaches the
    // button.
    for (QPushButton *button : {replaceButton_, replaceAllButton_}) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
    }

    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(4);
    searchRow->addWidget(searchField_, 1);
    searchRow->addWidget(previousResultButton_);
    searchRow->addWidget(nextResultButton_);
    searchRow->addWidget(optionsButton_);
    searchRow->addWidget(closeButton_);

    // Adding the replace controls to this widget's layout makes them its children, so hiding the
    // one row widget hides all three.
    replaceRow_ = new QWidget(this);
    auto *replaceLayout = new QHBoxLayout(replaceRow_);
    replaceLayout->setContentsMargins(0, 0, 0, 0);
    replaceLayout->setSpacing(4);
    replaceLayout->addWidget(replaceField_, 1);
    replaceLayout->addWidget(replaceButton_);
    replaceLayout->addWidget(replaceAllButton_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addLayout(searchRow);
    layout->addWidget(replaceRow_);

    // The cast gives the list a single element type. The rings must exist before updateAppearance
    // runs, as it colours them; Replace and Replace All get their ring from a style sheet instead.
    for (QToolButton *button : {previousResultButton_, nextResultButton_, static_cast<QToolButton *>(optionsButton_),
                                closeButton_})
        buttonRings_ << new FocusRing(button);

    // Giving the focus to the bar as a whole puts the caret in the search field.
    setFocusProxy(searchField_);
    updateAppearance();
}

TextSearchView::~TextSearchView()
{
    // The child widgets are deleted later, by the base class destructor, so a directly connected
    // slot can still read both fields.
    emit aboutToBeDestroyed();
    // A field that loses the focus while the view goes must not report
    // it: the view is no longer whole then.
    searchField_->blockSignals(true);
    replaceField_->blockSignals(true);
}

void TextSearchView::setReplaceRowVisible(bool visible) { replaceRow_->setVisible(visible); }

// Asks for the row's own hidden flag. isVisible would also be false while the bar itself is not on
// the screen, whatever the replace mode.
bool TextSearchView::isReplaceRowVisible() const { return !replaceRow_->isHidden(); }

// Reads the theme anew and hands its colours to the controls through palettes, style sheets and
// freshly drawn icons. It leaves the texts and the replace row's visibility alone.
void TextSearchView::updateAppearance()
{
    const ThemeManager::Style style = ThemeManager::currentStyle();
    const QColor text = style->normal_text_color;

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, withAlpha(style->popover_background, 1.0));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Button, withAlpha(style->popover_background, 1.0));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, withAlpha(text, 0.1));
    palette.setColor(QPalette::PlaceholderText, withAlpha(text, 0.45));
    // The selection is translucent and its text keeps the normal colour, so selected text reads
    // the same in both fields.
    palette.setColor(QPalette::Highlight, withAlpha(style->cursor_color, 0.45));
    palette.setColor(QPalette::HighlightedText, text);
    setPalette(palette);
    setAutoFillBackground(true);

    // The field and the button that have the keyboard are ringed in the
    // caret's colour: a thin caret beside an empty field's placeholder is
    // easily missed, and a flat button draws no focus of its own. The ring
    // stands out from the bar in every theme (a light caret colour on a
    // light bar is made darker for it).
    const QColor ringColor = Colors::standingOutFrom(style->cursor_color, withAlpha(style->popover_background, 1.0),
                                                     FocusRing::contrast);
    // The "#rrggbb" form drops any alpha and can be put straight into a style sheet.
    const QString ring = ringColor.name(QColor::HexRgb);
    for (FocusRing *buttonRing : std::as_const(buttonRings_))
        buttonRing->setColor(ringColor);
    // The border is 2 pixels wide with and without the focus and only changes its colour, so the
    // text does not shift when the ring appears. The background's 26 of 255 is about the 0.1 given
    // to the palette's Base colour.
    for (QLineEdit *field : {searchField_, replaceField_}) {
        field->setPalette(palette);
        field->setFrame(false);
        field->setMinimumHeight(27);
        field->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid transparent; border-radius: 6px; "
                                            "padding: 0 2px; background: rgba(%1, %2, %3, 26); }"
                                            "QLineEdit:focus { border-color: %4; }")
                                 .arg(text.red())
                                 .arg(text.green())
                                 .arg(text.blue())
                                 .arg(ring));
    }
    searchIcon_->setIcon(EditorIcons::icon(EditorIcons::Symbol::magnifier, text));
    replaceIcon_->setIcon(EditorIcons::icon(EditorIcons::Symbol::replace, text));
    matchesCountLabel_->setPalette(palette);

    previousResultButton_->setIcon(EditorIcons::icon(EditorIcons::Symbol::chevronUp, text));
    nextResultButton_->setIcon(EditorIcons::icon(EditorIcons::Symbol::chevronDown, text));
    optionsButton_->setIcon(EditorIcons::icon(EditorIcons::Symbol::ellipsis, text));
    closeButton_->setIcon(EditorIcons::icon(EditorIcons::Symbol::close, text));

    // The style sheet below takes the alpha as a whole number up to 255, hence alpha() there. Its
    // %1 stands in two places, and the one ring argument fills both.
    const QColor disabled = withAlpha(text, 0.3);
    for (QPushButton *button : {replaceButton_, replaceAllButton_})
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: 2px solid transparent; border-radius: 6px; "
                           "padding: 2px 6px; background: transparent; outline: none; }"
                           "QPushButton:focus { border-color: %1; }"
                           "QPushButton:disabled { color: rgba(%2, %3, %4, %5); }")
                .arg(ring)
                .arg(disabled.red())
                .arg(disabled.green())
                .arg(disabled.blue())
                .arg(disabled.alpha()));
    // The line along the top takes its colour while painting, so it needs a repaint to follow the
    // theme.
    update();
}

// Visibility is asked relative to the bar, so the answer also holds before the bar is shown, and
// the controls of a hidden replace row drop out. A disabled control is skipped too, as is one
// whose focus policy lacks Tab.
QList<QWidget *> TextSearchView::keyboardStops() const
{
    QList<QWidget *> stops;
    for (QWidget *control : std::initializer_list<QWidget *>{
             searchField_, previousResultButton_, nextResultButton_, optionsButton_, closeButton_, replaceField_,
             replaceButton_, replaceAllButton_})
        if (control->isVisibleTo(this) && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus))
            stops << control;
    return stops;
}

// The controls pass Tab up to their parent widgets, and so it arrives here. Returning true ends
// the search for a next widget, which keeps the focus in the bar; with no stop at all the default
// handling takes over.
bool TextSearchView::focusNextPrevChild(bool next)
{
    const QList<QWidget *> stops = keyboardStops();
    if (stops.isEmpty())
        return QWidget::focusNextPrevChild(next);
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype count = stops.size();
    // Going back adds count - 1 instead of subtracting 1, so the remainder is never negative. With
    // 8 stops, Shift+Tab on the first gives (0 + 7) % 8 = 7, the last, and Tab on the last gives
    // (7 + 1) % 8 = 0. When the focus is on none of them, at is -1 and the round begins at the
    // first stop, or at the last when going back.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void TextSearchView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), 1), ThemeManager::currentStyle()->toolbar_shadow_color);
}

// Show is watched as well as Resize, so the counter is in place when the field first appears. The
// event is passed on, and the field still handles it itself.
bool TextSearchView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == searchField_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeCounter();
    return QWidget::eventFilter(watched, event);
}

// Sets the counter against the right edge, centred in height. In a field 300 wide and 27 high it
// goes to x = 300 - 45 = 255 and y = (27 - 22) / 2 = 2.
void TextSearchView::placeCounter()
{
    matchesCountLabel_->move(searchField_->width() - counterWidth, (searchField_->height() - counterHeight) / 2);
}
