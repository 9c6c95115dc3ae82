#pragma once

#include <QStringList>
#include <QUrl>

// Access to files and folders the user granted. A desktop has no sandbox:
// the app may open any file the user can. What this registry confines is
// reading the files a document refers to (transcluded texts, images in the
// preview, files packed into exports): those are read only inside the
// document's own folder or inside a file or folder that is being accessed
// here, that is between a granted start and its stop.
//
// Every start that was granted is balanced by one stop; a file or folder
// stays accessed while it has starts outstanding. Safe to use from any
// thread.
namespace SecurityScopedAccess {

// Starts access to a local file or folder named by an absolute path;
// false (and nothing to stop) for anything else.
bool startAccessing(const QUrl &url);
// Gives back one granted start; nothing when none is outstanding.
void stopAccessing(const QUrl &url);

// The paths (without a trailing separator) with starts outstanding, in the
// order in which they were first started.
QStringList accessedPaths();
// The starts outstanding for the URL's path.
int outstandingStarts(const QUrl &url);

} // namespace SecurityScopedAccess
