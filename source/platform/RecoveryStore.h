#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Copies of text that could not be saved where it belongs (a failed save, a
// document whose file was deleted), kept under the app's data folder
// ("Recovery", private to the user) until the text is saved somewhere, and
// offered back at the next launch. One copy per document, the latest text.
//
// Everything here touches the file system: call it on a pool thread.
namespace RecoveryStore {

struct RecoveredText {
    // Where the text belonged.
    QString documentPath;
    // Where the copy is.
    QString contentsPath;
    QDateTime date;
};

// Off until the app turns it on at launch, so that programs and tests that
// do not want a store have none.
bool keepsCopies();
void setKeepsCopies(bool keeps);

// Keeps the bytes as the document's recovery copy, replacing the one before.
OptionalError keep(const QString &documentPath, const QByteArray &bytes);
// The text is saved: its copy goes.
void discard(const QString &documentPath);
bool hasCopy(const QString &documentPath);
// Every copy kept, oldest first.
QList<RecoveredText> list();
void remove(const RecoveredText &copy);

} // namespace RecoveryStore
