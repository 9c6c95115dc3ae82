/*
 * Keeps two bars in step with a document: one for how its bytes were read, one for whether its
 * file or folder can be written. show() sets both as a document opens; showAfterRevert() and
 * showAfterTextChange() then touch the encoding bar alone. They compare with the reading and the
 * lacked character shown last, so a bar the user closed does not return without news. The static
 * functions build the words from a TextReading: the title names the first finding that applies,
 * and the message joins a sentence for each of several findings.
 */
#include "documents/OpenedFileNotice.h"

#include "documents/TextDocument.h"
#include "platform/AppDataProblems.h"
#include "platform/FileVersions.h"
#include "widgets/NoticeBar.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace {

// The names are put into translated sentences as they are, without tr(). The empty string at the
// end is for a value outside the listed encodings.
QString encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::utf16LittleEndian:
        return QStringLiteral("UTF-16 (little-endian)");
    case TextEncoding::utf16BigEndian:
        return QStringLiteral("UTF-16 (big-endian)");
    case TextEncoding::utf32LittleEndian:
        return QStringLiteral("UTF-32 (little-endian)");
    case TextEncoding::utf32BigEndian:
        return QStringLiteral("UTF-32 (big-endian)");
    case TextEncoding::windowsLatin1:
        return QStringLiteral("Windows Latin-1");
    }
    return QString();
}

} // namespace

OpenedFileNotice::OpenedFileNotice(QWidget *host)
    : QObject(host),
      encodingBar_(new NoticeBar(host)),
      readOnlyBar_(new NoticeBar(host))
{
    encodingBar_->setObjectName(QStringLiteral("encodingBar"));
    readOnlyBar_->setObjectName(QStringLiteral("readOnlyBar"));
    // The button is made here but its click is left unconnected: whoever needs it connects through
    // saveElsewhereButton().
    saveElsewhere_ = readOnlyBar_->addButton(tr("Save Elsewhere…"));
    saveElsewhere_->setObjectName(QStringLiteral("saveElsewhereButton"));
    encodingBar_->hide();
    readOnlyBar_->hide();
}

void OpenedFileNotice::show(const TextDocument *document)
{
    if (!document) {
        // Back to the default reading, so that a later showAfterRevert() does not compare with a
        // document no longer shown.
        shownReading_ = TextReading{};
        encodingBar_->hide();
        readOnlyBar_->hide();
        return;
    }
    const QString fileName = document->fileURL().fileName();
    showEncoding(document->reading(), fileName);
    // One bar serves both problems, and the read-only file comes first: a folder that refuses new
    // files is told of just for a file that can be written. The button belongs to the bar, so it
    // is offered with either text.
    if (document->isFileReadOnly()) {
        readOnlyBar_->setNotice(readOnlyTitle(), readOnlyMessage(fileName));
        // Shown without taking the keyboard: typing goes on in the text.
        readOnlyBar_->show();
    } else if (document->isFolderRefusingNewFiles()) {
        // The message names the folder by its last part alone: for “/home/texts/notes/a.txt” that
        // is “notes”.
        const QFileInfo file(document->fileURL().toLocalFile());
        // Versions the app keeps and knows of no failure to write.
        const bool versionsKept = FileVersions::keepsVersions()
            && !AppDataProblems::shared().problems().count(AppDataProblems::Kind::versions);
        readOnlyBar_->setNotice(
            folderRefusingTitle(),
            folderRefusingMessage(fileName, file.dir().dirName(), document->folderForKeptTexts(), versionsKept));
        readOnlyBar_->show();
    } else {
        // The bar may still be up from the document shown before.
        readOnlyBar_->hide();
    }
}

void OpenedFileNotice::showAfterRevert(const TextDocument *document)
{
    // An equal reading leaves the bar as it is, closed or not. The read-only bar is not looked at
    // again here.
    if (document && document->reading() != shownReading_)
        showEncoding(document->reading(), document->fileURL().fileName());
}

