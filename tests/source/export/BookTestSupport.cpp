/*
 * Reads back exported books and sample documents so that tests can check their content. Looking up
 * one archive entry goes through the full listing, and the sample text is found through the sample
 * folder. Nothing is cached, so a repeated lookup reads the whole archive again.
 */
#include "export/BookTestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

QList<ZipEntry> zipEntries(const QString &path)
{
    QList<ZipEntry> entries;
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t info;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &info) != 0)
            continue;
        ZipEntry entry;
        entry.name = QString::fromUtf8(info.name);
        entry.stored = info.comp_method == ZIP_CM_STORE;
        // An entry that cannot be opened is still listed, with empty bytes.
        if (zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0)) {
            entry.bytes.resize(qsizetype(info.size));
            const zip_int64_t read = zip_fread(file, entry.bytes.data(), info.size);
            // A failed read returns -1 and leaves the bytes empty; a short one keeps only what
            // arrived.
            entry.bytes.resize(read < 0 ? 0 : qsizetype(read));
            zip_fclose(file);
        }
        entries.append(entry);
    }
    zip_close(archive);
    return entries;
}

QByteArray zipEntry(const QString &path, const QString &name)
{
    // The first of several entries with the same name wins.
    for (const ZipEntry &entry : zipEntries(path))
        if (entry.name == name)
            return entry.bytes;
    return QByteArray();
}

bool isWellFormedXml(const QByteArray &text, QString *error)
{
    QXmlStreamReader reader(text);
    // An error also ends the loop, since atEnd() is then true.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError() && error)
        *error = QStringLiteral("%1 at line %2").arg(reader.errorString()).arg(reader.lineNumber());
    return !reader.hasError();
}

QString bookSampleFolder() { return QStringLiteral(DIDUDUV_BOOK_SAMPLES); }

QString bookSampleText()
{
    QFile file(bookSampleFolder() + QStringLiteral("/sample.md"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

QStringList tableWords(const QString &markdown)
{
    QStringList words;
    // The row "| a b | c |" gives a, b and c; a row with "---" anywhere is skipped, which drops
    // the separator.
    for (const QString &line : markdown.split('\n'))
        if (line.startsWith('|') && !line.contains("---"))
            words << line.split(QRegularExpression("[|\\s]+"), Qt::SkipEmptyParts);
    return words;
}
