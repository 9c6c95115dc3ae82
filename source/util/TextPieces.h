#pragma once

#include <QList>
#include <QString>

// A long text held as pieces of a few tens of thousands of characters,
// each shared between copies of the whole: a copy takes a list of
// pointers, and an edit copies only the pieces it touches. A worker holds
// the text as it was while the GUI thread goes on editing its own, and
// neither copies the megabytes of a long text at a keystroke; the worker
// joins its copy into one string when it needs one.
class TextPieces {
public:
    TextPieces() = default;
    // The text as one piece, shared: a text lent as it is.
    TextPieces(const QString &text); // NOLINT(google-explicit-constructor)
    // The text cut into pieces, copied: a text to be edited.
    static TextPieces inPieces(QStringView text);

    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    // Replaces `removed` characters at `from` (both within the text) with `added`.
    void replace(qsizetype from, qsizetype removed, QStringView added);
    void clear();
    // The whole text as one string: a copy of its characters, but for a
    // text of one piece, which it shares.
    QString joined() const;
    // The same into `text`, in the memory it has when that is enough.
    void joinInto(QString &text) const;
    bool contains(QChar character) const;
    const QList<QString> &pieces() const { return pieces_; }

    // A piece grows to twice this before it is cut in two.
    static constexpr qsizetype pieceSize = 1 << 16;

private:
    void append(QStringView text);

    QList<QString> pieces_;
    qsizetype size_ = 0;
};

bool operator==(const TextPieces &pieces, const QString &text);