void OpenedFileNotice::hideReadOnly() { readOnlyBar_->hide(); }

void OpenedFileNotice::showAfterTextChange(const TextDocument *document, const TextPieces &text)
{
    // The other encodings are Unicode ones, which can hold whatever is typed, so their texts are
    // not searched.
    if (!document || document->reading().encoding != TextEncoding::windowsLatin1)
        return;
    std::optional<char32_t> lacked;
    // Stops at the first piece with such a character, so the bar names the first one found in the
    // text. A text without any is searched to its end at each call.
    for (const QString &piece : text.pieces())
        if ((lacked = TextDecoding::characterTheEncodingLacks(piece, document->reading())))
            break;
    // Covers both “none, as before” and “the same character as before”. Without it each keystroke
    // would set the notice again and bring back a bar the user had closed. If “Я” is typed before
    // a “Ж” already named, the first found differs and the bar is updated.
    if (lacked == shownLackedCharacter_)
        return;
    const QString fileName = document->fileURL().fileName();
    if (!lacked) {
        // The last such character is gone. showEncoding() also clears the remembered one, so the
        // next call that finds none returns early.
        showEncoding(document->reading(), fileName);
        return;
    }
    shownLackedCharacter_ = lacked;
    encodingBar_->setNotice(lackedCharacterTitle(),
                            lackedCharacterMessage(document->reading().encoding, fileName, *lacked));
    encodingBar_->show();
}

QString OpenedFileNotice::lackedCharacterTitle() { return tr("Saving writes UTF-8!"); }

