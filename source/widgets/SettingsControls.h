#pragma once

#include "settings/SettingsColors.h"

#include <QDoubleSpinBox>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// A clear image of the size in points at the screen's scale, to paint
// icons and swatches into.
QImage transparentImage(const QSize &points);

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The keyboard in a page of settings lists. Up and Down go from stop to
// stop of the lists as the page reads, row by row, from every stop: a row
// that can be chosen or read, and each control of a row (a switch, a
// stepper, a menu, a field, a button, the picked segment of a switch of
// segments); Home and End go to the first and the last stop (but in a text
// field, where they go to the ends of its text). They never change a value,
// so a writer can walk the rows to read them: Left turns a switch off and
// Right on (Space toggles it), and they pick a segment and step a stepper
// or a slider; Space and Return open a menu.
// Where a row's control takes the keyboard; none when it cannot now.
QWidget *keyboardStopOf(QWidget *control);
// The stops of the page's lists, in reading order.
QList<QWidget *> settingsListStops(QWidget *page);

// One row of a settings list: leading images, a title, the value it shows,
// the controls that change it and an accessory (a checkmark for the chosen
// entry of a list, a chevron for a row that opens another page). A
// selectable row takes the keyboard focus and reports clicks, Return and
// Space as activated(). By the keyboard, Up, Down, Home and End go through
// the page's lists (settingsListStops); Left and Right change the value of
// the row's control.
class SettingsRow : public QWidget {
    Q_OBJECT

public:
    enum class Accessory { none, checkmark, disclosureIndicator };

    explicit SettingsRow(const QString &title = {}, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    QLabel *titleLabel() const { return title_; }
    // The value at the right, painted in the value colour; empty hides it.
    QString valueText() const;
    void setValueText(const QString &text);
    QLabel *valueLabel() const { return value_; }

    void addLeadingWidget(QWidget *widget);
    // A control at the right of the row, before the accessory.
    void addControl(QWidget *control);
    QList<QWidget *> controls() const { return controls_; }
    QList<QWidget *> leadingWidgets() const { return leading_; }

    Accessory accessory() const { return accessory_; }
    void setAccessory(Accessory accessory);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable);
    // A row with nothing to choose that the keyboard stops on all the same,
    // so that its value is read, and found, like the other rows'.
    bool isReadable() const { return readable_; }
    void setReadable(bool readable);
    // A stop of the page's lists: selectable or readable, and enabled.
    bool isKeyboardStop() const;
    // The keyboard is on the row or on one of its controls: it is ringed.
    bool hasKeyboard() const;

    const SettingsColors &colors() const { return colors_; }
    // Paints the row and the labels directly in it; the page styles the
    // controls (SettingsAppearanceViewController::updateCellAppearance).
    void applyColors(const SettingsColors &colors);

    QSize sizeHint() const override;

signals:
    void activated();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QHBoxLayout *layout_;
    QLabel *title_;
    QLabel *value_;
    QList<QWidget *> leading_;
    QList<QWidget *> controls_;
    Accessory accessory_ = Accessory::none;
    bool selectable_ = false;
    bool readable_ = false;
    bool pressed_ = false;
    bool hovered_ = false;
    SettingsColors colors_;
};

// A group of rows on a rounded card, with a header above and a footer below
// (each hidden while empty).
class SettingsSection : public QWidget {
    Q_OBJECT

public:
    explicit SettingsSection(const QString &header = {}, QWidget *parent = nullptr);

    SettingsRow *addRow(SettingsRow *row);
    SettingsRow *addRow(const QString &title) { return addRow(new SettingsRow(title)); }
    QList<SettingsRow *> rows() const { return rows_; }
    // The rows not hidden.
    QList<SettingsRow *> visibleRows() const;

    QString footerText() const;
    void setFooterText(const QString &text);
    QLabel *footerLabel() const { return footer_; }

    void applyColors(const SettingsColors &colors);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Card;

    QLabel *header_;
    QLabel *footer_;
    Card *card_;
    QVBoxLayout *rowsLayout_;
    QList<SettingsRow *> rows_;
};

// A row of segments of which at most one is selected; valueChanged reports
// the user's picks only. By the keyboard it is a switch: on a segment,
// Left picks the one before it, Right the one after it, and Space (or
// Return) picks it, as a click does, and leaves it picked when it is
// already; the keyboard goes with the pick. Up, Down, Home and End pick
// nothing: in a settings list they go on to another row.
class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    explicit SegmentedControl(const QStringList &titles, QWidget *parent = nullptr);

    int count() const;
    QAbstractButton *button(int index) const;
    // -1 when no segment is selected.
    int selectedSegmentIndex() const;
    // Selects without reporting; an index outside the segments selects none.
    void setSelectedSegmentIndex(int index);

    void applyColors(const SettingsColors &colors);

signals:
    void valueChanged(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pickByKey(int index);
    void makeThePickedSegmentTheTabStop();

    QButtonGroup *group_;
};

// A stepper as a spin box: its text is the value in the page's format
// ("16pt", "4 spaces"), the arrows and keys step it, and it keeps the value
// within its limits. Typing reports once the edit ends.
class NumberStepper : public QDoubleSpinBox {
    Q_OBJECT

public:
    using Formatter = std::function<QString(double value)>;

    explicit NumberStepper(Formatter formatter, QWidget *parent = nullptr);

    // Step, limits and decimals, in the order a stepper is set up; reports
    // nothing.
    void configure(double step, double minimum, double maximum, int decimals = 0);
    // Shows the value (kept within the limits) without reporting it.
    void showValue(double value);

protected:
    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;
    QValidator::State validate(QString &text, int &position) const override;

private:
    Formatter formatter_;
};
