#include "util/TextPieces.h"

#include <algorithm>

TextPieces::TextPieces(const QString &text) : size_(text.size())
{
    if (!text.isEmpty())
        pieces_.append(text);
}

TextPieces TextPieces::inPieces(QStringView text)
{
    TextPieces pieces;
    pieces.append(text);
    return pieces;
}

// The text cut into pieces of the usual size, the last one taking what is
// left when that is short; none for an empty text.
static QList<QString> cutIntoPieces(QStringView text)
{
    QList<QString> pieces;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype left = text.size() - at;
        const qsizetype length = left < 2 * TextPieces::pieceSize ? left : TextPieces::pieceSize;
        pieces.append(text.sliced(at, length).toString());
        at += length;
    }
    return pieces;
}

void TextPieces::append(QStringView text)
{
    pieces_ += cutIntoPieces(text);
    size_ += text.size();
}

void TextPieces::clear()
{
    pieces_.clear();
    size_ = 0;
}

void TextPieces::replace(qsizetype from, qsizetype removed, QStringView added)
{
    from = std::clamp<qsizetype>(from, 0, size_);
    removed = std::clamp<qsizetype>(removed, 0, size_ - from);
    if (pieces_.isEmpty()) {
        append(added);
        return;
    }
    // The piece the edit begins in: at a piece's end, that piece (typing at
    // the end of a text goes into its last piece).
    qsizetype first = 0;
    qsizetype firstStart = 0;
    while (first + 1 < pieces_.size() && firstStart + pieces_[first].size() < from + (removed > 0 ? 1 : 0)) {
        firstStart += pieces_[first].size();
        ++first;
    }
    const qsizetype end = from + removed;
    qsizetype last = first;
    qsizetype lastStart = firstStart;
    while (last + 1 < pieces_.size() && lastStart + pieces_[last].size() < end) {
        lastStart += pieces_[last].size();
        ++last;
    }
    size_ += added.size() - removed;
    if (first == last) {
        // The common case: in place, copying the piece only when a worker
        // holds it too.
        QString &piece = pieces_[first];
        piece.replace(from - firstStart, removed, added.data(), added.size());
        if (piece.size() <= 2 * pieceSize && (!piece.isEmpty() || pieces_.size() == 1)) {
            if (piece.isEmpty())
                pieces_.clear();
            return;
        }
    } else {
        const QStringView kept = QStringView(pieces_[last]).sliced(end - lastStart);
        QString joined;
        joined.reserve(from - firstStart + added.size() + kept.size());
        joined.append(QStringView(pieces_[first]).first(from - firstStart)).append(added).append(kept);
        pieces_[first] = std::move(joined);
        pieces_.remove(first + 1, last - first);
    }
    // The edited piece cut again into pieces of the usual size, or gone when empty.
    const QList<QString> cut = cutIntoPieces(pieces_.takeAt(first));
    pieces_ = pieces_.first(first) + cut + pieces_.sliced(first);
}

QString TextPieces::joined() const
{
    if (pieces_.size() == 1)
        return pieces_.first();
    QString text;
    joinInto(text);
    return text;
}

void TextPieces::joinInto(QString &text) const
{
    text.resize(0);
    // Room to grow by a piece: the next text joined here, a few keys
    // longer, fits too.
    if (text.capacity() < size_)
        text.reserve(size_ + pieceSize);
    for (const QString &piece : pieces_)
        text += piece;
}

bool TextPieces::contains(QChar character) const
{
    return std::any_of(pieces_.cbegin(), pieces_.cend(),
                       [character](const QString &piece) { return piece.contains(character); });
}

bool operator==(const TextPieces &pieces, const QString &text)
{
    if (pieces.size() != text.size())
        return false;
    qsizetype at = 0;
    for (const QString &piece : pieces.pieces()) {
        if (QStringView(text).sliced(at, piece.size()) != piece)
            return false;
        at += piece.size();
    }
    return true;
}
