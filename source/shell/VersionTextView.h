#pragma once

#include "textview/HeldCharacters.h"

#include <QPlainTextEdit>
#include <QString>

#include <memory>

class QMimeData;

// The text view of an earlier version's preview. A version whose text holds
// bytes of its file (stray bytes, carriage returns alone, units that are no
// text) keeps them through a copy and paste inside it and gives other
// programs what they spell; text pasted from elsewhere has its characters
// that look like those standing for bytes held as their bytes, as the
// editor holds them, so that none is written as a byte. In a version that
// holds no bytes, the text document's frame marks pasted in are U+FFFD, as
// in the editor, never line breaks.
class VersionTextView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit VersionTextView(QWidget *parent = nullptr);

    // Names the version's text among all while it holds bytes (its
    // document's heldBytesOrigin); empty when it holds none. With badUnits,
    // among them are units of UTF-16 or UTF-32 that are not text. The
    // characters standing for the bytes of one character, or of one such
    // unit, are one character to the keys and the mouse, as in the editor
    // (HeldCharacters).
    void setHeldBytesOrigin(const QString &origin, bool badUnits = false);

protected:
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool holdsBytes() const { return !heldBytesOrigin_.isEmpty(); }
    // A key that would delete part of a held character selects all of
    // it, which the key then deletes.
    void selectWholeDeletion(QKeyEvent *event);

    QString heldBytesOrigin_;
    bool heldBadUnits_ = false;
    std::unique_ptr<HeldCharacters::CursorKeeper> heldCursor_;
};
