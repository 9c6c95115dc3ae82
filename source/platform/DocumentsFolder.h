#pragma once

#include <QString>

#include <optional>

// The folder where the app keeps the user's documents, which stands in for
// the cloud container as well: "Diduduv" in the user's documents folder.
// The environment variable DIDUDUV_DOCUMENTS_DIR points it elsewhere (tests
// use a temporary folder); set but empty, the app has no such folder, as
// when no cloud account is signed in.
namespace DocumentsFolder {

inline constexpr char environmentVariable[] = "DIDUDUV_DOCUMENTS_DIR";

// The folder's absolute path, "~" expanded; none when there is no folder.
// The folder itself may not exist yet.
std::optional<QString> path();

} // namespace DocumentsFolder
