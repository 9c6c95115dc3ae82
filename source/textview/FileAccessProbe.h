#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

class QThreadPool;

// What the highlighter knows of the files that images and transclusions
// name: whether the app may read one (a regular file inside the document's
// folder or inside a granted file or folder, after resolving its real path,
// at most 64 MiB), whether a bookmark covers it, and whether its name is
// that of an image or a plain-text document.
//
// The highlighter runs on the GUI thread at every restyle; a file system
// call there could stall on a slow mount, and opening a pipe would block.
// So nothing here opens a file: an answer comes from a cache, and a path
// that is not cached (or was checked a while ago) is looked at with file
// status calls on a thread of its own; `changed` tells when an answer
// arrived that differs from what was known.
class FileAccessProbe : public QObject {
    Q_OBJECT

public:
    struct Status {
        bool readable = false;
        bool coveredByBookmark = false;
        bool isImage = false;
        bool isDocument = false;
        friend bool operator==(const Status &, const Status &) = default;
    };

    // Answers older than this are checked again (and used meanwhile).
    static constexpr int refreshMilliseconds = 3000;
    static constexpr qint64 maximumFileSize = 64LL * 1024 * 1024;

    explicit FileAccessProbe(QObject *parent = nullptr);
    ~FileAccessProbe() override;

    // The known answer for the file named by the URL, which a document in
    // the folder refers to; none until one has been found. Asks for one
    // when there is none or it is old.
    std::optional<Status> status(const QUrl &url, const std::optional<QUrl> &documentFolder);

    // Forgets every answer (access was granted or given up).
    void clear();

    // The answer, found on the calling thread: file status calls only.
    static Status probe(const QUrl &url, const std::optional<QUrl> &documentFolder);

    // Waits for the checks asked so far (tests).
    void waitForDone();

signals:
    void changed();

private:
    struct Entry {
        std::optional<Status> status;
        QDateTime checked;
        bool pending = false;
    };
    static QString keyFor(const QUrl &url, const std::optional<QUrl> &documentFolder);

    QHash<QString, Entry> entries_;
    QThreadPool *pool_;
    quint64 clearCount_ = 0;
};
