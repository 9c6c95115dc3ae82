#pragma once

#include <QPlainTextEdit>
#include <QString>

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
    // among them are units of UTF-16 or UTF-32 that are not text.
    void setHeldBytesOrigin(const QString &origin, bool badUnits = false)
    {
        heldBytesOrigin_ = origin;
        heldBadUnits_ = badUnits && !origin.isEmpty();
    }

protected:
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    QString heldBytesOrigin_;
    bool heldBadUnits_ = false;
};
