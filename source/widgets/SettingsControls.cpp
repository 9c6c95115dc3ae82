#include "widgets/SettingsControls.h"

#include "platform/Appearance.h"
#include "util/Device.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int rowHeight = 44;
constexpr int horizontalMargin = 16;
constexpr int accessoryWidth = 22;
constexpr qreal cardRadius = 10;

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

QColor faded(const QColor &color, qreal alpha)
{
    QColor c = color;
    c.setAlphaF(alpha);
    return c;
}

QString colorName(const QColor &color) { return color.name(QColor::HexArgb); }

// The first number in a stepper's text ("16pt", "1,5").
std::optional<double> numberIn(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("[-+]?\\d*[.,]?\\d+"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QString digits = match.captured();
    digits.replace(QLatin1Char(','), QLatin1Char('.'));
    return digits.toDouble();
}

// A switch of a row: a check box among the row's controls.
bool isRowSwitch(const QWidget *widget)
{
    const auto *row = widget ? qobject_cast<const SettingsRow *>(widget->parentWidget()) : nullptr;
    return row && qobject_cast<const QCheckBox *>(widget) && row->controls().contains(const_cast<QWidget *>(widget));
}

// The page of lists the widget is on: what holds its section.
QWidget *pageOf(QWidget *widget)
{
    for (QWidget *ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (qobject_cast<SettingsSection *>(ancestor))
            return ancestor->parentWidget() ? ancestor->parentWidget() : ancestor;
    return widget->parentWidget();
}

// The row a stop of a list belongs to: itself, or the row holding it.
QWidget *rowOf(QWidget *stop)
{
    for (QWidget *widget = stop; widget; widget = widget->parentWidget())
        if (qobject_cast<SettingsRow *>(widget))
            return widget;
    return stop;
}

// The keys that walk a list: Up and Down to the stop above or below,
// Home and End to the first and last.
enum class ListMove { up, down, first, last };

std::optional<ListMove> listMoveFor(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return ListMove::up;
    case Qt::Key_Down:
        return ListMove::down;
    case Qt::Key_Home:
        return ListMove::first;
    case Qt::Key_End:
        return ListMove::last;
    default:
        return std::nullopt;
    }
}

// A move from a stop of a list: the keyboard goes to that stop of the page,
// in reading order, and the page scrolls to show its row. False where there
// is nowhere to go (Up at the first stop, End at the last).
bool moveInList(QWidget *from, ListMove move)
{
    QWidget *page = from ? pageOf(from) : nullptr;
    if (!page)
        return false;
    const QList<QWidget *> stops = settingsListStops(page);
    const qsizetype at = stops.indexOf(from);
    const bool down = move == ListMove::down || move == ListMove::last;
    const qsizetype next = move == ListMove::first ? 0
        : move == ListMove::last                   ? stops.size() - 1
                                                   : at + (down ? 1 : -1);
    if (at < 0 || next < 0 || next >= stops.size() || next == at)
        return false;
    QWidget *to = stops[next];
    to->setFocus(down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    for (QWidget *ancestor = to->parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(ancestor)) {
            area->ensureWidgetVisible(rowOf(to), 0, 0);
            break;
        }
    return true;
}

} // namespace

QImage transparentImage(const QSize &points)
{
    const qreal scale = Device::mainScreenScale();
    QImage image(points * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

QWidget *keyboardStopOf(QWidget *control)
{
    if (!control || !control->isVisible() || !control->isEnabled())
        return nullptr;
    if (auto *segments = qobject_cast<SegmentedControl *>(control)) {
        const int picked = segments->selectedSegmentIndex();
        return segments->count() > 0 ? segments->button(picked >= 0 ? picked : 0) : nullptr;
    }
    return control->focusPolicy() & Qt::TabFocus ? control : nullptr;
}

QList<QWidget *> settingsListStops(QWidget *page)
{
    // Row by row from the top, each row's own stop before its controls'.
    QList<SettingsRow *> rows;
    for (SettingsRow *row : page->findChildren<SettingsRow *>())
        if (row->isVisible())
            rows << row;
    const auto top = [page](const QWidget *row) { return row->mapTo(page, QPoint(0, 0)).y(); };
    std::stable_sort(rows.begin(), rows.end(), [&top](SettingsRow *a, SettingsRow *b) { return top(a) < top(b); });
    QList<QWidget *> stops;
    for (SettingsRow *row : std::as_const(rows)) {
        if (row->isKeyboardStop())
            stops << row;
        for (QWidget *control : row->controls())
            if (QWidget *stop = keyboardStopOf(control))
                stops << stop;
    }
    return stops;
}

// MARK: - SettingsRow

SettingsRow::SettingsRow(const QString &title, QWidget *parent) : QWidget(parent)
{
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(horizontalMargin, 6, horizontalMargin, 6);
    layout_->setSpacing(10);
    title_ = new QLabel(title, this);
    title_->setTextFormat(Qt::PlainText);
    value_ = new QLabel(this);
    value_->setTextFormat(Qt::PlainText);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value_->hide();
    layout_->addWidget(title_, 1);
    layout_->addWidget(value_);
    setMinimumHeight(rowHeight);
    setAccessibleName(title);
    // The row is ringed while the keyboard is on it or on one of its
    // controls: a switch or a stepper shows little of its own.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if ((old && (old == this || isAncestorOf(old))) || (now && (now == this || isAncestorOf(now))))
            update();
    });
}

bool SettingsRow::hasKeyboard() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

QString SettingsRow::title() const { return title_->text(); }

void SettingsRow::setTitle(const QString &title)
{
    title_->setText(title);
    setAccessibleName(title);
}

QString SettingsRow::valueText() const { return value_->text(); }

void SettingsRow::setValueText(const QString &text)
{
    value_->setText(text);
    value_->setVisible(!text.isEmpty());
    setAccessibleDescription(text);
}

void SettingsRow::addLeadingWidget(QWidget *widget)
{
    layout_->insertWidget(leading_.size(), widget);
    leading_ << widget;
}

void SettingsRow::addControl(QWidget *control)
{
    layout_->addWidget(control);
    controls_ << control;
    control->installEventFilter(this);
}

bool SettingsRow::eventFilter(QObject *watched, QEvent *event)
{
    // Up and Down go on through the list from every control, a stepper's
    // and a menu's too, which would change their values by them, and Home
    // and End to its ends (but in a text field): a writer walking the rows to read them changes
    // nothing. The value changes by Left and Right; a menu opens by Space or
    // Return.
    auto *control = qobject_cast<QWidget *>(watched);
    if (event->type() != QEvent::KeyPress || !control || !controls_.contains(control))
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() != Qt::NoModifier)
        return QWidget::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (isRowSwitch(control)) {
            // As the switch's knob goes: Left turns it off, Right on (Space
            // toggles it).
            auto *rowSwitch = static_cast<QCheckBox *>(control);
            if (rowSwitch->isChecked() != (key->key() == Qt::Key_Right))
                rowSwitch->click();
            return true;
        }
        if (auto *stepper = qobject_cast<QAbstractSpinBox *>(control)) {
            stepper->stepBy(key->key() == Qt::Key_Right ? 1 : -1);
            return true;
        }
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        // A field's own: to the ends of its text.
        if (qobject_cast<QLineEdit *>(control))
            break;
        [[fallthrough]];
    case Qt::Key_Up:
    case Qt::Key_Down:
        moveInList(control, *listMoveFor(key->key()));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto *menu = qobject_cast<QComboBox *>(control)) {
            menu->showPopup();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsRow::setAccessory(Accessory accessory)
{
    if (accessory_ == accessory)
        return;
    accessory_ = accessory;
    layout_->setContentsMargins(horizontalMargin, 6,
                                horizontalMargin + (accessory == Accessory::none ? 0 : accessoryWidth), 6);
    update();
}

void SettingsRow::setSelectable(bool selectable)
{
    selectable_ = selectable;
    setFocusPolicy(selectable || readable_ ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(selectable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SettingsRow::setReadable(bool readable)
{
    readable_ = readable;
    if (!selectable_)
        setFocusPolicy(readable ? Qt::StrongFocus : Qt::NoFocus);
}

bool SettingsRow::isKeyboardStop() const { return (selectable_ || readable_) && isEnabled(); }

void SettingsRow::applyColors(const SettingsColors &colors)
{
    colors_ = colors;
    setTextColor(title_, colors.text);
    setTextColor(value_, colors.valueText);
    update();
}

QSize SettingsRow::sizeHint() const
{
    QSize size = QWidget::sizeHint();
    size.setHeight(std::max(size.height(), rowHeight));
    return size;
}

void SettingsRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset and rounded, so the highlight stays inside the card's corners
    // and off the separators.
    if (selectable_ && (pressed_ || hovered_)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(pressed_ ? colors_.selectedBackground : faded(colors_.selectedBackground, 0.25));
        painter.drawRoundedRect(QRectF(rect()).adjusted(4, 3, -4, -3), 7, 7);
    }
    if (hasKeyboard()) {
        painter.setPen(QPen(colors_.tableTint, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
    }
    if (accessory_ == Accessory::none)
        return;
    const qreal x = width() - horizontalMargin - accessoryWidth / 2.0;
    const qreal y = height() / 2.0;
    QPainterPath mark;
    if (accessory_ == Accessory::checkmark) {
        mark.moveTo(x - 6, y);
        mark.lineTo(x - 2, y + 4.5);
        mark.lineTo(x + 6, y - 5);
        painter.setPen(QPen(colors_.tableTint, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    } else {
        mark.moveTo(x - 2, y - 6);
        mark.lineTo(x + 3, y);
        mark.lineTo(x - 2, y + 6);
        painter.setPen(QPen(colors_.valueText, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    painter.drawPath(mark);
}

void SettingsRow::mousePressEvent(QMouseEvent *event)
{
    if (!selectable_ || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    pressed_ = true;
    update();
}

void SettingsRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (!selectable_ || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const bool inside = rect().contains(event->position().toPoint());
    pressed_ = false;
    update();
    if (inside)
        emit activated();
}

void SettingsRow::keyPressEvent(QKeyEvent *event)
{
    // Up and Down go from row to row of a list, as in any list, the rows'
    // switches among them; Home and End to its first and last.
    if (const std::optional<ListMove> move = listMoveFor(event->key());
        move && event->modifiers() == Qt::NoModifier && isKeyboardStop() && moveInList(this, *move))
        return;
    if (selectable_
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        emit activated();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsRow::enterEvent(QEnterEvent *event)
{
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void SettingsRow::leaveEvent(QEvent *event)
{
    hovered_ = false;
    pressed_ = false;
    update();
    QWidget::leaveEvent(event);
}

// MARK: - SettingsSection

class SettingsSection::Card : public QWidget {
public:
    explicit Card(SettingsSection *section) : QWidget(section), section_(section) {}
    SettingsColors colors;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors.separator, 1));
        painter.setBrush(colors.cellBackground);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
        const QList<SettingsRow *> rows = section_->visibleRows();
        for (int i = 1; i < rows.size(); ++i) {
            const qreal y = rows[i]->geometry().top() + 0.5;
            painter.drawLine(QPointF(horizontalMargin, y), QPointF(width(), y));
        }
    }

private:
    SettingsSection *section_;
};

SettingsSection::SettingsSection(const QString &header, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    header_ = new QLabel(header.toUpper(), this);
    header_->setVisible(!header.isEmpty());
    header_->setContentsMargins(horizontalMargin, 0, horizontalMargin, 0);
    QFont small = header_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    header_->setFont(small);
    card_ = new Card(this);
    rowsLayout_ = new QVBoxLayout(card_);
    rowsLayout_->setContentsMargins(0, 1, 0, 1);
    rowsLayout_->setSpacing(0);
    footer_ = new QLabel(this);
    footer_->setWordWrap(true);
    footer_->setTextFormat(Qt::PlainText);
    footer_->setContentsMargins(horizontalMargin, 0, horizontalMargin, 0);
    footer_->setFont(small);
    footer_->hide();
    layout->addWidget(header_);
    layout->addWidget(card_);
    layout->addWidget(footer_);
}

SettingsRow *SettingsSection::addRow(SettingsRow *row)
{
    row->setParent(card_);
    rowsLayout_->addWidget(row);
    row->installEventFilter(this);
    rows_ << row;
    row->applyColors(card_->colors);
    return row;
}

QList<SettingsRow *> SettingsSection::visibleRows() const
{
    QList<SettingsRow *> rows;
    for (SettingsRow *row : rows_)
        if (!row->isHidden())
            rows << row;
    return rows;
}

QString SettingsSection::footerText() const { return footer_->text(); }

void SettingsSection::setFooterText(const QString &text)
{
    footer_->setText(text);
    footer_->setVisible(!text.isEmpty());
}

void SettingsSection::applyColors(const SettingsColors &colors)
{
    card_->colors = colors;
    setTextColor(header_, faded(colors.text, 0.6));
    setTextColor(footer_, faded(colors.text, 0.6));
    card_->update();
}

bool SettingsSection::eventFilter(QObject *watched, QEvent *event)
{
    // The separators follow rows that are shown, hidden or moved.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::Move) {
        card_->update();
        // A card whose rows are all hidden gives up its place.
        card_->setVisible(!visibleRows().isEmpty());
    }
    return QWidget::eventFilter(watched, event);
}

// MARK: - SegmentedControl

SegmentedControl::SegmentedControl(const QStringList &titles, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    group_ = new QButtonGroup(this);
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new QToolButton(this);
        button->setText(titles[i]);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setObjectName(i == 0                       ? QStringLiteral("first")
                                  : i == titles.size() - 1 ? QStringLiteral("last")
                                                           : QStringLiteral("middle"));
        group_->addButton(button, i);
        layout->addWidget(button);
        button->installEventFilter(this);
    }
    connect(group_, &QButtonGroup::idToggled, this, &SegmentedControl::makeThePickedSegmentTheTabStop);
    connect(group_, &QButtonGroup::idClicked, this, &SegmentedControl::valueChanged);
}

// As in a group of radio buttons, Tab and Shift+Tab stop on the picked
// segment alone, so that Left and Right go on from the choice in force:
// arriving backwards on the last segment, Right had nowhere to go.
void SegmentedControl::makeThePickedSegmentTheTabStop()
{
    const int picked = selectedSegmentIndex();
    for (QAbstractButton *segment : group_->buttons())
        segment->setFocusPolicy(picked < 0 || group_->id(segment) == picked ? Qt::StrongFocus : Qt::ClickFocus);
}

bool SegmentedControl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const int at = group_->id(qobject_cast<QAbstractButton *>(watched));
    if (at < 0 || key->modifiers() != Qt::NoModifier)
        return QWidget::eventFilter(watched, event);
    int to = -1;
    switch (key->key()) {
    case Qt::Key_Left:
        to = at - 1;
        break;
    case Qt::Key_Right:
        to = at + 1;
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        // These pick nothing; in a list they go on to another row.
        if (event->type() == QEvent::KeyPress)
            moveInList(keyboardStopOf(this), *listMoveFor(key->key()));
        return true;
    case Qt::Key_Space:
        // Presses the segment with the keyboard, as a click would.
        to = at;
        break;
    default:
        return QWidget::eventFilter(watched, event);
    }
    // The release of a key whose press picked: the button's own Space
    // would click it.
    if (event->type() == QEvent::KeyPress && to >= 0 && to < count())
        pickByKey(to);
    return true;
}

void SegmentedControl::pickByKey(int index)
{
    QAbstractButton *button = group_->button(index);
    if (!button->isChecked())
        button->click();
    button->setFocus(Qt::TabFocusReason);
}

int SegmentedControl::count() const { return static_cast<int>(group_->buttons().size()); }
QAbstractButton *SegmentedControl::button(int index) const { return group_->button(index); }
int SegmentedControl::selectedSegmentIndex() const { return group_->checkedId(); }

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    QAbstractButton *chosen = group_->button(index);
    group_->setExclusive(false);
    for (QAbstractButton *b : group_->buttons())
        b->setChecked(b == chosen);
    group_->setExclusive(true);
    makeThePickedSegmentTheTabStop();
}

void SegmentedControl::applyColors(const SettingsColors &colors)
{
    const QPalette p = colors.palette();
    const QString border = colorName(colors.separator.darker(colors.interfaceStyle == InterfaceStyle::dark ? 70 : 115));
    setStyleSheet(
        QStringLiteral("QToolButton { color: %1; background: %2; border: 1px solid %3; padding: 4px 12px; }"
                       "QToolButton:checked { color: white; background: %4; border-color: %4; }"
                       "QToolButton:focus { border: 2px solid %4; }"
                       "QToolButton:checked:focus { border: 2px solid %1; }"
                       "QToolButton#first { border-top-left-radius: 6px; border-bottom-left-radius: 6px; }"
                       "QToolButton#last { border-top-right-radius: 6px; border-bottom-right-radius: 6px; }"
                       "QToolButton#middle, QToolButton#last { border-left: none; }")
            .arg(colorName(colors.text), colorName(p.color(QPalette::Base)), border, colorName(colors.tableTint)));
}

// MARK: - NumberStepper

NumberStepper::NumberStepper(Formatter formatter, QWidget *parent)
    : QDoubleSpinBox(parent),
      formatter_(std::move(formatter))
{
    setKeyboardTracking(false);
    setAccelerated(true);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMinimumWidth(110);
}

void NumberStepper::configure(double step, double minimum, double maximum, int decimals)
{
    const QSignalBlocker blocker(this);
    setDecimals(decimals);
    setSingleStep(step);
    setRange(minimum, maximum);
}

void NumberStepper::showValue(double value)
{
    const QSignalBlocker blocker(this);
    setValue(value);
}

QString NumberStepper::textFromValue(double value) const
{
    return formatter_ ? formatter_(value) : QDoubleSpinBox::textFromValue(value);
}

double NumberStepper::valueFromText(const QString &text) const { return numberIn(text).value_or(value()); }

QValidator::State NumberStepper::validate(QString &text, int &) const
{
    // The formatted text carries a unit, so any text with a number in range
    // is acceptable; the rest is an edit in progress.
    const std::optional<double> v = numberIn(text);
    return v && *v >= minimum() && *v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}
