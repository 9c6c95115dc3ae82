#include "textview/PasteTransform.h"
#include "access/BookmarkManager.h"
#include "textview/ImageAttachment.h"
#include "textview/ImageClipboard.h"
#include "textview/ImageManager.h"
#include "textview/MarkdownEditingCommands.h"
#include "textview/TextEditSession.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

using namespace PasteTransform;

namespace {

QByteArray pngBytes(const QSize &size = QSize(8, 6))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QMimeData *filesData(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    // File managers also offer the paths as text.
    data->setText(paths.join('\n'));
    return data;
}

// "![](<UUID>.<name>)": the copied name, or an empty text.
QString copiedName(const QString &text, const QString &name)
{
    static const QRegularExpression copy(
        QStringLiteral("^!\\[\\]\\(([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})\\.(.*)\\)$"));
    const QRegularExpressionMatch match = copy.match(text);
    if (!match.hasMatch() || match.captured(2) != name)
        return {};
    return match.captured(1) + '.' + QString(name).replace("%20", " ");
}

} // namespace

class PasteTransformTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void imageFilesInPlace();
    void copiesIntoTheDocumentFolder();
    void textAndRichText();
    void webImages();
    void editorTextKeepsItsImages();
    void clipboardCarriesMarkdown();
    void heldBytesStayInTheirDocumentOnly_data();
    void heldBytesStayInTheirDocumentOnly();
    void frameMarksNeverBecomeLineBreaks();
    void pasteIntoTheView();
    void pasteOfAFileInTheBackground();
    void moveOfAnImageUndoesAndRedoes();
    void commandsAndAPastedPictureUndoToTheOriginal();

private:
    Context context(bool inlineImages = false) const
    {
        return Context{documents_->path(), inlineImages, systemTemporary_->path(), {}};
    }

    std::unique_ptr<TemporaryDataFolder> data_;
    std::unique_ptr<QTemporaryDir> documents_;
    std::unique_ptr<QTemporaryDir> outside_;
    std::unique_ptr<QTemporaryDir> systemTemporary_;
};

void PasteTransformTest::init()
{
    data_ = std::make_unique<TemporaryDataFolder>();
    documents_ = std::make_unique<QTemporaryDir>();
    outside_ = std::make_unique<QTemporaryDir>();
    systemTemporary_ = std::make_unique<QTemporaryDir>();
    writeFileContents(documents_->filePath("images/my photo.png"), pngBytes());
    writeFileContents(documents_->filePath("notes.txt"), "text");
    writeFileContents(outside_->filePath("far away.png"), pngBytes());
    writeFileContents(systemTemporary_->filePath("shot one.png"), pngBytes());
}

void PasteTransformTest::cleanup()
{
    systemTemporary_.reset();
    outside_.reset();
    documents_.reset();
    data_.reset();
}

void PasteTransformTest::imageFilesInPlace()
{
    // Inside the document's folder: a relative path, nothing copied.
    std::unique_ptr<QMimeData> inside(filesData({documents_->filePath("images/my photo.png")}));
    Result result = transform(Item::from(inside.get()), context());
    QCOMPARE(result.text, "![](images/my%20photo.png)");
    QVERIFY(result.images.isEmpty());
    QVERIFY(result.notice.isEmpty());
    QCOMPARE(QDir(documents_->path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"notes.txt"});
    QVERIFY(!BookmarkManager::shared()->isBookmarked(QUrl::fromLocalFile(documents_->filePath("images/my photo.png"))));

    // Outside it: the absolute path, and the file is granted.
    const QString far = outside_->filePath("far away.png");
    std::unique_ptr<QMimeData> outside(filesData({far}));
    result = transform(Item::from(outside.get()), context(true));
    QCOMPARE(result.text, "![](" + QString(far).replace(" ", "%20") + ")");
    QCOMPARE(result.images, (QList<PlacedImage>{{{0, result.text.size()}, QUrl::fromLocalFile(far)}}));
    QVERIFY(BookmarkManager::shared()->isBookmarked(QUrl::fromLocalFile(far)));
    QCOMPARE(ImageManager::imageURLFor(far, QUrl::fromLocalFile(documents_->path())), QUrl::fromLocalFile(far));

    // Two files give two references; a file that is no image gives none.
    std::unique_ptr<QMimeData> mixed(
        filesData({documents_->filePath("notes.txt"), documents_->filePath("images/my photo.png"), far}));
    result = transform(Item::from(mixed.get()), context());
    QCOMPARE(result.text, "![](images/my%20photo.png)![](" + QString(far).replace(" ", "%20") + ")");

    // Without a document nothing is inserted.
    result = transform(Item::from(inside.get()), Context{});
    QVERIFY(result.insertsNothing() && !result.error);
}

