#pragma once

#include "platform/Error.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The file work done outside the document objects: finding and preparing
// the container folder, renaming a document, moving and copying files into
// a folder under free names, free names themselves, the name and extension
// of new documents, and the sentences that file errors are shown with.
//
// Rename, move and copy run on the shared thread pool and call their
// completion on the GUI thread; everything else runs on the caller's thread.
class FSFileManager {
public:
    // Codes of the errors the service creates, in the POSIX domain.
    struct ErrorCode {
        static constexpr int invalidDestination = 513; // rename: no destination can be formed from the name
        static constexpr int fileExists = 516;         // rename: the name is taken
        static constexpr int copyDestinationNotFolder = 10004;
        static constexpr int moveDestinationUnusable = 10005;
        static constexpr int containerUnavailable = 10011;
    };

    using URLCompletion = std::function<void(OptionalError error, std::optional<QUrl> newURL)>;
    using URLsCompletion = std::function<void(OptionalError error, QList<QUrl> newURLs)>;
    using ContainerCompletion = std::function<void(std::optional<QUrl> containerURL, OptionalError error)>;

    static FSFileManager &sharedManager();

    // Whether there is a container folder at all.
    static bool iCloudAvailable();
    // The app's documents folder; empty when there is none.
    static QString getDocumentsDirectoryPath();
    // By "kDefaultExtensionPreferenceKey": "txt", "mkdown", "markdown", else "md".
    static QString defaultFileExtension();
    static QString defaultFileName();

    // The container's documents folder once a lookup has found it.
    std::optional<QUrl> ubiquityContainerURL() const;
    void setUbiquityContainerURL(const std::optional<QUrl> &url);
    // ubiquityContainerURL while a container is available.
    std::optional<QUrl> iCloudContainerURL() const;

    // Finds the container's documents folder, creating it when missing and
    // marking an empty one with an empty ".hidden" file. Without a container,
    // or with the folder already found, the completion runs at once on the
    // calling thread; otherwise later, on the GUI thread.
    void findUbiquityContainerURLWithCompletionHandler(ContainerCompletion completion);

    // Gives the item the new name (with extension) in its folder. Names that
    // are empty, contain a path separator or name the folder or its parent
    // fail with 513; a taken name fails with 516 and nothing moves. The new
    // name is used unchanged, never numbered. The completion gets either an
    // error or the new URL.
    void renameItemAtURL(const QUrl &url, const QString &name, URLCompletion completion = {});
    // Moves the item into the folder under a free name. An item already in
    // the folder stays and the completion gets neither error nor URL.
    void moveFileAtURL(const QUrl &url, const QUrl &folderURL, URLCompletion completion = {});
    // Copies the items into the folder under free names, skipping those
    // already in it. The completion gets the first error (when any copy
    // failed) and the URLs of the copies made.
    void copyFilesAtURLs(const QList<QUrl> &urls, const QUrl &folderURL, URLsCompletion completion = {});
    void copyFileAtURL(const QUrl &url, const QUrl &folderURL, URLCompletion completion = {});

    // The sentence a file error is shown with, by its code alone.
    static QString localizedDescriptionForError(const Error &error);

    // The name itself when nothing in the folder has it, else the first free
    // "stem n.extension" for n = 1, 2, ... A missing name or folder gives
    // the name back.
    static std::optional<QString> uniqueNameWithInitialName(const std::optional<QString> &name,
                                                            const std::optional<QString> &folderPath);
    // The same for a copy of the source into the folder; the source's own
    // name when the folder is missing, none without a source.
    static std::optional<QString> uniqueNameForCopyingItemFromURL(const std::optional<QUrl> &url,
                                                                  const std::optional<QUrl> &folderURL);

private:
    FSFileManager() = default;

    mutable QMutex mutex_;
    std::optional<QUrl> ubiquityContainerURL_;
};
