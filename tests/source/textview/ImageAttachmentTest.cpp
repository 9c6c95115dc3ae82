/*
 * Checks that a picture, kept in a QTextDocument as a single object replacement character, turns
 * back into its Markdown token whenever the text is read. ImageAttachment::insert() stores token
 * and URL with the character, ImageAttachment::at() finds them again by position, and
 * transformImagesToText() writes the whole text or a range with tokens in place of pictures.
 * Ranges count in document positions, where a picture has length 1 however long its token is.
 */
#include "textview/ImageAttachment.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

class ImageAttachmentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void imagesBecomeTheirTokens();
    void placeholdersNeverLeak();
    void rangesOfTheText();
};

namespace {

void insertImage(QTextCursor &cursor, const QString &token, const QString &path = QStringLiteral("/d/a.png"))
{
    ImageAttachment{token, QUrl::fromLocalFile(path)}.insert(cursor);
}

} // namespace

void ImageAttachmentTest::imagesBecomeTheirTokens()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Before "));
    insertImage(cursor, QStringLiteral("![Logo](images/a.png)"));
    cursor.insertText(QStringLiteral(" between "));
    // A token written over lines keeps one space for each run of white space.
    insertImage(cursor, QStringLiteral("![b](b.png\n\twidth=30)"));
    cursor.insertText(QStringLiteral(" after\nnext line"));

    QCOMPARE(document.toRawText().count(QChar::ObjectReplacementCharacter), 2);
    QCOMPARE(transformImagesToText(&document),
             "Before ![Logo](images/a.png) between ![b](b.png width=30) after\nnext line");

    // "Before " has 7 characters, so the picture sits at 7. Position 6 is the space before it, and
    // a position far behind the end has to give none instead of failing.
    const std::optional<ImageAttachment> first = ImageAttachment::at(&document, 7);
    QVERIFY(first);
    QCOMPARE(first->token, "![Logo](images/a.png)");
    QCOMPARE(first->url, QUrl::fromLocalFile("/d/a.png"));
    QVERIFY(!ImageAttachment::at(&document, 6));
    QVERIFY(!ImageAttachment::at(&document, 10000));

    // Undo takes the image away like any other character.
    QTextCursor end(&document);
    end.movePosition(QTextCursor::End);
    insertImage(end, QStringLiteral("![c](c.png)"));
    QVERIFY(transformImagesToText(&document).endsWith("next line![c](c.png)"));
    // The picture and its token go in one undo step, with the typed text left alone.
    document.undo();
    QVERIFY(transformImagesToText(&document).endsWith("next line"));
}

void ImageAttachmentTest::placeholdersNeverLeak()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("a"));
    insertImage(cursor, QString()); // an image without a token
    cursor.insertText(QStringLiteral("b"));
    QTextImageFormat picture; // a picture of pasted rich text
    picture.setName(QStringLiteral("file:///x.png"));
    cursor.insertImage(picture);
    cursor.insertText(QStringLiteral("c"));
    // Neither picture has a token to write, so both vanish from the text, and no stray placeholder
    // character is left.
    QCOMPARE(transformImagesToText(&document), "abc");
    // The document is a, attachment, b, picture, c, so the first range takes in the attachment at
    // 1 and the second holds just the "a".
    QVERIFY(rangeHoldsAttachments(&document, {0, 5}));
    QVERIFY(!rangeHoldsAttachments(&document, {0, 1}));
    QVERIFY(!ImageAttachment::at(&document, 3)); // a picture is no image attachment

    // The character itself, typed or read from a file, is the user's text.
    QTextDocument typed;
    // Without an image format on it, U+FFFC is an ordinary character, so it has to be told apart
    // by its format and not by its code.
    QTextCursor(&typed).insertText(QStringLiteral("x\uFFFCy"));
    QCOMPARE(transformImagesToText(&typed), "x\uFFFCy");
    QVERIFY(!rangeHoldsAttachments(&typed, {0, 3}));
}

void ImageAttachmentTest::rangesOfTheText()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("one\ntwo "));
    insertImage(cursor, QStringLiteral("![i](i.png)"));
    cursor.insertText(QStringLiteral("\nthree"));
    // "one\ntwo \uFFFC\nthree"
    QCOMPARE(transformImagesToText(&document, {2, 9}), "e\ntwo ![i](i.png)\nt");
    QCOMPARE(transformImagesToText(&document, {8, 1}), "![i](i.png)");
    QCOMPARE(transformImagesToText(&document, {3, 1}), "\n");
    QCOMPARE(transformImagesToText(&document, {0, 0}), "");
    // "three" starts at 10, so 12 is its first "r". The length of 100 reaches past the end and is
    // cut off there.
    QCOMPARE(transformImagesToText(&document, {12, 100}), "ree");
}

QTEST_MAIN(ImageAttachmentTest)
#include "ImageAttachmentTest.moc"
