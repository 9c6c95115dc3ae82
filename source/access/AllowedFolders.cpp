/*
 * Holds access to the bookmarks for the object's life and hands the engine the granted paths as a
 * stack of heap strings, built in the constructor and freed before access is given back.
 */
#include "access/AllowedFolders.h"

#include "access/BookmarkManager.h"
#include "markdown/MarkdownParse.h"

#include <QFile>

#include <cstdlib>
#include <cstring>

AllowedFolders::AllowedFolders() : manager_(BookmarkManager::shared())
{
    manager_->gainAccess();
    // Read after gainAccess, so the paths it opens are included.
    paths_ = BookmarkManager::grantedFolders();
    folders_ = makePathStack(paths_);
}

AllowedFolders::~AllowedFolders()
{
    freePathStack(folders_);
    manager_->relinquishAccess();
}

stack *AllowedFolders::makePathStack(const QStringList &paths)
{
    stack *folders = stack_new();
    for (const QString &path : paths)
        stack_push(folders, strdup(QFile::encodeName(path).constData()));
    return folders;
}

void AllowedFolders::freePathStack(stack *paths)
{
    if (!paths)
        return;
    for (uint64_t index = 0; index < paths->count; ++index)
        free(paths->items[index]);
    stack_free(paths);
}
