/*
 * Pins down the exact output of text helpers: whitespace folding, digests, Markdown image tokens,
 * line counts, XHTML and entity conversion, XML clean-up and offsets by visible character. Larger
 * cases are tables, where a _data slot declares typed columns and the slot of the same name
 * fetches them by name for each row. The expectations are literal strings, so even odd spacing in
 * a result is part of what is fixed here. No test depends on another, but the text height test
 * needs the GUI application started at the end for its fonts.
 */
#include "util/Strings.h"

#include <QFontDatabase>
#include <QTest>

using namespace Strings;

// Makes the enum usable as a column type in the test tables. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(ImageAttribute)

class StringTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void whitespaceFolding();
    void digests();
    void extractImageAttribute_data();
    void extractImageAttribute();
    void modifyImageAttribute_data();
    void modifyImageAttribute();
    void lineCounts_data();
    void lineCounts();
    void webPaths();
    void xhtmlConversion();
    void entityDecoding_data();
    void entityDecoding();
    void xmlCleanUps_data();
    void xmlCleanUps();
    void graphemeOffsets();
    void textHeight();
    void fixedTexts();
};

void StringTest::whitespaceFolding()
{
    // A run of mixed blanks, tabs and line feeds shrinks to one space.
    QCOMPARE(minify(QStringLiteral("a \n\t b")), QStringLiteral("a b"));
    QCOMPARE(minify(QStringLiteral("a\r\nb")), QStringLiteral("a\r b")); // only the line feed goes
    // Leading and trailing runs shrink to one space too but are not trimmed, and the no-break
    // space is left as it is.
    QCOMPARE(minify(QStringLiteral("  a\u00A0b  ")), QStringLiteral(" a\u00A0b "));
    // Labels lose their whitespace altogether and are lowercased beyond ASCII, so spellings that
    // differ in just these ways yield the same label.
    QCOMPARE(refImageLabelString(QStringLiteral("My  Label\tÄrger\n")), QStringLiteral("mylabelärger"));
}

