#pragma once

// What a file made by chance holds, and what each road from the editor's
// text to bytes must write for it, known without the app's own decoding:
// the test makes the file, so it knows its encoding and every character;
// it reads the bytes into characters (and bytes that are none) itself, and
// finds them in the text the editor shows by the letters and digits among
// them, which every reading shows as they are. Between two such letters,
// whatever the editor shows stands for the characters of the file there
// (a paragraph separator shown as a line end, a stray byte as a private
// character): the test never needs to know how.
//
// An edit model follows the editor's text through typing, deleting,
// pasting, undo and redo, as stretches of the text as opened and inserted
// text. What a road writes must be, in one encoding throughout, the bytes
// of every untouched stretch as they were, in the file's own encoding and
// line ends (the same text in UTF-8 only where the file's encoding has no
// form for a character of it), the inserted text in that encoding, and
// only the line-end change the window announced. Where an edit cut among
// the file's characters, each is written whole or not at all: never part
// of a character's bytes, which would be bytes of none where the file had
// a character.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <random>

namespace TextRoads {

enum class Encoding { utf8, utf16LE, utf16BE, utf32LE, utf32BE, windows1252 };
QString nameOf(Encoding encoding);
// The encoding's byte-order mark; none for Windows-1252.
QByteArray markOf(Encoding encoding);

// A file the test writes, and what it knows of it from making it.
struct TestFile {
    // What it is made of, in a few words, for the reports.
    QString kind;
    QByteArray bytes;
    // None for bytes of no known text (random bytes, files of other kinds).
    std::optional<Encoding> encoding;
    // The byte-order mark it begins with, in that encoding.
    qsizetype markLength = 0;
    // A file of another kind (a picture, an archive): refused, or kept
    // byte for byte.
    bool binary = false;
    // Why the reading may refuse it (bytes no text holds); empty when a
    // refusal is a fault.
    QString mayBeRefusedFor;
};

TestFile randomFile(std::mt19937_64 &random);

// Some plain text to paste: letters, digits, spaces, line ends and a few
// characters that a text system may take for its own.
QString randomPastedText(std::mt19937_64 &random);

// One character of the file, or bytes of it that are none (a stray byte, a
// lone surrogate, a unit above U+10FFFF, a unit cut off at the end).
struct Atom {
    QByteArray bytes;
    std::optional<char32_t> character;
    enum class LineEnd { none, lineFeed, carriageReturnAlone, windowsCarriageReturn, windowsLineFeed };
    LineEnd lineEnd = LineEnd::none;
    // Bytes after the last whole unit of UTF-16 or UTF-32 (a file cut
    // off): written in the file's encoding, they go after the last unit,
    // where they shift no unit after them.
    bool cutOff = false;
};

// The bytes after the mark read in the encoding, each byte of them in one
// atom.
QList<Atom> atomsOf(QByteArrayView afterMark, Encoding encoding);

// A character every reading of a file shows as it is, and no reading shows
// for anything else: letters, digits and a little punctuation.
bool isPlain(char32_t character);

// Where each character of the file is in the editor's text: a plain one at
// its place, a run of others between the plain ones around it.
struct Group {
    qsizetype start = 0; // in the editor's text
    qsizetype end = 0;
    qsizetype firstAtom = 0;
    qsizetype atomCount = 0;
};
struct Alignment {
    QList<Group> groups;
    // Why the editor's text is not the file's; empty when it is.
    QString failure;
};
Alignment align(const QString &shown, const QList<Atom> &atoms);

// How a road writes the text: bytes in an encoding after a mark, or the
// text other programs are given (a copy to the clipboard).
struct Form {
    enum class Kind { bytes, text };
    Kind kind = Kind::bytes;
    // For bytes: the file's own atoms' bytes (ownBytes), or the text in
    // this encoding.
    bool ownBytes = true;
    Encoding encoding = Encoding::utf8;
    QByteArray mark;
    // The line end a new line gets (the file's own: LF, CR or CR LF), and
    // whether the file's CR LF line ends, its LF alone and its carriage
    // returns alone become that line end (as announced).
    QByteArray newLineEnd = "\n";
    bool windowsLineEndsChange = false;
    bool loneLineFeedsChange = false;
    bool loneCarriageReturnsChange = false;
    QString describe() const;
};

// Bytes with holes: what a road may write.
class Pattern {
public:
    void literal(const QByteArray &bytes);
    // Any bytes: what stands in the place of a character the writer cut
    // into or typed into.
    void anything();
    // One U+FFFD (in UTF-8): what other programs are given for a byte of
    // the file that is no text, or a unit of it (the bytes cut off at its
    // end are one).
    void replacement();
    // One of two: a character, or what stands for it.
    void either(const QByteArray &one, const QByteArray &other);
    // Some of the atoms, in order, each whole (one of its forms) or not at
    // all: what is left of characters of the file an edit cut among,
    // where no character is written in part.
    void wholeAtoms(const QList<QList<QByteArray>> &forms);
    // The bytes the pattern matches, each way; none when it matches any.
    std::optional<QList<QByteArray>> alternatives() const;
    bool matches(QByteArrayView bytes) const;
    // How far into the bytes the pattern matches at best, and where in
    // the pattern that is.
    struct Reach {
        qsizetype position = 0;
        qsizetype token = 0;
        qsizetype inToken = 0;
    };
    Reach reach(QByteArrayView bytes) const;
    QString describe(qsizetype limit = 600) const;
    // What the pattern expects from the reach on.
    QString describeFrom(const Reach &reach, qsizetype limit = 160) const;

private:
    struct Token {
        enum class Kind { literal, anything, replacement, either, wholeAtoms };
        Kind kind;
        QByteArray bytes;
        QByteArray other;
        QList<QList<QByteArray>> atoms;
    };
    bool matchFrom(QByteArrayView bytes, Reach &furthest) const;
    QList<Token> tokens_;
};

// A stretch of the editor's text: of the text as opened (from, to), or
// inserted (shown as the editor shows it, truth the text it stands for
// when the test knows it: what it typed or pasted).
struct Segment {
    qsizetype from = -1;
    qsizetype to = -1;
    QString shown;
    std::optional<QString> truth;
    // A copy of the text as opened pasted in: a paragraph separator in it
    // is a line end of the editor's, which the paste may keep as one.
    bool pasted = false;

