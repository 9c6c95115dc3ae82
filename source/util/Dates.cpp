/*
 * Words the distance between two moments by walking a table of units and taking the first that
 * fits at least once, then putting the count into the translated form.
 */
#include "util/Dates.h"

#include <QCoreApplication>

#include <cmath>

namespace Dates {

namespace {

struct Unit {
    qint64 seconds;
    const char *singularPast, *pluralPast, *singularFuture, *pluralFuture;
};

// Must stay ordered from largest to smallest, as the first unit that fits wins. Months count 30
// days and years 365, so 364 days read as 12 months.
const Unit units[] = {
    {365 * 86400, "%n year ago", "%n years ago", "in %n year", "in %n years"},
    {30 * 86400, "%n month ago", "%n months ago", "in %n month", "in %n months"},
    {7 * 86400, "%n week ago", "%n weeks ago", "in %n week", "in %n weeks"},
    {86400, "%n day ago", "%n days ago", "in %n day", "in %n days"},
    {3600, "%n hour ago", "%n hours ago", "in %n hour", "in %n hours"},
    {60, "%n minute ago", "%n minutes ago", "in %n minute", "in %n minutes"},
    {1, "%n second ago", "%n seconds ago", "in %n second", "in %n seconds"},
};

} // namespace

QString relativeText(const QDateTime &date, const QDateTime &now)
{
    const double interval = now.msecsTo(date) / 1000.0; // negative for a past date
    // An invalid date also ends here, since msecsTo then gives 0.
    if (std::abs(interval) < 30)
        return QCoreApplication::translate("Dates", "just now", "'just now' label for date transformation");
    // Fractions are dropped here and in the division below: 119.9 seconds become 1 minute.
    const qint64 magnitude = static_cast<qint64>(std::abs(interval));
    for (const Unit &unit : units) {
        const qint64 count = magnitude / unit.seconds;
        if (count < 1)
            continue;
        const bool past = interval < 0;
        const char *form = past ? (count == 1 ? unit.singularPast : unit.pluralPast)
                                : (count == 1 ? unit.singularFuture : unit.pluralFuture);
        return QCoreApplication::translate("Dates", form).replace(QLatin1String("%n"), QString::number(count));
    }
    return QString();
}

} // namespace Dates