void StringTest::digests()
{
    // A null string is hashed like empty input and gives the digest of zero bytes, in lowercase
    // hex.
    QCOMPARE(sha1(QString()), QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    QCOMPARE(md5(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    QCOMPARE(sha1(QStringLiteral("abc")), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    QCOMPARE(md5(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    // Digests of the UTF-8 bytes.
    QCOMPARE(md5(QStringLiteral("\u00E9")), QStringLiteral("66ddcd97cfdeabb2f6fb8a999b4bc76f"));
}

void StringTest::extractImageAttribute_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<ImageAttribute>("attribute");
    // The rows rely on Qt telling a null string from an empty one: QString() means no value is
    // found, while "" means a value that is present but empty.
    QTest::addColumn<QString>("expected"); // null: none

    const QString full = QStringLiteral("![A cat](img/cat.png width=120 height=80 \"Sleeping\")");
    QTest::newRow("source before )") << QStringLiteral("![a](pic.png)") << ImageAttribute::source << "pic.png";
    QTest::newRow("source before a title")
        << QStringLiteral("![a](pic.png \"t\")") << ImageAttribute::source << "pic.png";
    QTest::newRow("source of full token") << full << ImageAttribute::source << "img/cat.png";
    QTest::newRow("alt") << full << ImageAttribute::alt << "A cat";
    // Empty brackets still hold an alt text, so the result is an empty string and not a missing
    // one.
    QTest::newRow("empty alt") << QStringLiteral("![](pic.png)") << ImageAttribute::alt << "";
    QTest::newRow("width") << full << ImageAttribute::width << "120";
    QTest::newRow("height") << full << ImageAttribute::height << "80";
    QTest::newRow("width before )") << QStringLiteral("![a](p.png width=50)") << ImageAttribute::width << "50";
    QTest::newRow("no width") << QStringLiteral("![a](pic.png)") << ImageAttribute::width << QString();
    QTest::newRow("title") << full << ImageAttribute::title << "Sleeping";
    QTest::newRow("title in apostrophes") << QStringLiteral("![a](p.png 'Sun')") << ImageAttribute::title << "Sun";
    QTest::newRow("no title") << QStringLiteral("![a](p.png)") << ImageAttribute::title << QString();
    QTest::newRow("no source") << QStringLiteral("![a]") << ImageAttribute::source << QString();
    // No enumerator has the value 7; the cast makes one that must find nothing.
    QTest::newRow("unknown attribute") << full << static_cast<ImageAttribute>(7) << QString();
}

void StringTest::extractImageAttribute()
{
    QFETCH(QString, token);
    QFETCH(ImageAttribute, attribute);
    QFETCH(QString, expected);
    const std::optional<QString> value = extractMarkdownImageAttribute(token, attribute);
    // Presence is compared first, so a missing value fails here and the optional is not read when
    // empty.
    QCOMPARE(value.has_value(), !expected.isNull());
    if (value)
        QCOMPARE(*value, expected);
}

void StringTest::modifyImageAttribute_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<ImageAttribute>("attribute");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("source") << "![a](old.png \"t\")" << ImageAttribute::source << "new.png"
                            << "![a](new.png \"t\")";
    // Without a bracketed part there is no source to replace, and none is added.
    QTest::newRow("no source") << "![a]" << ImageAttribute::source << "new.png"
                               << "![a]";
    QTest::newRow("alt") << "![old](p.png)" << ImageAttribute::alt << "new"
                         << "![new](p.png)";
    QTest::newRow("empty alt") << "![](p.png)" << ImageAttribute::alt << "new"
                               << "![new](p.png)";
    // An absent width is inserted before the closing bracket, together with the space that
    // separates it.
    QTest::newRow("insert width") << "![a](p.png)" << ImageAttribute::width << "120"
                                  << "![a](p.png width=120)";
    QTest::newRow("replace width") << "![a](p.png width=120)" << ImageAttribute::width << "64"
                                   << "![a](p.png width=64)";
    // For width an empty value means removal. Just "width=120" goes; the space in front of it
    // stays, so the token ends in " )".
    QTest::newRow("delete width") << "![a](p.png width=120)" << ImageAttribute::width << ""
                                  << "![a](p.png )";
    // Both spaces around the removed width remain, which leaves two before height.
    QTest::newRow("delete width keeps delimiter") << "![a](p.png width=120 height=9)" << ImageAttribute::width << ""
                                                  << "![a](p.png  height=9)";
    // Removing what is not there leaves the token alone instead of inserting an empty "width=".
    QTest::newRow("no width, empty value") << "![a](p.png)" << ImageAttribute::width << ""
                                           << "![a](p.png)";
    QTest::newRow("insert height") << "![a](p.png)" << ImageAttribute::height << "9"
                                   << "![a](p.png height=9)";
    QTest::newRow("replace height") << "![a](p.png height=9)" << ImageAttribute::height << "10"
                                    << "![a](p.png height=10)";
    QTest::newRow("insert title") << "![a](p.png)" << ImageAttribute::title << "Hi"
                                  << "![a](p.png \"Hi\")";
    // Title differs from width: an empty value is written out as a pair of quotation marks.
    QTest::newRow("insert empty title") << "![a](p.png)" << ImageAttribute::title << ""
                                        << "![a](p.png \"\")";
    // The replacement is put in double quotes whatever quotes the old title had.
    QTest::newRow("replace title") << "![a](p.png 'Old')" << ImageAttribute::title << "New"
                                   << "![a](p.png \"New\")";
    QTest::newRow("empty token") << "" << ImageAttribute::width << "5"
                                 << "";
    QTest::newRow("unknown attribute") << "![a](p.png)" << static_cast<ImageAttribute>(-1) << "x"
                                       << "![a](p.png)";
}

void StringTest::modifyImageAttribute()
{
    QFETCH(QString, token);
    QFETCH(ImageAttribute, attribute);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(modifyMarkdownAttribute(token, attribute, value), expected);
}

void StringTest::lineCounts_data()
{
    QTest::addColumn<QString>("text");
    // Column types must match the row values exactly, so the rows wrap their numbers in qsizetype
    // instead of passing plain int.
    QTest::addColumn<qsizetype>("location");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<qsizetype>("lines");

    // A range is a start and a length in UTF-16 units. In "ab\ncd" the line feed is at 2 and the
    // second line starts at 3. An empty range touches no line.
    QTest::newRow("empty range") << "ab\ncd" << qsizetype(1) << qsizetype(0) << qsizetype(0);
    QTest::newRow("inside one line") << "ab\ncd" << qsizetype(0) << qsizetype(2) << qsizetype(1);
    // Including the line end does not count the next line; that takes at least one of its
    // characters, as in the row below.
    QTest::newRow("one line and its end") << "ab\ncd" << qsizetype(0) << qsizetype(3) << qsizetype(1);
    QTest::newRow("line and first character of next") << "ab\ncd" << qsizetype(0) << qsizetype(4) << qsizetype(2);
    QTest::newRow("last line without end") << "ab\ncd" << qsizetype(3) << qsizetype(2) << qsizetype(1);
    // The lines are "a", "b" and "c". Counting CR and LF separately would give 4.
    QTest::newRow("CRLF is one line end") << "a\r\nb\rc" << qsizetype(0) << qsizetype(6) << qsizetype(3);
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << qsizetype(0) << qsizetype(3) << qsizetype(2);
    // A length beyond the end is cut off at the end of the text, so the range need not be checked
    // by the caller.
    QTest::newRow("range past the text stops") << "ab" << qsizetype(0) << qsizetype(10) << qsizetype(1);
}

void StringTest::lineCounts()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, location);
    QFETCH(qsizetype, length);
    QFETCH(qsizetype, lines);
    QCOMPARE(lineCountFor(text, {location, length}), lines);
}

void StringTest::webPaths()
{
    // This is a prefix test, not a validation: the bare scheme passes, while capitals, another
    // scheme or a leading space do not.
    QVERIFY(isWebPath(QStringLiteral("https://")));
    QVERIFY(isWebPath(QStringLiteral("http://example.org/a.png")));
    QVERIFY(!isWebPath(QStringLiteral("HTTPS://example.org")));
    QVERIFY(!isWebPath(QStringLiteral("ftp://example.org")));
    QVERIFY(!isWebPath(QStringLiteral(" https://x")));
}

void StringTest::xhtmlConversion()
{
    // Line breaks and rules become self-closing, and the named space becomes a numeric reference,
    // since XML does not define the name nbsp.
    QCOMPARE(convertToXHTML(QStringLiteral("a<br>b<hr>&nbsp;")), QStringLiteral("a<br />b<hr />&#160;"));
    // A tag without attributes gains a space before its bracket, one with attributes does not.
    QCOMPARE(convertToXHTML(QStringLiteral("<col>")), QStringLiteral("<col ></col>"));
    QCOMPARE(convertToXHTML(QStringLiteral("<col span=\"2\">")), QStringLiteral("<col span=\"2\"></col>"));
    // The closing tag is appended even when the input is already self-closing, as the second
    // element shows.
    QCOMPARE(convertToXHTML(QStringLiteral("<img src=\"a.png\"><input type=\"checkbox\" />")),
             QStringLiteral("<img src=\"a.png\"></img><input type=\"checkbox\" /></input>"));
    // "." stops at a line end, so a tag broken over two lines is left alone.
    QCOMPARE(convertToXHTML(QStringLiteral("<img\nsrc=\"a.png\">")), QStringLiteral("<img\nsrc=\"a.png\">"));
    // Carriage return and U+2028 count as line ends here, just like the line feed.
    QCOMPARE(convertToXHTML(QStringLiteral("<img\rsrc=\"a.png\">")), QStringLiteral("<img\rsrc=\"a.png\">"));
    QCOMPARE(convertToXHTML(QStringLiteral("<img\u2028src>")), QStringLiteral("<img\u2028src>"));
}

void StringTest::entityDecoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Named entities are replaced by decimal references to their code points, not by the
    // characters themselves.
    QTest::newRow("named") << "a&nbsp;b"
                           << "a&#160;b";
    // Numeric references, decimal or hexadecimal, pass through and are not encoded a second time.
    QTest::newRow("numeric stays") << "&#160;&#x41;"
                                   << "&#160;&#x41;";
    QTest::newRow("ampersand") << "&amp;&lt;"
                               << "&#38;&#60;";
    // One name can stand for two code points, and each gets its own reference.
    QTest::newRow("two code points") << "&NotEqualTilde;"
                                     << "&#8770;&#824;";
    // AMP is a known name but Amp is not, so the latter is spelled out character by character,
    // including its ampersand and semicolon.
    QTest::newRow("case-sensitive names") << "&AMP;&Amp;"
                                          << "&#38;&#38;&#65;&#109;&#112;&#59;";
    QTest::newRow("unknown") << "&bogus;"
                             << "&#38;&#98;&#111;&#103;&#117;&#115;&#59;";
    // U+1D504 is 120068 and takes two UTF-16 units; it must come out as one reference, not as two
    // halves.
    QTest::newRow("outside the basic plane") << "&Afr;"
                                             << "&#120068;";
    // A name counts as an entity only when a semicolon closes it.
    QTest::newRow("no semicolon") << "&amp x"
                                  << "&amp x";
}

void StringTest::entityDecoding()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(decodeHTMLEntities(text), expected);
}