void PasteTransformTest::copiesIntoTheDocumentFolder()
{
    // A file the system made in its temporary folder is copied, its name
    // after a new UUID, spaces written "%20" in the reference.
    std::unique_ptr<QMimeData> file(filesData({systemTemporary_->filePath("shot one.png")}));
    Result result = transform(Item::from(file.get()), context(true));
    const QString name = copiedName(result.text, "shot%20one.png");
    QVERIFY2(!name.isEmpty(), qPrintable(result.text));
    QCOMPARE(fileContents(documents_->filePath(name)), pngBytes());
    QCOMPARE(result.notice, "Image copied");
    QCOMPARE(result.images.value(0).url, QUrl::fromLocalFile(documents_->filePath(name)));

    // Image data without a file is written as a PNG file.
    QMimeData picture;
    picture.setData("image/png", pngBytes(QSize(3, 3)));
    result = transform(Item::from(&picture), context());
    const QString pictureName = copiedName(result.text, "Image.png");
    QVERIFY2(!pictureName.isEmpty(), qPrintable(result.text));
    QCOMPARE(fileContents(documents_->filePath(pictureName)), pngBytes(QSize(3, 3)));
    QVERIFY(result.images.isEmpty()); // inline images off

    // A picture given as an image object.
    QMimeData object;
    QImage image(5, 4, QImage::Format_ARGB32);
    image.fill(Qt::yellow);
    object.setImageData(image);
    result = transform(Item::from(&object), context());
    QVERIFY2(!copiedName(result.text, "Image.png").isEmpty(), qPrintable(result.text));

    // Data that is no image writes nothing.
    QMimeData broken;
    broken.setData("image/png", "not a picture");
    const int filesBefore = QDir(documents_->path()).entryList(QDir::Files).size();
    QVERIFY(transform(Item::from(&broken), context()).insertsNothing());
    QCOMPARE(QDir(documents_->path()).entryList(QDir::Files).size(), filesBefore);

    // A failed copy is an error and inserts nothing.
    result =
        transform(Item::from(file.get()), Context{documents_->filePath("gone"), true, systemTemporary_->path(), {}});
    QVERIFY(result.error);
    QVERIFY(result.insertsNothing() && result.notice.isEmpty() && result.images.isEmpty());
}

void PasteTransformTest::textAndRichText()
{
    QMimeData plain;
    plain.setText("Just *text*\nover lines");
    QCOMPARE(transform(Item::from(&plain), context(true)).text, "Just *text*\nover lines");

    // Rich text from another application gives its characters: no fonts,
    // links or pictures.
    QMimeData rich;
    rich.setHtml("<p>Hello <b>bold</b> <a href='https://x.org'>link</a><img src='x.png'></p>");
    Result result = transform(Item::from(&rich), context(true));
    QCOMPARE(result.text, "Hello bold link");
    QVERIFY(result.images.isEmpty());

    // With plain text beside it, the plain text.
    rich.setText("Hello plain");
    QCOMPARE(transform(Item::from(&rich), context()).text, "Hello plain");

    // Files that are no images paste as the text that comes with them.
    std::unique_ptr<QMimeData> file(filesData({documents_->filePath("notes.txt")}));
    QCOMPARE(transform(Item::from(file.get()), context()).text, documents_->filePath("notes.txt"));

    QMimeData empty;
    QVERIFY(transform(Item::from(&empty), context()).insertsNothing());
    QVERIFY(!canInsert(&empty));
    QVERIFY(canInsert(&rich) && canInsert(file.get()));
    QMimeData picture;
    picture.setData("image/jpeg", "…");
    QVERIFY(canInsert(&picture));
}

void PasteTransformTest::webImages()
{
    QMimeData image;
    image.setUrls({QUrl("https://example.com/photos/a%20b.png")});
    image.setText("https://example.com/photos/a%20b.png");
    Result result = transform(Item::from(&image), context(true));
    QCOMPARE(result.text, "![](https://example.com/photos/a%20b.png)");
    QCOMPARE(result.images.value(0).url, QUrl("https://example.com/photos/a%20b.png"));

    // A link to a page is text.
    QMimeData page;
    page.setUrls({QUrl("https://example.com/article")});
    page.setText("https://example.com/article");
    QCOMPARE(transform(Item::from(&page), context(true)).text, "https://example.com/article");
}

