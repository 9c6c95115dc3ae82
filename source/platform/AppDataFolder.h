#pragma once

#include <QString>

#include <optional>

// The folder where the app keeps its own data (the bookmark cache, the
// versions of documents): the desktop's application data folder. The
// environment variable DIDUDUV_DATA_DIR points it elsewhere (tests use a
// temporary folder); set but empty, the app has no such folder.
namespace AppDataFolder {

inline constexpr char environmentVariable[] = "DIDUDUV_DATA_DIR";

// The folder's absolute path; none when there is none. It may not exist yet.
std::optional<QString> path();
// The same, created when missing; none when it can be neither found nor
// created. Touches the file system: call it on a pool thread.
std::optional<QString> preparedPath();
// The path of the folder of that name in it, where a store of the app's
// keeps its files; none when there is no data folder.
std::optional<QString> subfolder(const QString &name);

} // namespace AppDataFolder
