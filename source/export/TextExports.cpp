/*
 * Produces the text of the HTML, LaTeX, book and e-mail exports, and writes the first two to
 * files. Both file exports take one path: the Markdown is converted, the text is finished if need
 * be, the file is written atomically, and the result carries its path or an error. A LaTeX export
 * also has a folder of pictures, whose name is worked out from the name of the .tex file; writing,
 * finding and copying an export all depend on that one rule. The style sheet, book and e-mail
 * functions return their text and leave the writing to the caller. Nothing but compiled patterns
 * is kept between calls.
 */
#include "export/TextExports.h"

#include "export/BookExportScreen.h"
#include "export/LatexPictureCopies.h"
#include "platform/FileSystem.h"
#include "platform/TextDecoding.h"
#include "preview/MarkdownUtilities.h"
#include "preview/PreviewSchemeHandler.h"
#include "settings/FontManager.h"
#include "util/Strings.h"

#include "markdown/MarkdownParse.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>

namespace {

// A resource that cannot be opened gives an empty text, so a style sheet built from it lacks that
// part and no error is raised.
QString resourceText(const QString &name)
{
    QFile file(QStringLiteral(":/preview/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The conversion written to a file of the folder: an error when it fails.
TextExports::FileResult writeExport(const MarkdownUtilities::Conversion &conversion, const QString &folder,
                                    const QString &name, const std::function<QString(const QString &)> &finish)
{
    // An error that the conversion returns along with a text stays in the result, beside the path
    // if the write succeeds.
    TextExports::FileResult result{std::nullopt, name, conversion.error};
    // With no text there must be an error, so one is made up when the conversion gave none; a
    // result without a path then has a reason in each case.
    if (!conversion.text) {
        if (!result.error)
            result.error = Error::posix(0, QStringLiteral("Error converting Markdown to HTML."));
        return result;
    }
    // Not into the working folder.
    if (folder.isEmpty()) {
        result.error = TextExports::noExportFolder();
        return result;
    }
    const QString target = QDir(folder).filePath(name);
    // An earlier export of the same name goes first; a failed removal is
    // left to the write that follows.
    QFile::remove(target);
    // An empty function, as writeLatex passes, means that the text is written as it was converted.
    const QString text = finish ? finish(*conversion.text) : *conversion.text;
    if (const OptionalError written = FileSystem::writeAtomically(target, text.toUtf8(), true)) {
        result.error = written;
        return result;
    }
    // Set after the write has succeeded, so a path in the result stands for a file that was
    // written.
    result.path = target;
    return result;
}

// RFC 2047 encoded words of the text, each short enough for a header line,
// cut between whole characters.
QByteArray encodedHeaderWords(const QString &text)
{
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype at = 0; at < text.size();) {
        // A surrogate pair is taken as one character of two units, since encoding its halves
        // separately would destroy it.
        const qsizetype length = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        const QByteArray character = text.mid(at, length).toUtf8();
        // 39 bytes make 52 characters of Base64: with "Subject: " and the
        // word's frame a line stays within 78 characters.
        if (chunk.size() + character.size() > 39) {
            // A character has at most 4 bytes, so a chunk that would overflow is never empty. Of
            // twenty letters "é" with 2 bytes each, nineteen make a chunk of 38 bytes and the
            // twentieth starts the next.
            words.append(chunk);
            chunk.clear();
        }
        chunk += character;
        at += length;
    }
    // An empty text still gives one word with nothing in it, so the header is not left without a
    // value.
    if (!chunk.isEmpty() || words.isEmpty())
        words.append(chunk);
    QByteArray header;
    for (const QByteArray &word : words) {
        // A line break and a space continue the header on the next line. Readers drop the white
        // space between two encoded words, so the subject gains no space there.
        if (!header.isEmpty())
            header += "\r\n ";
        header += "=?UTF-8?B?" + word.toBase64() + "?=";
    }
    return header;
}

} // namespace

QString TextExports::fileName(const QString &title, const QString &extension) { return bookFileName(title, extension); }

QString TextExports::pdfFileName(const QString &title)
{
    QString name = fileName(title, QStringLiteral("pdf"));
    // The four characters cut off are the ".pdf" just added, and the title's own ending stays with
    // its capitals: "Report.PDF" is kept instead of becoming "Report.PDF.pdf".
    if (title.trimmed().endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

QString TextExports::htmlCSS()
{
    // All five values are filled in by one call of arg, so a font name that happens to hold "%2"
    // is not taken for a placeholder.
    const QString variables =
        QStringLiteral(":root { --html-font-name: %1; --code-font-name: %2; --html-font-size: %3; "
                       "--html-header-alignment: %4; --html-text-align: %5; }")
            .arg(FontManager::cssFamilies(FontManager::previewShownFont()),
                 FontManager::cssFamilies(FontManager::previewCodeShownFont()),
                 QString::asprintf("%.0fpx", double(FontManager::previewFontSize())),
                 MarkdownUtilities::headingAlignment(), MarkdownUtilities::textAlignment());
    QString headings = MarkdownUtilities::rightToLeftHeadingRule();
    if (!headings.isEmpty())
        headings += QLatin1Char('\n');
    // The order matters: of two CSS rules with equal weight the later one wins, so the heading and
    // table cell rules can override the sheets from the resources.
    return variables + resourceText(QStringLiteral("html.css")) + resourceText(QStringLiteral("common.css"))
        + headings + MarkdownUtilities::tableCellAlignmentRule() + QLatin1Char('\n');
}

QString TextExports::epubCSS() { return Strings::minify(resourceText(QStringLiteral("epub.css"))); }

QString TextExports::withStyleBlock(const QString &page, const QString &css)
{
    const qsizetype head = page.indexOf(QLatin1String("</head>"));
    if (head < 0)
        return page;
    QString result = page;
    // Placed at the very end of the head, so the block comes after styles the page already has
    // there and wins over those of equal weight.
    result.insert(head, QStringLiteral("\t<style type=\"text/css\">\n") + css + QStringLiteral("\n\t</style>\n"));
    return result;
}

QString TextExports::convertToXHTML(const QString &html)
{
    QString xhtml = html;
    // Takes away the scheme and its slashes, so that an address ending in ":///images/a.png" is
    // left as "images/a.png".
    xhtml.remove(QLatin1String(PreviewSchemeHandler::imageScheme) + QStringLiteral(":///"));
    xhtml.replace(QLatin1String("<br>"), QLatin1String("<br />"));
    xhtml.replace(QLatin1String("<hr>"), QLatin1String("<hr />"));
    // The added space lets a column without attributes match the column pattern below. That
    // pattern needs the space itself, to keep it from matching the start of a colgroup tag.
    xhtml.replace(QLatin1String("<col>"), QLatin1String("<col >"));
    // XML predefines just five named entities and this is not one of them, so an XML parser would
    // reject the name; the number needs no declaration.
    xhtml.replace(QLatin1String("&nbsp;"), QLatin1String("&#160;"));
    static const QRegularExpression image(QStringLiteral("(<img(.*?)>)"));
    static const QRegularExpression input(QStringLiteral("(<input(.*?)>)"));
    static const QRegularExpression column(QStringLiteral("(<col (.*?)>)"));
    for (const QRegularExpression *element : {&image, &input, &column}) {
        const QString closing = element == &image ? QStringLiteral("</img>")
            : element == &input                   ? QStringLiteral("</input>")
                                                  : QStringLiteral("</col>");
        // Puts the matched tag back unchanged with its closing tag right behind it. The patterns
        // stop at the first closing angle bracket, so two images on one line are closed
        // separately.
        xhtml.replace(*element, QStringLiteral("\\1") + closing);
    }
    return xhtml;
}

Error TextExports::noExportFolder()
{
    return Error::posix(ENOENT, QCoreApplication::translate("TextExports", "The export folder could not be made."));
}

TextExports::FileResult TextExports::writeHTML(const QString &text, const QString &documentPath, const QString &folder,
                                               const QString &title, const QString &css, bool holdsBytes)
{
    return writeExport(MarkdownUtilities::convertMarkdown(text, MarkdownUtilities::fullPageExtensions, FORMAT_HTML,
                                                          documentPath, holdsBytes),
                       folder, fileName(title, QStringLiteral("html")),
                       [css](const QString &page) { return withStyleBlock(page, css); });
}

TextExports::FileResult TextExports::writeLatex(const QString &text, const QString &documentPath, const QString &folder,
                                                const QString &title, bool holdsBytes, bool numberEveryEquation)
{
    // The signs go in before the writer, which declares every character
    // of the text for LaTeX (it has no font for the stand-ins themselves).
    const QString shown = holdsBytes ? TextDecoding::showingBytesOfTheFile(text) : text;
    // latexPicturesOf and saveLatexCopy find the pictures again by applying folderNameFor to the
    // file's name, so the folder has to be named from exactly this name.
    const QString name = fileName(title, QStringLiteral("tex"));
    const QString pictures = LatexPictureCopies::folderNameFor(name);
    // Pictures are copied beside the export, none of an earlier one left.
    if (!folder.isEmpty())
        QDir(QDir(folder).filePath(pictures)).removeRecursively();
    // Has to outlive the conversion below, as the copier refers to it. It is made after the old
    // folder is removed, so new copies are not swept away with the old ones.
    LatexPictureCopies copies(folder, pictures);
    const MarkdownUtilities::PictureCopier copier = [&copies, folder](const QString &path) -> std::optional<QString> {
        // Without a folder no picture is copied; the conversion still runs, and writeExport then
        // reports the missing folder.
        if (folder.isEmpty())
            return std::nullopt;
        return copies.copyOf(path);
    };
    // The conversion is an argument and so runs first: the pictures are copied before the .tex
    // that names them is written.
    return writeExport(MarkdownUtilities::convertMarkdown(shown, MarkdownUtilities::fullPageExtensions, FORMAT_LATEX,
                                                          documentPath, holdsBytes, copier, numberEveryEquation),
                       folder, name, nullptr);
}

// The ending is compared without regard to case, so "Notes.TEX" counts too. The folder must exist
// on disk; an export without one gives none, and saveLatexCopy then copies the .tex alone.
std::optional<QString> TextExports::latexPicturesOf(const QString &texPath)
{
    const QFileInfo tex(texPath);
    if (tex.suffix().compare(QLatin1String("tex"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString pictures = tex.dir().filePath(LatexPictureCopies::folderNameFor(tex.fileName()));
    if (!FileSystem::isFolder(pictures))
        return std::nullopt;
    return pictures;
}

OptionalError TextExports::saveLatexCopy(const QString &texPath, const QString &target)
{
    const auto read = FileSystem::readFile(texPath);
    if (const Error *error = std::get_if<Error>(&read))
        return *error;
    QByteArray tex = std::get<QByteArray>(read);
    if (const std::optional<QString> pictures = latexPicturesOf(texPath)) {
        const QString from = LatexPictureCopies::folderNameFor(QFileInfo(texPath).fileName());
        const QString to = LatexPictureCopies::folderNameFor(QFileInfo(target).fileName());
        const QDir copies(QFileInfo(target).dir().filePath(to));
        // mkpath also succeeds when the folder is already there. A failure is reported as EEXIST,
        // which fits a plain file standing in the folder's place.
        if (!QDir().mkpath(copies.path()))
            return Error::posix(
                EEXIST, QCoreApplication::translate("TextExports", "The folder \"%1\" could not be made.").arg(to));
        for (const QFileInfo &picture : QDir(*pictures).entryInfoList(QDir::Files)) {
            const QString copy = copies.filePath(picture.fileName());
            // A file of the same name makes way for the new copy; a folder of that name is not
            // removed.
            if (FileSystem::itemExists(copy) && !FileSystem::isFolder(copy))
                QFile::remove(copy);
            if (const std::error_code error = FileSystem::copyItem(picture.filePath(), copy))
                return Error::fromSystem(error, Error::Access::writing, picture.fileName());
        }
        // The copy names its own folder: the folder names never need TeX's
        // escapes (folderNameFor), so they stand in the text as they are.
        tex.replace('{' + from.toUtf8() + '/', '{' + to.toUtf8() + '/');
    }
    // Written last, so when a picture cannot be copied, a .tex already at the target is still as
    // it was.
    return FileSystem::writeAtomically(target, tex, true);
}

QString TextExports::emailPage(const QString &html)
{
    // The writer's diagram blocks: the source, escaped, in a division
    // named after the fence's language.
    static const QRegularExpression diagram(
        QStringLiteral("<div class=\"((?:mermaid|flow)[^\"<>]*)\">([^<]*)</div>"));
    QString page = html;
    // The source is escaped and holds no opening angle bracket, so the pattern can run to the end
    // of the division; a block with a tag inside is left alone. The class goes over to the new
    // element.
    page.replace(diagram, QStringLiteral("<pre class=\"\\1\">\\2</pre>"));
    return page;
}

QByteArray TextExports::emailMessage(const QString &subject, const QString &html)
{
    QByteArray message;
    message += "MIME-Version: 1.0\r\n";
    // The subject is encoded whole: no character of a title can start a
    // header of its own.
    message += "Subject: " + encodedHeaderWords(subject) + "\r\n";
    // Mail programs open a message marked unsent as a draft to send.
    message += "X-Unsent: 1\r\n";
    message += "Content-Type: text/html; charset=UTF-8\r\n";
    // The second line break makes the empty line that ends the headers; whatever follows is the
    // body.
    message += "Content-Transfer-Encoding: base64\r\n\r\n";
    const QByteArray body = html.toUtf8().toBase64();
    // MIME allows at most 76 characters of Base64 to a line: 160 characters become lines of 76, 76
    // and 8. An empty page adds no line, and the message then ends with its headers.
    for (qsizetype at = 0; at < body.size(); at += 76)
        message += body.mid(at, 76) + "\r\n";
    return message;
}
