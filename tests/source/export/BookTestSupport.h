#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One entry of a zip archive as the tests read it.
struct ZipEntry {
    QString name;
    QByteArray bytes;
    bool stored = false; // kept without compression
};

// The entries of the archive in their order; empty when it cannot be read.
QList<ZipEntry> zipEntries(const QString &path);
// The bytes of one entry; empty when there is none.
QByteArray zipEntry(const QString &path, const QString &name);

// Whether the text is a well-formed XML document; the parser's message in
// `error` when it is not.
bool isWellFormedXml(const QByteArray &text, QString *error = nullptr);

// The words of a document's table rows, between the bars.
QStringList tableWords(const QString &markdown);

// The folder of the rich sample document and its pictures.
QString bookSampleFolder();
QString bookSampleText();
