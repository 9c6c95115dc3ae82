/*
 * Gathers entries for a zip archive through libzip, which writes them out only in close(). After
 * one failed addition the later ones return false and close() discards everything. Destroying the
 * writer without a successful close() also removes the file at its path.
 */
#include "export/ZipWriter.h"

#include <QFile>

#include <zip.h>

ZipWriter::ZipWriter(const QString &path) : path_(path)
{
    QFile::remove(path);
    int error = 0;
    archive_ = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
}

ZipWriter::~ZipWriter()
{
    if (archive_)
        discard();
}

void ZipWriter::discard()
{
    zip_discard(archive_);
    archive_ = nullptr;
    kept_.clear();
    QFile::remove(path_);
}

bool ZipWriter::add(const QString &name, const QByteArray &bytes, Compression compression)
{
    if (!archive_ || failed_)
        return false;
    const QByteArray entry = name.toUtf8();
    // A name such as "images/" makes a directory entry; its bytes and compression go unused.
    if (entry.endsWith('/')) {
        failed_ = zip_dir_add(archive_, entry.constData(), ZIP_FL_ENC_UTF_8) < 0;
        return !failed_;
    }
    // libzip does not copy the buffer, so the bytes must live until the archive is closed or
    // discarded.
    kept_.append(bytes);
    const QByteArray &data = kept_.constLast();
    return addSource(entry, zip_source_buffer(archive_, data.constData(), zip_uint64_t(data.size()), 0),
                     compression);
}

bool ZipWriter::addFile(const QString &name, const QString &path, Compression compression)
{
    if (!archive_ || failed_)
        return false;
    // The file is read at close(), so it must stay in place until then.
    return addSource(name.toUtf8(), zip_source_file(archive_, QFile::encodeName(path).constData(), 0, -1),
                     compression);
}

bool ZipWriter::addSource(const QByteArray &entry, zip_source_t *source, Compression compression)
{
    zip_int64_t index = -1;
    if (source) {
        index = zip_file_add(archive_, entry.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // libzip takes over the source only when the addition succeeds.
        if (index < 0)
            zip_source_free(source);
    }
    if (index >= 0) {
        const zip_int32_t method = compression == Compression::stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression(archive_, zip_uint64_t(index), method, 0) != 0)
            index = -1;
    }
    failed_ = index < 0;
    return !failed_;
}

bool ZipWriter::close()
{
    if (!archive_)
        return false;
    // A failed zip_close() leaves the archive open, so it still has to be discarded.
    if (failed_ || zip_close(archive_) != 0) {
        discard();
        return false;
    }
    archive_ = nullptr;
    kept_.clear();
    return true;
}