void PasteTransformTest::editorTextKeepsItsImages()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    const QUrl inside = QUrl::fromLocalFile(documents_->filePath("images/my photo.png"));
    const QUrl elsewhere = QUrl::fromLocalFile(outside_->filePath("far away.png"));
    cursor.insertText("a ");
    ImageAttachment{"![one](images/my%20photo.png)", inside}.insert(cursor);
    cursor.insertText(" b ");
    ImageAttachment{"![two](far.png)", elsewhere}.insert(cursor);
    ImageAttachment{"![three](https://example.com/3.png)", QUrl("https://example.com/3.png")}.insert(cursor);
    std::unique_ptr<QMimeData> data(ImageClipboard::mimeDataForRange(&document, {0, document.characterCount() - 1}));

    const QString markdown = "a ![one](images/my%20photo.png) b ![two](far.png)![three](https://example.com/3.png)";
    Result result = transform(Item::from(data.get()), context(true));
    QCOMPARE(result.text, markdown);
    // The image outside the folders this document may read stays text.
    QCOMPARE(result.images, (QList<PlacedImage>{{{2, 29}, inside}, {{49, 35}, QUrl("https://example.com/3.png")}}));
    QCOMPARE(transform(Item::from(data.get()), context(false)).images, QList<PlacedImage>());
    QCOMPARE(transform(Item::from(data.get()), context(false)).text, markdown);
}

void PasteTransformTest::clipboardCarriesMarkdown()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("x\n");
    ImageAttachment{"![i](i.png\nwidth=3)", QUrl::fromLocalFile("/d/i.png")}.insert(cursor);
    cursor.insertText("y");

    std::unique_ptr<QMimeData> all(ImageClipboard::mimeDataForRange(&document, {0, 4}));
    QCOMPARE(all->text(), "x\n![i](i.png width=3)y");
    QVERIFY(all->hasFormat(ImageClipboard::inlineImagesMimeType));
    const std::optional<ImageClipboard::Content> content = ImageClipboard::contentOf(all.get());
    QVERIFY(content);
    QCOMPARE(content->images, (QList<PlacedImage>{{{2, 19}, QUrl::fromLocalFile("/d/i.png")}}));

    // Text alone carries no images.
    std::unique_ptr<QMimeData> text(ImageClipboard::mimeDataForRange(&document, {0, 1}));
    QCOMPARE(text->text(), "x");
    QVERIFY(!text->hasFormat(ImageClipboard::inlineImagesMimeType));

    // Data whose places do not fit its text is not the editor's.
    all->setText("changed by someone");
    QVERIFY(!ImageClipboard::contentOf(all.get()));
    QMimeData forged;
    forged.setText("ab");
    forged.setData(ImageClipboard::inlineImagesMimeType,
                   R"({"text":"ab","images":[{"location":1,"length":5,"url":"file:///etc/passwd"}]})");
    QVERIFY(!ImageClipboard::contentOf(&forged));

    // One image: its cached copy is the drag's picture.
    QVERIFY(ImageClipboard::singleImageIn(&document, {2, 1}));
    QVERIFY(!ImageClipboard::singleImageIn(&document, {1, 2}));
    ImageManager manager;
    QVERIFY(ImageClipboard::dragPreviewImage(&document, {2, 1}, manager).isNull());
    QImage cached(6, 5, QImage::Format_ARGB32);
    cached.fill(Qt::red);
    QVERIFY(!manager.cacheImage(cached, QUrl::fromLocalFile("/d/i.png"), "Preview"));
    QCOMPARE(ImageClipboard::dragPreviewImage(&document, {2, 1}, manager).size(), QSize(6, 5));
}

void PasteTransformTest::heldBytesStayInTheirDocumentOnly_data()
{
    // The copy's document; none when it holds no bytes, as for another
    // program's text.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("into"); // the document pasted into; none when it holds no bytes
    QTest::addColumn<QString>("pasted");
    // A stray byte 0xFF, a carriage return, and the file's own U+EF80 held
    // as its three bytes.
    const QString held = QStringLiteral("a\uEFFF b\uEF7F c\uEFEE\uEFBE\uEF80 d");
    QTest::newRow("back into its document") << "A" << held << "A" << held;
    QTest::newRow("into a document holding no bytes") << "A" << held << "" << QStringLiteral("a\uFFFD b\r c\uEF80 d");
    QTest::newRow("into another document holding bytes")
        << "A" << held << "B" << QStringLiteral("a\uFFFD b\uEF7F c\uEFEE\uEFBE\uEF80 d");
    QTest::newRow("text holding no bytes into a document holding bytes")
        << "" << QStringLiteral("x \uEF80 y") << "B" << QStringLiteral("x \uEFEE\uEFBE\uEF80 y");
    QTest::newRow("text holding no bytes into a document holding none")
        << "" << QStringLiteral("x \uEF80 y") << "" << QStringLiteral("x \uEF80 y");
}

