#pragma once

#include "Extensions/TextRange.h"

#include <QPlainTextEdit>
#include <QString>

#include <optional>

// The editor's text view. For now a plain text view in the editor font;
// the Markdown text system replaces it.
class TextView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TextView(QWidget *parent = nullptr);

    // The text as it is saved: lines end in LF, every character kept.
    QString text() const;
    void setText(const QString &text);

    // The characters laid out in the visible part of the view.
    TextRange documentVisibleRange() const;
    // Scrolls so that the character before the location (the last one shown
    // when the location was recorded) is in view.
    void scrollToLocation(qsizetype location);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyScroll();

    // A scroll asked for before the view was shown.
    std::optional<qsizetype> pendingScroll_;
};
