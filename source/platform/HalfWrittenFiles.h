#pragma once

#include "platform/FileSystem.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// What the app learned of files that a save cut off left half written and
// that could not be finished: which file (its device and inode, which every
// name of it shares), its size and time then, and the SHA-1 of what the cut
// left in it. Kept under the app's data folder ("Half Written", private to
// the user), apart from the recovery copies and the versions: the file is
// held as half written under any name it takes, whatever became of the
// save's text, until it holds something else (the writer saved over it, or
// another program wrote it).
//
// Everything here touches the file system: call it on a pool thread.
namespace HalfWrittenFiles {

struct Record {
    // The name the file had when it was found.
    QString documentPath;
    FileSystem::FileIdentity file;
    QByteArray digest;
    // When the save that was cut off began.
    QDateTime date;
};

// The file at the path, as it is now (its bytes read again), holds what a
// save dated so left half written. Nothing when it cannot be read or there
// is no data folder.
void record(const QString &path, const QDateTime &date);
// The record of the file at the path (by any of its names), when it still
// holds what was recorded; a record it no longer matches goes.
std::optional<Record> recordFor(const QString &path);
// The file is whole: its record goes.
void forget(const FileSystem::FileIdentity &file);
// The files held as half written by the save dated so, by the names they
// have now: the name recorded, or another in its folder (renamed since).
QStringList filesOfSave(const QDateTime &date);

} // namespace HalfWrittenFiles