    bool isOpened() const { return from >= 0; }
    static Segment opened(qsizetype from, qsizetype to, bool pasted = false)
    {
        return Segment{from, to, {}, {}, pasted};
    }
    static Segment inserted(const QString &shown, std::optional<QString> truth)
    {
        return Segment{-1, -1, shown, std::move(truth), false};
    }
};

// The editor's text as stretches of the text as opened and inserted text,
// followed through each action and through undo and redo.
class EditModel {
public:
    explicit EditModel(const QString &opened);

    const QString &opened() const { return opened_; }
    QString shown() const { return shownOf(segments_); }
    const QList<Segment> &segments() const { return segments_; }
    // Whether the text is the text as opened.
    bool isAsOpened() const;
    // The stretches between the two places of the text.
    QList<Segment> slice(qsizetype from, qsizetype to) const;

    // The editor's text became `now` by an action that replaced the text
    // between the places with the segments (or with text the test knows as
    // `truth` when pasted); when the editor did something else, what
    // changed is found by comparing the texts.
    struct Intended {
        qsizetype from = 0;
        qsizetype to = 0;
        std::optional<QList<Segment>> segments;
        std::optional<QString> pastedTruth;
    };
    void follow(const QString &now, const std::optional<Intended> &intended);
    // Undo or redo: the text went back or forward to one it was before.
    void undo(const QString &now);
    void redo(const QString &now);

    // What each road must write: the bytes in the form, or the text.
    Pattern expected(const QList<Atom> &atoms, const Alignment &alignment, const Form &form, bool &possible) const;
    QString describe() const;

private:
    QString shownOf(const QList<Segment> &segments) const;
    void replace(qsizetype from, qsizetype to, const QList<Segment> &inserted);
    void push();
    void normalize();

    QString opened_;
    QList<Segment> segments_;
    QList<QList<Segment>> history_;
    qsizetype current_ = 0;
};

// The bytes, printable ASCII as it is and the rest as \xHH, cut after limit.
QString describeBytes(QByteArrayView bytes, qsizetype limit = 400);

} // namespace TextRoads
