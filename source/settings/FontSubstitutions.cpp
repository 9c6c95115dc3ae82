#include "settings/FontSubstitutions.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include <mutex>

namespace {

// Families the settings and style sheets name, with the open families that
// stand in for them when they are not installed.
struct Substitution {
    const char *family;
    // Order counts: Qt tries the substitutes from first to last, so the closest match stands
    // first.
    QStringList substitutes;
};

const Substitution substitutionTable[] = {
    {"Menlo", {"DejaVu Sans Mono"}},
    {"Courier", {"Liberation Mono", "DejaVu Sans Mono"}},
    {"Courier New", {"Liberation Mono", "DejaVu Sans Mono"}},
    {"Avenir Next", {"DejaVu Sans"}},
    {"Helvetica Neue", {"Liberation Sans", "DejaVu Sans"}},
    {"Optima", {"DejaVu Sans"}},
    {"Seravek", {"DejaVu Sans"}},
    {"Iowan Old Style", {"DejaVu Serif"}},
    {"Athelas", {"DejaVu Serif"}},
    {"Georgia", {"DejaVu Serif"}},
    {"Palatino", {"DejaVu Serif"}},
    {"Cochin", {"Liberation Serif", "DejaVu Serif"}},
    {"Times New Roman", {"Liberation Serif", "DejaVu Serif"}},
};

} // namespace

void FontSubstitutions::install()
{
    // Later calls return at once, and a concurrent first call waits until the table is done.
    static std::once_flag once;
    std::call_once(once, [] {
        for (const Substitution &entry : substitutionTable) {
            const QString family = QString::fromLatin1(entry.family);
            if (!QFontDatabase::hasFamily(family))
                QFont::insertSubstitutions(family, entry.substitutes);
        }
    });
}
