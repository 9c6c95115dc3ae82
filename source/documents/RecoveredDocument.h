#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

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

} // namespace RecoveredDocument