// Characters that stand for bytes of a file are those bytes only in their
// document: other programs, and other documents, get what they spell (a
// carriage return, U+FFFD for a stray byte); a document that holds bytes
// holds a character like theirs as its own bytes, never as one, and the
// carriage return as one it holds. A document that holds none would need
// to hold bytes to keep that carriage return.
void PasteTransformTest::heldBytesStayInTheirDocumentOnly()
{
    QFETCH(QString, from);
    QFETCH(QString, copied);
    QFETCH(QString, into);
    QFETCH(QString, pasted);
    QTextDocument document;
    QTextCursor(&document).insertText(copied);
    std::unique_ptr<QMimeData> data(ImageClipboard::mimeDataForRange(&document, {0, copied.size()}, from));
    if (!from.isEmpty())
        QCOMPARE(data->text(), QStringLiteral("a\uFFFD b\r c\uEF80 d"));
    Context target = context();
    target.heldBytesOrigin = into;
    QCOMPARE(transform(Item::from(data.get()), target).text, pasted);
    QCOMPARE(needsBytesHeld(Item::from(data.get())), !from.isEmpty());

    // An image after them keeps its place on its reference.
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    const QUrl image = QUrl::fromLocalFile(documents_->filePath("images/my photo.png"));
    ImageAttachment{"![i](images/my%20photo.png)", image}.insert(cursor);
    data.reset(ImageClipboard::mimeDataForRange(&document, {0, document.characterCount() - 1}, from));
    target.inlineImages = true;
    const Result withImage = transform(Item::from(data.get()), target);
    QCOMPARE(withImage.text, pasted + "![i](images/my%20photo.png)");
    QCOMPARE(withImage.images, (QList<PlacedImage>{{{pasted.size(), 27}, image}}));
}

// The noncharacters the text document takes for line breaks, pasted from
// another program: held as their bytes where the text holds bytes, else
// shown as U+FFFD; never a line break.
void PasteTransformTest::frameMarksNeverBecomeLineBreaks()
{
    Item item;
    item.text = QStringLiteral("a\uFDD0b\uFDD1c");
    Context target = context();
    QCOMPARE(transform(item, target).text, QStringLiteral("a\uFFFDb\uFFFDc"));
    target.heldBytesOrigin = QStringLiteral("B");
    QCOMPARE(transform(item, target).text, QStringLiteral("a\uEFEF\uEFB7\uEF90b\uEFEF\uEFB7\uEF91c"));
}

void PasteTransformTest::pasteIntoTheView()
{
    QTextEdit view;
    view.setPlainText("one two");
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    QMimeData plain;
    plain.setText("three\nfour");
    paste(&view, &plain, context());
    QCOMPARE(charactersOf(view.document()), "one three\nfour");
    QCOMPARE(view.textCursor().position(), 14);
    view.undo();
    QCOMPARE(charactersOf(view.document()), "one two");

    // The editor's own text with inline images on: images again.
    QTextDocument source;
    QTextCursor sourceCursor(&source);
    ImageAttachment{"![a](images/my%20photo.png)", QUrl::fromLocalFile(documents_->filePath("images/my photo.png"))}
        .insert(sourceCursor);
    std::unique_ptr<QMimeData> data(ImageClipboard::mimeDataForRange(&source, {0, 1}));
    view.setPlainText("ab");
    cursor = view.textCursor();
    cursor.setPosition(1);
    view.setTextCursor(cursor);
    paste(&view, data.get(), context(true));
    QCOMPARE(charactersOf(view.document()), "a\uFFFCb");
    QVERIFY(ImageAttachment::at(view.document(), 1));
    QCOMPARE(transformImagesToText(view.document()), "a![a](images/my%20photo.png)b");
}