// The code point is written in at least four hexadecimal digits, in capitals: 0x416 gives
// “U+0416”, and 0x1F600 keeps its five digits as “U+1F600”. The character itself goes through
// fromUcs4(), since one above U+FFFF takes two QChars.
QString OpenedFileNotice::lackedCharacterMessage(TextEncoding encoding, const QString &fileName, char32_t character)
{
    return tr("“%1” was read as %2, which has no “%3” (U+%4) that the text now holds. Saving writes the whole file in "
              "UTF-8 from now on, which programs that expect %2 may not read.")
        .arg(fileName, encodingName(encoding), QString::fromUcs4(&character, 1),
             QStringLiteral("%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper());
}

// The common way to the encoding bar's usual words, from opening, from a revert and from a text
// that lost its last lacked character. The reading is stored even when the bar stays hidden, as
// the next revert compares with it.
void OpenedFileNotice::showEncoding(const TextReading &reading, const QString &fileName)
{
    shownReading_ = reading;
    shownLackedCharacter_.reset();
    // The title alone decides whether the bar shows. A finding added to encodingMessage() but
    // without a title here would go unseen in a file that has nothing else to tell.
    if (encodingTitle(reading).isEmpty()) {
        encodingBar_->hide();
        return;
    }
    encodingBar_->setNotice(encodingTitle(reading), encodingMessage(reading, fileName));
    encodingBar_->show();
}

// The first match wins, so the order ranks the findings. Plain UTF-8 with two windowsLineEnds and
// one held noncharacter is titled “Mixed line ends!”, while the message tells of both.
QString OpenedFileNotice::encodingTitle(const TextReading &reading)
{
    if (reading.isPlainUTF8()) {
        // Lines ending in CR alone or LF, some in CR LF, are no Windows
        // file, nor is one with some lines ending in LF alone.
        if (reading.windowsLineEnds > 0 || reading.loneLineFeeds > 0)
            return tr("Mixed line ends!");
        // No lone line feeds are left at this point, so CR LF is not mixed with LF alone. A file
        // with all its lines ending in CR alone and no other finding gets no title, and
        // encodingMessage() has no sentence for it either.
        if (reading.lineEnd == TextReading::LineEnd::carriageReturnLineFeed)
            return tr("Windows line ends!");
        if (reading.carriageReturnsAsLineFeeds > 0 || reading.heldCarriageReturns > 0)
            return tr("Lone carriage returns!");
        if (reading.heldNoncharacters > 0)
            return tr("Noncharacters!");
        if (reading.heldParagraphSeparators > 0)
            return tr("Paragraph separators!");
        return QString();
    }
    // From here on the file is not plain UTF-8. Damage is named before the encoding itself, and
    // the stronger “Not UTF-8!” has to be tested before “Not all UTF-8!”, which asks for stray
    // bytes alone.
    if (reading.holdsBadUnits())
        return isUTF32(reading.encoding) ? tr("Not all UTF-32!") : tr("Not all UTF-16!");
    if (reading.strayBytes > 0 && reading.isMostlyNotUTF8())
        return tr("Not UTF-8!");
    if (reading.strayBytes > 0)
        return tr("Not all UTF-8!");
    // UTF-8 without stray bytes that still is not plain: the byte-order mark is what sets it
    // apart.
    if (reading.encoding == TextEncoding::utf8)
        return tr("Byte-order mark!");
    return tr("Read as %1!").arg(encodingName(reading.encoding));
}

// Collects sentences in a fixed order: encoding, line ends, then characters held as boxes. Plain
// UTF-8 “a.txt” with three windowsLineEnds has no encoding sentence, so the text starts “a.txt” in
// quotes “ends its lines with LF, and 3 with CR LF”. For a UTF-16 file the same sentence comes
// second and starts with “It”.
QString OpenedFileNotice::encodingMessage(const TextReading &reading, const QString &fileName)
{
    const QString encoding = encodingSentence(reading, fileName);
    // After the encoding's sentence the file is "it".
    const QString subject = encoding.isEmpty() ? QStringLiteral("“%1”").arg(fileName) : tr("It");
    QStringList sentences{encoding};
    const bool carriageReturnLines = reading.lineEnd == TextReading::LineEnd::carriageReturn;
    const bool windowsLines = reading.lineEnd == TextReading::LineEnd::carriageReturnLineFeed;
    // At most one sentence of this chain is added. The cases for CR files must come before those
    // that test windowsLineEnds alone, or such a file would be said to end its lines with LF. One
    // and several are separate texts because the wording changes, not just the number.
    if (carriageReturnLines && reading.windowsLineEnds == 1)
        sentences << tr("%1 ends its lines with a carriage return (CR) alone, and one with CR LF, as Windows does. "
                        "Saving writes CR there: the first save after you edit changes that line end.")
                         .arg(subject);
    else if (carriageReturnLines && reading.windowsLineEnds > 1)
        sentences << tr("%1 ends its lines with a carriage return (CR) alone, and %2 with CR LF, as Windows does. "
                        "Saving writes CR there: the first save after you edit changes those %2 line ends.")
                         .arg(subject)
                         .arg(reading.windowsLineEnds);
    else if (reading.windowsLineEnds == 1)
        sentences << tr("%1 ends its lines with LF, and one with CR LF, as Windows does. Saving writes LF there: the "
                        "first save after you edit changes that line end.")
                         .arg(subject);
    else if (reading.windowsLineEnds > 1)
        sentences << tr("%1 ends its lines with LF, and %2 with CR LF, as Windows does. Saving writes LF there: the "
                        "first save after you edit changes those %2 line ends.")
                         .arg(subject)
                         .arg(reading.windowsLineEnds);
    else if (windowsLines && reading.loneLineFeeds == 1)
        sentences << tr("%1 ends its lines with CR LF, as Windows does, and one with LF alone. Saving keeps CR LF "
                        "and writes it there too: the first save after you edit changes that line end.")
                         .arg(subject);
    else if (windowsLines && reading.loneLineFeeds > 1)
        sentences << tr("%1 ends its lines with CR LF, as Windows does, and %2 with LF alone. Saving keeps CR LF "
                        "and writes it there too: the first save after you edit changes those %2 line ends.")
                         .arg(subject)
                         .arg(reading.loneLineFeeds);
    else if (windowsLines)
        sentences << tr("%1 ends its lines with CR LF, as Windows does. Saving keeps them, and ends each line you "
                        "add with CR LF too.")
                         .arg(subject);
    // Outside the chain above, so it can follow one of its sentences. What a save writes depends
    // on the file's main line end: CR LF if that is the one kept, else LF.
    if (reading.carriageReturnsAsLineFeeds > 0)
        sentences << tr("%1 ends %2 lines with a carriage return (CR) alone. Saving writes %3 there: the first save "
                        "after you edit changes them.")
                         .arg(subject)
                         .arg(reading.carriageReturnsAsLineFeeds)
                         .arg(windowsLines ? QStringLiteral("CR LF") : QStringLiteral("LF"));
    if (reading.heldCarriageReturns == 1)
        sentences << tr("%1 holds one carriage return (CR) that ends no line, shown as a box. Saving puts it back as "
                        "it was.")
                         .arg(subject);
    else if (reading.heldCarriageReturns > 1)
        sentences << tr("%1 holds %2 carriage returns (CR) that end no line, each shown as a box. Saving puts them "
                        "back as they were.")
                         .arg(subject)
                         .arg(reading.heldCarriageReturns);
    // Boxes of its UTF-8 bytes, which a save in UTF-16 or UTF-32 does not
    // write.
    const QString heldCharacterShown =
        reading.encoding != TextEncoding::utf8 ? tr("three boxes") : tr("the boxes of its three bytes");
    // "%1" the file, then the count ("%2", for more than one) and how each
    // is shown.
    const auto heldCharacters = [&](qsizetype count, const QString &one, const QString &several) {
        // A count of zero adds nothing. The two texts number their places differently: for one, %2
        // is how it is shown; for several, %2 is the count and %3 how they are shown. A new pair
        // of texts must keep to that.
        if (count == 1)
            sentences << one.arg(subject, heldCharacterShown);
        else if (count > 1)
            sentences << several.arg(subject).arg(count).arg(heldCharacterShown);
    };
    heldCharacters(reading.heldPrivateCharacters,
                   tr("%1 holds one character of the private use area, shown as %2. Saving puts it back as it was."),
                   tr("%1 holds %2 characters of the private use area, each shown as %3. Saving puts them back as "
                      "they were."));
    heldCharacters(reading.heldNoncharacters,
                   tr("%1 holds one of the noncharacters U+FDD0 and U+FDD1, which the editor cannot show as a "
                      "character, shown as %2. Saving puts it back as it was."),
                   tr("%1 holds %2 of the noncharacters U+FDD0 and U+FDD1, which the editor cannot show as "
                      "characters, each shown as %3. Saving puts them back as they were."));
    heldCharacters(reading.heldParagraphSeparators,
                   tr("%1 holds one paragraph separator (U+2029), which the editor would take for a line end, "
                      "shown as %2. Saving puts it back as it was."),
                   tr("%1 holds %2 paragraph separators (U+2029), which the editor would take for line ends, each "
                      "shown as %3. Saving puts them back as they were."));
    // Drops the empty encoding sentence of a plain UTF-8 file, which would otherwise leave a space
    // at the start of the message.
    sentences.removeAll(QString());
    return sentences.join(QLatin1Char(' '));
}

QString OpenedFileNotice::encodingSentence(const TextReading &reading, const QString &fileName)
{
    // The empty result also tells encodingMessage() to name the file in its own sentences.
    if (reading.isPlainUTF8())
        return QString();
    if (reading.holdsBadUnits())
        return badUnitsSentence(reading, fileName);
    // The two counts add up to the bytes beyond ASCII: 30 stray bytes and 12 in multi-byte
    // characters read as “of its 42 bytes beyond ASCII, 30 are not UTF-8”. The mostly-not-UTF-8
    // case is asked first, as the other two call the file UTF-8 with exceptions.
    if (reading.strayBytes > 0) {
        // A text in another encoding (Shift-JIS, GB18030) some of whose
        // bytes happen to make UTF-8: none of it reads as written.
        const QString strayBytes = reading.isMostlyNotUTF8()
            ? tr("“%1” is not UTF-8, nor in an encoding the app reads (such as Shift-JIS or GB18030): of its %2 bytes "
                 "beyond ASCII, %3 are not UTF-8, each shown as a box, and the others show as the characters they "
                 "would be in UTF-8, not as the text they hold. Saving writes UTF-8 and puts every such byte back as "
                 "it was: what you do not change keeps its bytes.")
                  .arg(fileName)
                  .arg(reading.strayBytes + reading.multiByteCharacterBytes)
                  .arg(reading.strayBytes)
            : reading.strayBytes == 1
            ? tr("“%1” is UTF-8 but for one byte that is not, shown as a box. Saving writes UTF-8 and puts that byte "
                 "back as it was: what you do not change keeps its bytes.")
                  .arg(fileName)
            : tr("“%1” is UTF-8 but for %2 bytes that are not, each shown as a box. Saving writes UTF-8 and puts "
                 "those bytes back as they were: what you do not change keeps its bytes.")
                  .arg(fileName)
                  .arg(reading.strayBytes);
        // A byte-order mark can come with stray bytes, so it gets a sentence of its own after
        // them.
        if (!reading.byteOrderMark)
            return strayBytes;
        return strayBytes + QLatin1Char(' ') + tr("It begins with a byte-order mark, which saving keeps.");
    }
    if (reading.encoding == TextEncoding::utf8)
        return tr("“%1” is UTF-8 and begins with a byte-order mark, which saving keeps.").arg(fileName);
    const QString encoding = encodingName(reading.encoding);
    // showAfterTextChange() keeps the promise made here: it changes the bar as soon as the text
    // holds such a character.
    if (reading.encoding == TextEncoding::windowsLatin1)
        return tr("“%1” is not UTF-8: it was read as %2, and saving writes %2 again. Should the text hold a "
                  "character that %2 has not (a letter of another script, an emoji), saving writes the whole file in "
                  "UTF-8 instead, and this bar says so first.")
            .arg(fileName, encoding);
    // What remains is UTF-16 or UTF-32 without bad units, with a byte-order mark here and without
    // one below.
    if (reading.byteOrderMark)
        return tr("“%1” is not UTF-8: it was read as %2, and saving writes %2 again, with its byte-order mark.")
            .arg(fileName, encoding);
    return tr("“%1” is not UTF-8: it was read as %2, and saving writes %2 again. It begins with no byte-order mark, "
              "and saving adds none: its bytes, which no UTF-8 text holds, tell its encoding.")
        .arg(fileName, encoding);
}

// Needs at least one of the three counts to be above zero, as encodingSentence() ensures by asking
// holdsBadUnits() first: the list of kinds is read with first() and last(), which an empty list
// does not allow.
QString OpenedFileNotice::badUnitsSentence(const TextReading &reading, const QString &fileName)
{
    QStringList what;
    const bool utf32 = isUTF32(reading.encoding);
    // UTF-32 pairs no surrogates: each is a unit of its own.
    if (reading.unpairedSurrogates == 1)
        what << (utf32 ? tr("one unit that is a surrogate (half of a UTF-16 character, none in UTF-32)")
                       : tr("one unit that is half of a character without its other half (an unpaired surrogate)"));
    else if (reading.unpairedSurrogates > 1)
        what << (utf32 ? tr("%1 units that are surrogates (halves of UTF-16 characters, none in UTF-32)")
                       : tr("%1 units that are halves of characters without their other halves (unpaired "
                            "surrogates)"))
                    .arg(reading.unpairedSurrogates);
    if (reading.unitsBeyondUnicode == 1)
        what << tr("one unit above U+10FFFF (beyond the last character)");
    else if (reading.unitsBeyondUnicode > 1)
        what << tr("%1 units above U+10FFFF (beyond the last character)").arg(reading.unitsBeyondUnicode);
    // Bytes left over when the length is no multiple of the unit: one at most in UTF-16, up to
    // three in UTF-32.
    if (reading.cutOffBytes == 1)
        what << tr("one byte at its end that makes no whole unit");
    else if (reading.cutOffBytes > 1)
        what << tr("%1 bytes at its end that make no whole unit").arg(reading.cutOffBytes);
    // A unit above U+10FFFF is held as seven bytes, any other as three.
    const bool sevenBoxes = reading.unitsBeyondUnicode > 0;
    // Two unpaired surrogates and one cut-off byte give “three boxes”; a unit above U+10FFFF alone
    // gives “seven boxes”; together they give “three or seven boxes”.
    const bool threeBoxes = reading.unpairedSurrogates + reading.cutOffBytes > 0;
    const QString shown = !sevenBoxes ? tr("three boxes")
        : !threeBoxes                 ? tr("seven boxes")
                                      : tr("three or seven boxes");
    const QString encoding = encodingName(reading.encoding);
    // Exactly one bad unit or byte in all, so the list has one entry and the sentence can say
    // “it”. Two of the same kind also make one entry but need the plural below.
    if (reading.unpairedSurrogates + reading.unitsBeyondUnicode + reading.cutOffBytes == 1)
        return tr("“%1” is %2 but for %3, shown as %4. Saving writes %2 again, not UTF-8, and puts it back as it was: "
                  "what you do not change keeps its bytes.")
            .arg(fileName, encoding, what.first(), shown);
    // "a, b and c"; one kind alone (of several units) is named alone.
    const QString kinds =
        what.size() == 1 ? what.first() : what.sliced(0, what.size() - 1).join(tr(", ")) + tr(" and ") + what.last();
    // In a UTF-32 file with two surrogates, one unit above U+10FFFF and one cut-off byte, the
    // first two kinds are joined by a comma and the last by “and”. The counts are already in each
    // part.
    return tr("“%1” is %2 but for %3, each shown as %4. Saving writes %2 again, not UTF-8, and puts them back as "
              "they were: what you do not change keeps its bytes.")
        .arg(fileName, encoding, kinds, shown);
}

QString OpenedFileNotice::readOnlyTitle() { return tr("Document read-only!"); }

QString OpenedFileNotice::folderRefusingTitle() { return tr("Folder takes no new files!"); }

// keptTextsFolder is used just when versionsKept is false. It is a whole path, unlike folderName,
// so it is turned to the platform's separators before the user sees it.
QString OpenedFileNotice::folderRefusingMessage(const QString &fileName, const QString &folderName,
                                                const QString &keptTextsFolder, bool versionsKept)
{
    // A side of a conflict goes to a file only where no version holds it.
    if (versionsKept)
        return tr("“%1” can be written, but its folder “%2” takes no new files. Saves write the file in place, once "
                  "its versions hold a copy of it (it cannot be saved otherwise), and a text set aside in a conflict "
                  "is kept with its versions.")
            .arg(fileName, folderName);
    return tr("“%1” can be written, but its folder “%2” takes no new files. Saves write the file in place, once its "
              "versions hold a copy of it (it cannot be saved otherwise), and a text set aside in a conflict goes "
              "to “%3”.")
        .arg(fileName, folderName, QDir::toNativeSeparators(keptTextsFolder));
}

// Gives the way out that the bar's Save Elsewhere button offers, so the two should change
// together.
QString OpenedFileNotice::readOnlyMessage(const QString &fileName)
{
    return tr("“%1” can be read but not written: what you change here cannot be saved to it. Save it elsewhere to "
              "keep your changes.")
        .arg(fileName);
}
