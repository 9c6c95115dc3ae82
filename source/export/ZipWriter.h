#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Writes a new zip archive in one pass with libzip: entries are added from
// memory in the order given and the archive is written when it is closed.
// An archive that is not closed successfully leaves no file behind.
class ZipWriter {
public:
    enum class Compression { stored, deflated };

    // Creates (or truncates) the archive at the path; isOpen() tells
    // whether that worked.
    explicit ZipWriter(const QString &path);
    // Discards an archive that was not closed.
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    bool isOpen() const { return archive_ != nullptr; }
    // A file entry holding the bytes; a name ending in "/" adds a folder
    // entry. False when the entry cannot be added (the archive is then
    // unusable: close() fails).
    bool add(const QString &name, const QByteArray &bytes, Compression compression = Compression::deflated);
    // A file entry read from the file when the archive is written, so that
    // a large part is never held in memory; the file must stay until then.
    bool addFile(const QString &name, const QString &path, Compression compression = Compression::deflated);
    // Writes the archive; false when it cannot be written, and the partial
    // file is removed.
    bool close();

private:
    void discard();
    bool addSource(const QByteArray &entry, struct zip_source *source, Compression compression);

    QString path_;
    struct zip *archive_ = nullptr;
    // libzip reads the bytes when the archive is closed.
    QList<QByteArray> kept_;
    bool failed_ = false;
};