void StringTest::xmlCleanUps_data()
{
    QTest::addColumn<int>("step"); // 0 characters, 1 decimal, 2 hexadecimal, 3 characters marked
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("characters") << 0 << QStringLiteral("a\t\U0001F600\u0001b\uFFFE\uFFFFc\r\n")
                                << QStringLiteral("a\t\U0001F600bc\r\n");
    // Built from QChar because a string literal may not name a lone surrogate.
    QTest::newRow("unpaired surrogates") << 0 << QString(QChar(0xD800)) + "x" + QChar(0xDC00) << QStringLiteral("x");
    // Marking puts one U+FFFD for each bad character, so two in a row give two marks, where
    // clearing would drop both.
    QTest::newRow("characters marked") << 3 << QStringLiteral("a\t\U0001F600\u0001b\uFFFE\uFFFFc\r\n")
                                       << QStringLiteral("a\t\U0001F600\uFFFDb\uFFFD\uFFFDc\r\n");
    QTest::newRow("unpaired surrogates marked") << 3 << QString(QChar(0xD800)) + "x" + QChar(0xDC00)
                                                << QStringLiteral("\uFFFDx\uFFFD");
    QTest::newRow("decimal removed") << 1 << "&#1;&#11;&#011;&#31;&#0;&#19;"
                                     << "";
    // The whole number decides: 130 begins with digits that are forbidden on their own but is
    // itself allowed, and leading zeros do not change the value.
    QTest::newRow("decimal kept") << 1 << "&#9;&#10;&#13;&#32;&#130;&#009;&#0010;"
                                  << "&#9;&#10;&#13;&#32;&#130;&#009;&#0010;";
    // Both the x and the digits are accepted in either case, with or without a leading zero.
    QTest::newRow("hex removed") << 2 << "&#x1;&#X0b;&#x1F;&#x1f;&#x00;&#x10;"
                                 << "";
    QTest::newRow("hex kept") << 2 << "&#x9;&#xA;&#xa;&#xD;&#x0d;&#x20;&#x7F;"
                              << "&#x9;&#xA;&#xa;&#xD;&#x0d;&#x20;&#x7F;";
}

