#pragma once

#include "platform/TextDecoding.h"
#include "util/TextPieces.h"

#include <QObject>
#include <QString>

#include <optional>

class NoticeBar;
class QPushButton;
class QWidget;
class TextDocument;

// What the user is told, in the window of a document that opens, about its
// file before anything is saved to it: that it was read as something other
// than plain UTF-8, or with line ends other than LF, and what a save writes
// then; that it cannot be written, or that its folder takes no new files.
// A bar under the title for each, until the user closes it or another
// document opens; the text keeps the keyboard.
class OpenedFileNotice : public QObject {
    Q_OBJECT

public:
    explicit OpenedFileNotice(QWidget *host);

    // The host lays them out where they show.
    NoticeBar *encodingBar() const { return encodingBar_; }
    NoticeBar *readOnlyBar() const { return readOnlyBar_; }
    // "Save Elsewhere…" of the read-only bar.
    QPushButton *saveElsewhereButton() const { return saveElsewhere_; }

    // Shows what the document's last read found; none hides both bars.
    void show(const TextDocument *document);
    // The document was read again: the encoding bar shows again only when
    // the file is now read otherwise than before.
    void showAfterRevert(const TextDocument *document);
    // The text now belongs to a file that was written.
    void hideReadOnly();
    // The text changed: when it holds a character that the file's encoding
    // has not (only Windows Latin-1 lacks any), the encoding bar says,
    // before a save writes it, that the save writes UTF-8; once it holds
    // none again, what it said as the document opened.
    void showAfterTextChange(const TextDocument *document, const TextPieces &text);

    // The bars' words; an empty title when there is nothing to tell. The
    // encoding bar tells of the file's encoding and of line ends that a
    // save changes (CR LF) or that the text holds as characters.
    static QString encodingTitle(const TextReading &reading);
    static QString encodingMessage(const TextReading &reading, const QString &fileName);
    // The encoding bar's words for a text holding a character that the
    // file's encoding has not.
    static QString lackedCharacterTitle();
    static QString lackedCharacterMessage(TextEncoding encoding, const QString &fileName, char32_t character);
    static QString readOnlyTitle();
    static QString readOnlyMessage(const QString &fileName);
    // The read-only bar's words for a writable file whose folder takes no
    // new files: a side of a conflict is kept with the versions while they
    // are kept, else in a file in the folder given.
    static QString folderRefusingTitle();
    static QString folderRefusingMessage(const QString &fileName, const QString &folderName,
                                         const QString &keptTextsFolder, bool versionsKept);

private:
    void showEncoding(const TextReading &reading, const QString &fileName);
    // What the encoding bar says of the encoding alone.
    static QString encodingSentence(const TextReading &reading, const QString &fileName);
    // That sentence for a UTF-16 or UTF-32 file holding units that are not
    // text.
    static QString badUnitsSentence(const TextReading &reading, const QString &fileName);

    NoticeBar *encodingBar_;
    NoticeBar *readOnlyBar_;
    QPushButton *saveElsewhere_;
    TextReading shownReading_;
    // The character the encoding bar names as one the encoding has not.
    std::optional<char32_t> shownLackedCharacter_;
};
