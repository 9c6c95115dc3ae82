#pragma once

#include <QString>

#include <optional>

// The app's build facts and the resources compiled into it.
namespace Bundle {

// The build number, which changes with every released build.
QString buildNumber();

// The path (in the Qt resource system) of a resource of the app, looked up
// under its full file name; none when the app has no such resource.
std::optional<QString> pathForResource(const QString &fileName);

} // namespace Bundle
