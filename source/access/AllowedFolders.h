#pragma once

#include <QStringList>

#include <memory>

class BookmarkManager;
struct stack;

// The folders the engine may read the files a document names from, besides
// the document's own folder: every granted file and folder. For its life
// the object holds access to every bookmark (gainAccess before,
// relinquishAccess after, on the same manager) and keeps the list as the
// engine's stack of path strings, for transclude_text's allowed folders.
class AllowedFolders {
public:
    AllowedFolders();
    ~AllowedFolders();
    AllowedFolders(const AllowedFolders &) = delete;
    AllowedFolders &operator=(const AllowedFolders &) = delete;

    QStringList paths() const { return paths_; }
    // The paths as the engine takes them; valid while the object lives.
    const stack *folders() const { return folders_; }

    // A stack of copies of the paths (UTF-8 file-system names); free it with
    // freePathStack.
    static stack *makePathStack(const QStringList &paths);
    static void freePathStack(stack *paths);

private:
    std::shared_ptr<BookmarkManager> manager_;
    QStringList paths_;
    stack *folders_;
};
