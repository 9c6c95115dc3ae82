#pragma once

#include "editor/EditorPopup.h"

class QLabel;
class QPushButton;

// The question before Replace All, over the bar's Replace All button: what
// is about to be replaced by what (or deleted), and the one control that
// does it. Escape or a click elsewhere closes it and nothing changes; the
// keyboard starts on the control, so Return or Space confirms.
class ReplaceAllPopover : public EditorPopup {
    Q_OBJECT

public:
    ReplaceAllPopover(const QString &searchString, const QString &replacement, QWidget *parent = nullptr);

    QLabel *questionLabel() const { return question_; }
    QPushButton *confirmButton() const { return confirm_; }

    void themeDidChange() override;

signals:
    void confirmed();

protected:
    void showEvent(QShowEvent *event) override;
    // Return is the answer wherever the keyboard is in it.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *question_ = nullptr;
    QPushButton *confirm_ = nullptr;
};
