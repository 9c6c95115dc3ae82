#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// A recovered text (a recovery copy, the kept text of a save that was cut
// off) written as a new document beside the others: "Name (Recovered).md",
// numbered when the name is taken. Touches the file system: call it on a
// pool thread.
namespace RecoveredDocument {

// Writes the text of the document at the path (empty when it is not known)
// into the documents folder (when there is none, the document's own folder,
// else the home folder), no more open than that document from its first
// byte (readable by the user alone when the document is not known or
// gone). Gives the new document's path, or why it could not
// be written; nothing of a write that failed is left, nor of one that the
// end of the run cut off (a later launch removes its temporary file).
std::variant<QString, Error> write(const QByteArray &text, const QString &documentPath, const QString &documentsFolder);

// A recovered document that write made of a text of the document at
// documentPath (empty when it is not known), in one of the folders (not in
// their subfolders), whose bytes are those of the text at the path: the
// text was opened as a document before. Other files never count, whatever
// they hold (a copy the writer made, a temporary file). None when no such
// document holds the text, or the text cannot be read.
std::optional<QString> documentHolding(const QString &textPath, const QString &documentPath,
                                       const QStringList &folders);

} // namespace RecoveredDocument
