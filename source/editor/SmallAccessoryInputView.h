#pragma once

#include <QList>
#include <QWidget>

class AccessoryButton;

// The symbol bar: a row of keys along the editor's text for the characters
// and Markdown marks a keyboard makes hard to reach, with undo and redo and
// the keys that open the shortcuts grid and the statistics. The user shows
// and hides it.
class SmallAccessoryInputView : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 36;

    explicit SmallAccessoryInputView(QWidget *parent = nullptr);

    AccessoryButton *commandButton() const { return commandButton_; }
    AccessoryButton *gaugeButton() const { return gaugeButton_; }
    AccessoryButton *undoButton() const { return undoButton_; }
    AccessoryButton *redoButton() const { return redoButton_; }
    AccessoryButton *closeButton() const { return closeButton_; }
    // The symbol keys, in order.
    const QList<AccessoryButton *> &symbolButtons() const { return symbolButtons_; }
    AccessoryButton *buttonWithTag(int tag) const;

    void themeDidChange();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AccessoryButton *commandButton_;
    AccessoryButton *gaugeButton_;
    AccessoryButton *undoButton_;
    AccessoryButton *redoButton_;
    AccessoryButton *closeButton_;
    QList<AccessoryButton *> symbolButtons_;
    QWidget *symbols_;
    // Shows the symbol keys that fit whole in the row, in order, and hides
    // the rest (and a separator with nothing after it).
    void fitSymbols();
};