void StringTest::xmlCleanUps()
{
    QFETCH(int, step);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString result = step == 0 ? clearInvalidXMLCharacters(text)
        : step == 1                  ? clearInvalidDecimalXMLEntities(text)
        : step == 2                  ? clearInvalidHexXMLEntities(text)
                                     : markInvalidXMLCharacters(text);
    QCOMPARE(result, expected);
}

void StringTest::graphemeOffsets()
{
    // "e" with a combining accent and a flag are one character each.
    const QString text = QStringLiteral("ae\u0301\U0001F1E9\U0001F1EAz");
    QCOMPARE(index(text, 2), 3);
    QCOMPARE(substringFrom(text, 2), QStringLiteral("\U0001F1E9\U0001F1EAz"));
    QCOMPARE(substringTo(text, 2), QStringLiteral("ae\u0301"));
    // The second number is an end that is not included, not a length: characters 1 and 2 are
    // returned. A length of 3 would have added the "z".
    QCOMPARE(substringWith(text, 1, 3), QStringLiteral("e\u0301\U0001F1E9\U0001F1EA"));
    // A start past the end gives an empty string.
    QCOMPARE(substringFrom(text, 99), QString());
}

void StringTest::textHeight()
{
    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const qreal one = heightFor(QStringLiteral("Title"), 400, font);
    QVERIFY(one > 0);
    // Heights are rounded up to whole units, so the last line is not cut off by a fraction.
    QCOMPARE(one, std::ceil(one));
    // The factors compare with the height of one line instead of fixed numbers, because the system
    // font differs between machines.
    QCOMPARE(heightFor(QStringLiteral("Title\nSecond"), 400, font) > one * 1.5, true);
    // The width of 30 is narrow enough to force wrapping onto more than two lines.
    QVERIFY(heightFor(QStringLiteral("many words that wrap over lines"), 30, font) > one * 2);
}

void StringTest::fixedTexts()
{
    QCOMPARE(ok(), QStringLiteral("OK"));
    QCOMPARE(cancel(), QStringLiteral("Cancel"));
    QCOMPARE(defaultAlertTitle(), QStringLiteral("An error has occured!"));
    QCOMPARE(defaultLabel(), QStringLiteral("Default"));
    // Raw values are checked on conversion: 5 gives no attribute, while 4 is the title. The casts
    // in the tables above go around this check on purpose.
    QVERIFY(!imageAttributeFromRawValue(5));
    QCOMPARE(imageAttributeFromRawValue(4), std::optional(ImageAttribute::title));
}

QTEST_MAIN(StringTest)
#include "StringTest.moc"
