#pragma once

#include <QDateTime>
#include <QString>

namespace Dates {

// The date told relative to now, for the middle of a sentence: "just now"
// within 30 seconds either way, else "5 minutes ago" or "in 5 minutes" in
// the largest whole unit.
QString relativeText(const QDateTime &date, const QDateTime &now = QDateTime::currentDateTime());

} // namespace Dates