void PasteTransformTest::pasteOfAFileInTheBackground()
{
    QTextEdit view;
    view.setPlainText("start [old] end");
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(6);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    QStringList notices;
    Feedback feedback{[&](const QString &title, const QString &symbol) { notices << title + " / " + symbol; }, {}};
    std::unique_ptr<QMimeData> file(filesData({systemTemporary_->filePath("shot one.png")}));
    paste(&view, file.get(), context(true), feedback);
    // Typing before the place meanwhile moves it along.
    QTextCursor(view.document()).insertText(">> ");

    QTRY_VERIFY(transformImagesToText(view.document()).contains("![]("));
    const QString text = transformImagesToText(view.document());
    QVERIFY2(QRegularExpression("^>> start !\\[\\]\\([0-9A-F-]{36}\\.shot%20one\\.png\\) end$").match(text).hasMatch(),
             qPrintable(text));
    QCOMPARE(notices, QStringList{"Image copied / photo.on.rectangle.angled"});
    QVERIFY(ImageAttachment::at(view.document(), 9));
    view.undo();
    QCOMPARE(transformImagesToText(view.document()), ">> start [old] end");

    // An error is shown, and nothing is inserted.
    QList<Error> alerts;
    view.setPlainText("x");
    paste(&view, file.get(), Context{documents_->filePath("gone"), false, systemTemporary_->path(), {}},
          Feedback{{}, [&](const Error &error) { alerts << error; }});
    QTRY_COMPARE(alerts.size(), 1);
    QCOMPARE(charactersOf(view.document()), "x");
}

void PasteTransformTest::moveOfAnImageUndoesAndRedoes()
{
    // A drag inside the view moves the text as the view does it: the
    // dragged range goes, the data is inserted at the drop place, in one
    // edit.
    QTextEdit view;
    QTextCursor cursor(view.document());
    cursor.insertText("A ");
    ImageAttachment{"![i](images/my%20photo.png)", QUrl::fromLocalFile(documents_->filePath("images/my photo.png"))}
        .insert(cursor);
    cursor.insertText(" B C");
    view.document()->clearUndoRedoStacks();
    const QString before = transformImagesToText(view.document());

    std::unique_ptr<QMimeData> dragged(ImageClipboard::mimeDataForRange(view.document(), {2, 1}));
    QCOMPARE(dragged->text(), "![i](images/my%20photo.png)");
    QTextCursor drop(view.document());
    drop.beginEditBlock();
    QTextCursor source(view.document());
    source.setPosition(2);
    source.setPosition(3, QTextCursor::KeepAnchor);
    source.removeSelectedText();
    drop.setPosition(view.document()->characterCount() - 1);
    view.setTextCursor(drop);
    paste(&view, dragged.get(), context(true));
    drop.endEditBlock();

    const QString after = "A  B C![i](images/my%20photo.png)";
    QCOMPARE(transformImagesToText(view.document()), after);
    QVERIFY(ImageAttachment::at(view.document(), 6));
    view.undo();
    QCOMPARE(transformImagesToText(view.document()), before);
    QVERIFY(ImageAttachment::at(view.document(), 2));
    view.redo();
    QCOMPARE(transformImagesToText(view.document()), after);
}

void PasteTransformTest::commandsAndAPastedPictureUndoToTheOriginal()
{
    TemporaryPreferenceStore store;
    QTextEdit view;
    MarkdownEditingCommands *commands = MarkdownEditingCommands::install(&view);
    const QString original = "Title\nsee site\nbuy milk";
    view.setPlainText(original);

    QTextCursor cursor(view.document());
    view.setTextCursor(cursor);
    commands->insertHeading();
    cursor.setPosition(12);
    cursor.setPosition(16, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    commands->insertLink();
    cursor.setPosition(view.document()->characterCount() - 1);
    view.setTextCursor(cursor);
    commands->insertTaskList();
    QCOMPARE(charactersOf(view.document()), "# Title\nsee [site]()\n- [ ] buy milk");

    cursor.setPosition(view.document()->characterCount() - 1);
    view.setTextCursor(cursor);
    std::unique_ptr<QMimeData> picture(filesData({documents_->filePath("images/my photo.png")}));
    paste(&view, picture.get(), context(true));
    QTRY_COMPARE(transformImagesToText(view.document()),
                 "# Title\nsee [site]()\n- [ ] buy milk![](images/my%20photo.png)");

    int steps = 0;
    while (view.document()->isUndoAvailable() && steps < 10) {
        view.undo();
        ++steps;
    }
    QCOMPARE(steps, 4);
    QCOMPARE(charactersOf(view.document()), original);
}

QTEST_MAIN(PasteTransformTest)
#include "PasteTransformTest.moc"
