/*
 * Counts outstanding accesses per path in one process-wide list guarded by a mutex. Calls given a
 * URL first turn it into a cleaned absolute path, then lock the list and look the path up. A start
 * adds or raises an entry, a stop lowers it, and an entry that reaches zero is removed.
 */
#include "platform/SecurityScopedAccess.h"

#include <QDir>
#include <QMutex>

#include <optional>
#include <utility>
#include <vector>

namespace {

struct Registry {
    QMutex mutex;
    // Path and outstanding starts, in the order of the first start.
    std::vector<std::pair<QString, int>> entries;

    // The caller holds the mutex, and the pointer lasts only until entries changes.
    std::pair<QString, int> *find(const QString &path)
    {
        for (auto &entry : entries)
            if (entry.first == path)
                return &entry;
        return nullptr;
    }
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

std::optional<QString> accessPath(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString path = url.toLocalFile();
    if (!QDir::isAbsolutePath(path) || path.contains(QChar(0)))
        return std::nullopt;
    // Spellings of one path share an entry: /a/b/../c/ and /a/c both become /a/c. Symbolic links
    // are not resolved.
    return QDir::cleanPath(path);
}

} // namespace

namespace SecurityScopedAccess {

bool startAccessing(const QUrl &url)
{
    const std::optional<QString> path = accessPath(url);
    if (!path)
        return false;
    Registry &shared = registry();
    QMutexLocker lock(&shared.mutex);
    if (auto *entry = shared.find(*path))
        ++entry->second;
    else
        shared.entries.emplace_back(*path, 1);
    return true;
}

void stopAccessing(const QUrl &url)
{
    const std::optional<QString> path = accessPath(url);
    if (!path)
        return;
    Registry &shared = registry();
    QMutexLocker lock(&shared.mutex);
    for (auto entry = shared.entries.begin(); entry != shared.entries.end(); ++entry) {
        if (entry->first != *path)
            continue;
        // After two starts the first stop leaves 1 and the second erases the entry. Erasing
        // invalidates the iterator, so the loop must end here.
        if (--entry->second == 0)
            shared.entries.erase(entry);
        return;
    }
}

QStringList accessedPaths()
{
    Registry &shared = registry();
    QMutexLocker lock(&shared.mutex);
    QStringList paths;
    for (const auto &entry : shared.entries)
        paths << entry.first;
    return paths;
}

int outstandingStarts(const QUrl &url)
{
    const std::optional<QString> path = accessPath(url);
    if (!path)
        return 0;
    Registry &shared = registry();
    QMutexLocker lock(&shared.mutex);
    const auto *entry = shared.find(*path);
    return entry ? entry->second : 0;
}

} // namespace SecurityScopedAccess
