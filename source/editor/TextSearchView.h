#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class FocusRing;
class QToolButton;
class QPushButton;
class SearchOptionsButton;

// The search bar at the bottom of the editor window: the search field with
// the number of matches inside it, previous and next, the options button
// and a close button; in replace mode a second row with the replace field,
// Replace and Replace All. Its colours come from the editor theme when it
// is made (and again from updateAppearance); a hairline runs along its top.
//
// The view only shows; TextSearchController acts on its controls.
class TextSearchView : public QWidget {
    Q_OBJECT

public:
    explicit TextSearchView(QWidget *parent = nullptr);
    ~TextSearchView() override;

    QPushButton *replaceButton() const { return replaceButton_; }
    QPushButton *replaceAllButton() const { return replaceAllButton_; }
    QToolButton *previousResultButton() const { return previousResultButton_; }
    QToolButton *nextResultButton() const { return nextResultButton_; }
    QToolButton *closeButton() const { return closeButton_; }
    SearchOptionsButton *optionsButton() const { return optionsButton_; }
    QLineEdit *searchField() const { return searchField_; }
    QLineEdit *replaceField() const { return replaceField_; }
    // Inside the search field, at its right end.
    QLabel *matchesCountLabel() const { return matchesCountLabel_; }

    // Shows or hides the replace row.
    void setReplaceRowVisible(bool visible);
    bool isReplaceRowVisible() const;

    // Colours from the current editor theme.
    void updateAppearance();

    // The fields and buttons that take the keyboard now, in reading order.
    QList<QWidget *> keyboardStops() const;

signals:
    // The view is going; its fields still hold their texts.
    void aboutToBeDestroyed();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab and Shift+Tab go round the bar, never out of it.
    bool focusNextPrevChild(bool next) override;

private:
    void placeCounter();

    QPushButton *replaceButton_;
    QPushButton *replaceAllButton_;
    QToolButton *previousResultButton_;
    QToolButton *nextResultButton_;
    QToolButton *closeButton_;
    SearchOptionsButton *optionsButton_;
    QLineEdit *searchField_;
    QLineEdit *replaceField_;
    QLabel *matchesCountLabel_;
    QWidget *replaceRow_;
    QAction *searchIcon_;
    QAction *replaceIcon_;
    // Around the symbol buttons while they have the keyboard: they draw no
    // ring of their own that stands out.
    QList<FocusRing *> buttonRings_;
};
