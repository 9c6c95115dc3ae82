#pragma once

#include "platform/Error.h"
#include "platform/FileSystem.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <variant>

// One version of a file: the file as it is now (the current version), or a
// copy of it that the app kept.
struct FileVersion {
    // The file this is a version of.
    QUrl itemURL;
    // Where the version's contents can be read; the file itself for the
    // current version.
    QUrl url;
    // The store's name of a kept version; empty for the current version.
    QString identifier;
    // The document's name (without extension) when the version was made.
    QString localizedName;
    std::optional<QDateTime> modificationDate;
    std::optional<QString> localizedNameOfSavingComputer;
    // The app's unsaved text of a document whose file changed outside it.
    bool isConflict = false;
    bool isResolved = false;

    bool isCurrent() const { return identifier.isEmpty(); }
    bool operator==(const FileVersion &) const = default;
};

// The versions of documents. Every save of a document keeps a copy of what
// it wrote, in a folder per document under the app's data folder
// ("Versions"); at most maximumVersionCount copies per document, none older
// than maximumVersionAgeDays. When a file changes outside the app while its
// document has unsaved changes, both sides are kept: the file's new
// contents as a version, the document's text as a conflict version, which
// stays until the conflict is resolved.
//
// Everything here touches the file system: call it on a pool thread (the
// non-local lookup excepted). Calls from several threads are safe.
namespace FileVersions {

inline constexpr int maximumVersionCount = 50;
inline constexpr int maximumVersionAgeDays = 30;

// Whether saves and conflicts keep versions; off until the app turns it on
// at launch, so that programs and tests that do not want a store have none.
bool keepsVersions();
void setKeepsVersions(bool keeps);

// The file as it is now; none when nothing is at the URL.
std::optional<FileVersion> currentVersionOfItemAtURL(const QUrl &url);
// Every kept version that is not the file as it is now, oldest first.
QList<FileVersion> otherVersionsOfItemAtURL(const QUrl &url);
// The conflict versions not yet marked resolved, oldest first.
QList<FileVersion> unresolvedConflictVersionsOfItemAtURL(const QUrl &url);
// Versions kept somewhere else than on this computer. There are none: the
// completion gets an empty list on the GUI thread, after the call returns.
void getNonlocalVersionsOfItemAtURL(const QUrl &url,
                                    std::function<void(std::optional<QList<FileVersion>>, OptionalError)> completion);

// A save wrote the bytes to the file, which is now in the given state.
OptionalError keepSavedVersion(const QString &path, const QByteArray &bytes, const FileSystem::FileIdentity &identity);
// The document's side of a conflict.
OptionalError keepConflictVersion(const QString &path, const QByteArray &bytes);
// Writes the version's contents over the file (atomically) and keeps them
// as the file's newest version. The current version replaces nothing.
OptionalError replaceItemAtURL(const FileVersion &version, const QUrl &url);
// Forgets every kept version of the file but the one it holds now.
OptionalError removeOtherVersionsOfItemAtURL(const QUrl &url);
OptionalError setResolved(const FileVersion &version, bool resolved);
// The file moved: its versions go with it.
OptionalError moveVersionsOfItem(const QString &fromPath, const QString &toPath);
// Applies the bounds to the versions of every document, also of those no
// longer saved (moved or deleted by others), so nothing stays past its age.
void removeExpiredVersions();

} // namespace FileVersions
