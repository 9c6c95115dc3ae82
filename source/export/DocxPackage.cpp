/*
 * Converts Markdown into a .docx file in stages inside a temporary folder. convertToDOCX drives
 * them: preparePackageRoot copies the template, the parser's exportDocx writes the document into
 * that copy, the next steps rewrite parts in place and add the font table, and createDocxFile zips
 * the folder and copies the archive to the destination. Each stage works on the files left by the
 * one before, so their order matters. The first error ends the conversion, and up to the end of
 * zipping the destination is untouched.
 */
#include "export/DocxPackage.h"

#include "export/DocxBodyLayout.h"

#include "access/AllowedFolders.h"
#include "export/ZipWriter.h"
#include "markdown/MarkdownParse.h"
#include "platform/Error.h"
#include "platform/TextDecoding.h"
#include "settings/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <optional>
#include <system_error>

namespace {

QString fileName(const QString &path) { return QFileInfo(path).fileName(); }

// The cause is reduced to two codes: a file that could not be opened counts as access denied, a
// later failure as an input/output error. The file object must still carry its error, so pass it
// before closing or reusing it.
Error writeError(const QString &path, const QFile &file)
{
    const int code = file.error() == QFileDevice::OpenError ? EACCES : EIO;
    return Error::fromSystem(std::error_code(code, std::generic_category()), Error::Access::writing, fileName(path));
}

OptionalError writeFile(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    // The chain stops at the first failure. The flush belongs to it because QFile buffers writes,
    // and a full disk may show only when the buffer goes out.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() || !out.flush())
        return writeError(path, out);
    return std::nullopt;
}

// None means that the file could not be opened; an empty file gives an empty string, which is no
// failure.
std::optional<QString> readFile(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(in.readAll());
}

// The characters of the text that stand for bytes of its file show in the
// package as every other export shows them: their signs (a replacement
// character for a stray byte, "⏎" for a carriage return), or the file's own
// character that they spell.
OptionalError showBytesOfTheFile(const QString &packageRoot)
{
    const auto held = [](QChar character) { return TextDecoding::standsForByte(character.unicode()); };
    // Only the XML parts are visited: pictures are binary, and decoding and re-encoding them as
    // UTF-8 would ruin them.
    QDirIterator parts(packageRoot, {QStringLiteral("*.xml"), QStringLiteral("*.rels")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (parts.hasNext()) {
        const QString path = parts.next();
        std::optional<QString> part = readFile(path);
        if (!part)
            return Error::fromSystem(std::error_code(EIO, std::generic_category()), Error::Access::reading,
                                     fileName(path));
        if (std::none_of(part->cbegin(), part->cend(), held))
            continue;
        if (OptionalError error = writeFile(path, TextDecoding::showingBytesOfTheFile(*part).toUtf8()))
            return error;
    }
    return std::nullopt;
}

// The font table's name for a kind of font, and its pitch.
std::pair<const char *, const char *> fontTableFamily(FontManager::Generic kind)
{
    switch (kind) {
    case FontManager::Generic::serif:
        return {"roman", "variable"};
    case FontManager::Generic::monospace:
        return {"modern", "fixed"};
    case FontManager::Generic::sansSerif:
        break;
    }
    return {"swiss", "variable"};
}

// The template's files below the folder, relative names in a stable order.
QStringList templateFiles(const QString &folder)
{
    QStringList names;
    // Hidden files count too: a package keeps its root relationships in "_rels/.rels", whose
    // leading dot hides it on Unix. Folders themselves are not listed, so an empty one is lost.
    // createDocxFile lists the finished package through here as well.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        names.append(QDir(folder).relativeFilePath(files.next()));
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

Error DocXSavingErrors::error(int code)
{
    // Code 1, for example, reads "The operation couldn’t be completed. (Diduduv.DocXSavingErrors
    // error 1.)".
    const QString description =
        QCoreApplication::translate("Error", "The operation couldn’t be completed. (%1 error %2.)")
            .arg(QString::fromLatin1(domain))
            .arg(code);
    return Error{QString::fromLatin1(domain), code, description};
}

DocxPackageSettings DocxPackageSettings::fromPreferences()
{
    DocxPackageSettings settings;
    const qint64 font = Preferences::docxFont();
    const FontManager::ShownFont shown =
        FontManager::shownFont(QFont(DocxPackage::fontName(font)), DocxPackage::fontKind(font));
    settings.fontName = shown.family;
    settings.fontKind = shown.generic;
    settings.pageNumbers = Preferences::docxPageNumbers();
    settings.pageNumbersAlignment = Preferences::docxPageNumbersAlignment();
    settings.numberEveryEquation = Preferences::mathAutoNumbering();
    const PaperInfo &page = PaperInfo::shared();
    settings.paper = PaperInfo::sizeFor(page.paperSize());
    settings.margins = page.margins().inPoints();
    return settings;
}

namespace DocxPackage {

namespace {

struct BodyFont {
    const char *name;
    FontManager::Generic kind;
};

const BodyFont &bodyFont(qint64 index)
{
    static const BodyFont fonts[] = {{"Avenir Next", FontManager::Generic::sansSerif},
                                     {"Cochin", FontManager::Generic::serif},
                                     {"Helvetica Neue", FontManager::Generic::sansSerif},
                                     {"Optima", FontManager::Generic::sansSerif},
                                     {"Times New Roman", FontManager::Generic::serif}};
    // The table follows the stored index, so reordering it would change the meaning of saved
    // choices. The bound 4 is the last index and must grow with the table; -1 and 5 both give
    // Avenir Next.
    return fonts[index >= 0 && index <= 4 ? index : 0];
}

} // namespace

QString fontName(qint64 index) { return QString::fromLatin1(bodyFont(index).name); }

FontManager::Generic fontKind(qint64 index) { return bodyFont(index).kind; }

QString failureMessage() { return QCoreApplication::translate("DocxPackage", "Error converting Markdown to DocX."); }

OptionalError preparePackageRoot(const QString &templateFolder, const QString &packageRoot)
{
    // A missing folder lists no files, so it ends like an empty one in the noBlankDocument error,
    // before anything is written.
    const QStringList names = templateFiles(templateFolder);
    if (!QFileInfo(templateFolder).isDir() || names.isEmpty())
        return DocXSavingErrors::error(DocXSavingErrors::noBlankDocument);
    // For "word/styles.xml" the folder "word" is made first, and with the first file the package
    // root itself. A failure halfway leaves the files written so far, for the caller to remove.
    for (const QString &name : names) {
        const QString source = templateFolder + QLatin1Char('/') + name;
        const QString target = packageRoot + QLatin1Char('/') + name;
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return Error::fromSystem(std::error_code(EIO, std::generic_category()), Error::Access::reading, name);
        // Written anew rather than copied, so that parts copied from the
        // read-only resources can be rewritten.
        QDir().mkpath(QFileInfo(target).path());
        QFile out(target);
        // The written count is compared with the size of the source, so a short read fails here as
        // well as a short write.
        if (!out.open(QIODevice::WriteOnly) || out.write(in.readAll()) != in.size() || !out.flush())
            return writeError(target, out);
    }
    return std::nullopt;
}

OptionalError updateStyleFile(const QString &packageRoot, const QString &fontName)
{
    const QString path = packageRoot + QStringLiteral("/word/styles.xml");
    std::optional<QString> styles = readFile(path);
    if (!styles)
        return Error::fromSystem(std::error_code(ENOENT, std::generic_category()), Error::Access::reading,
                                 fileName(path));
    // The name goes into attribute values.
    QString escaped = fontName.toHtmlEscaped();
    // The placeholder is escaped so that it matches as plain text. If it does not occur, the file
    // is written back and the call still succeeds.
    styles->replace(QRegularExpression(QRegularExpression::escape(QString::fromLatin1(fontPlaceholder)),
                                       QRegularExpression::CaseInsensitiveOption),
                    escaped);
    return writeFile(path, styles->toUtf8());
}

OptionalError addFontTable(const QString &packageRoot, const DocxPackageSettings &settings)
{
    QString table =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<w:fonts xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">\n");
    // The body font, and the code blocks' font of the styles.
    const std::pair<QString, FontManager::Generic> fonts[] = {
        {settings.fontName, settings.fontKind}, {QStringLiteral("Courier New"), FontManager::Generic::monospace}};
    for (const auto &[name, kind] : fonts) {
        const auto [family, pitch] = fontTableFamily(kind);
        // The three values go in through one arg() call, so a font name that itself contains "%2"
        // is not taken for a marker, as it would be with chained calls.
        table += QStringLiteral("<w:font w:name=\"%1\"><w:family w:val=\"%2\"/><w:pitch w:val=\"%3\"/></w:font>\n")
                     .arg(name.toHtmlEscaped(), QLatin1String(family), QLatin1String(pitch));
    }
    table += QStringLiteral("</w:fonts>\n");
    if (OptionalError error = writeFile(packageRoot + QStringLiteral("/word/fontTable.xml"), table.toUtf8()))
        return error;

    const QString relationsPath = packageRoot + QStringLiteral("/word/_rels/document.xml.rels");
    // The relationships end the file; a text of many links has many of
    // them, so only the file's end is read and rewritten.
    QFile relations(relationsPath);
    // With 10000 bytes reading starts at 5904, with 3000 at 0. The closing tag must lie within
    // these last 4096 bytes to be found.
    const qint64 tailStart = std::max<qint64>(0, relations.size() - 4096);
    QByteArray tail;
    if (relations.open(QIODevice::ReadWrite) && relations.seek(tailStart))
        tail = relations.readAll();
    // A file that could not be opened leaves the tail empty, so it ends in the same error as one
    // without the closing tag.
    const qsizetype end = tail.lastIndexOf("</Relationships>");
    if (end < 0)
        return Error::fromSystem(std::error_code(ENOENT, std::generic_category()), Error::Access::reading,
                                 fileName(relationsPath));
    // The writer numbers its relationships; this id is not a number.
    const QByteArray rest = "<Relationship Id=\"rIdFontTable\" "
                            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                            "fontTable\" Target=\"fontTable.xml\"/>\n" +
                            tail.mid(end);
    // Offsets in the tail count from its start: a tag at 4070 in a tail from 5904 lies at 9974 in
    // the file. The new entry overwrites the tag from there and the tag follows again, so the file
    // only grows and needs no truncating.
    if (!relations.seek(tailStart + end) || relations.write(rest) != rest.size() || !relations.flush())
        return writeError(relationsPath, relations);
    return std::nullopt;
}

OptionalError createDocxFile(const QString &packageRoot, const QString &archive, const QString &destination)
{
    {
        ZipWriter zip(archive);
        if (!zip.isOpen())
            return DocXSavingErrors::error(DocXSavingErrors::compressionFailed);
        QStringList names = templateFiles(packageRoot);
        // The content types first, as office software expects to find them.
        const QString contentTypes = QStringLiteral("[Content_Types].xml");
        // Sorting alone would not ensure this: "[" comes after the capital letters, so a name
        // starting with one would stand before it.
        if (names.removeOne(contentTypes))
            names.prepend(contentTypes);
        // Read from the files as the archive is written: a long text's body
        // is many times its size.
        for (const QString &name : names)
            if (!zip.addFile(name, packageRoot + QLatin1Char('/') + name))
                return DocXSavingErrors::error(DocXSavingErrors::compressionFailed);
        // A ZIP file has its directory at the end, so an archive that fails on closing cannot be
        // used even if each file was added.
        if (!zip.close())
            return DocXSavingErrors::error(DocXSavingErrors::compressionFailed);
    }
    // copy_file without options refuses an existing target, so the old file goes first; if it
    // cannot be removed, the copy reports the error. A failure in zipping has returned before this
    // and left the old file in place.
    QFile::remove(destination);
    std::error_code error;
    if (!std::filesystem::copy_file(QFile::encodeName(archive).toStdString(),
                                    QFile::encodeName(destination).toStdString(), error))
        return Error::fromSystem(error ? error : std::make_error_code(std::errc::io_error), Error::Access::writing,
                                 fileName(destination));
    return std::nullopt;
}

OptionalError convertToDOCX(const QString &markdown, const QString &resourceFolder, const QString &destination,
                            const DocxPackageSettings &settings, const QString &templateFolder)
{
    const Error failure = Error::posix(0, failureMessage());
    if (markdown.isEmpty() || destination.isEmpty())
        return failure;

    QTemporaryDir work(QDir(QDir::tempPath()).filePath(QStringLiteral("diduduv-docx-XXXXXX")));
    if (!work.isValid())
        return Error::fromSystem(std::make_error_code(std::errc::io_error), Error::Access::writing, QString());
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // The package gets a folder of its own, not yet made. The archive and the empty picture folder
    // lie beside it, so they are never zipped along.
    const QString packageRoot = work.filePath(uuid);
    if (OptionalError error = preparePackageRoot(templateFolder, packageRoot))
        return error;

    // Without a document folder, relative names resolve in an empty folder.
    QString pictureFolder = resourceFolder;
    if (pictureFolder.isEmpty()) {
        pictureFolder = work.filePath(QStringLiteral("no-folder"));
        QDir().mkpath(pictureFolder);
    }
    {
        // Access to the granted folders while the text is read and its
        // pictures copied.
        AllowedFolders allowed;
        auto parse = MarkdownParse::fromWritersText(
            markdown, settings.holdsBytes, ext::docx_body_set, 0,
            MarkdownParse::Transclusion{resourceFolder, allowed.folders(), FORMAT_DOCX});
        if (!parse)
            return failure;
        // The page lengths are positional, in points: width, height, top, bottom, left, right.
        // QMarginsF itself is built as left, top, right, bottom, so the two orders must not be
        // mixed.
        const DocxBodyLayout layout(settings.fontName,
                                    docx_page{settings.paper.width(), settings.paper.height(), settings.margins.top(),
                                              settings.margins.bottom(), settings.margins.left(),
                                              settings.margins.right()});
        docx_settings writer = layout.settings();
        writer.page_numbers = settings.pageNumbers;
        writer.page_number_alignment = settings.pageNumbersAlignment;
        writer.granted_folders = allowed.folders();
        writer.number_every_equation = settings.numberEveryEquation;
        // The writer also writes the numbering part, from the list ids it
        // hands out; an incomplete package is never zipped.
        if (!parse->exportDocx(writer, QFile::encodeName(pictureFolder), QFile::encodeName(packageRoot)))
            return failure;
    }

    // Runs before the font name goes into the styles and the font table, so it passes only over
    // what the template and the writer put there. Without the flag it must not run, since the same
    // characters are then the user's own text.
    if (settings.holdsBytes)
        if (OptionalError error = showBytesOfTheFile(packageRoot))
            return error;
    // The same resolved name goes into the styles and the font table, so that the table's entry
    // describes the font the styles ask for.
    if (OptionalError error = updateStyleFile(packageRoot, settings.fontName))
        return error;
    if (OptionalError error = addFontTable(packageRoot, settings))
        return error;
    const QString archive =
        work.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".zip"));
    if (OptionalError error = createDocxFile(packageRoot, archive, destination))
        return error;
    if (!QFileInfo(destination).isFile())
        return failure;
    return std::nullopt;
}

} // namespace DocxPackage
