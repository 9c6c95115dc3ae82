/*
 * Turns the stored font types, sizes and family names into fonts for the editor, labels for the
 * settings lists and family names for the preview's style sheet. Sizes are in the app's points and
 * are converted to Qt's in withSize. Named families first pass an availability check whose answers
 * are cached, and each lookup has a fallback for a family that is not installed. The code font
 * depends on the text font: its size derives from the text size, and some of its types resolve to
 * the text font itself. The preview functions use the same types but report the family the desktop
 * really shows.
 */
#include "settings/FontManager.h"

#include "platform/UserDefaults.h"
#include "settings/FontSubstitutions.h"
#include "settings/PreferenceKeys.h"
#include "util/Device.h"
#include "util/Strings.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRawFont>

#include <algorithm>
#include <mutex>
#include <optional>

namespace {


// The text font choice 2 is the regular face of this family.
constexpr char iowanFamily[] = "Iowan Old Style";

// An app point is 1/96 inch and a Qt point 1/72 inch, so the factor is about 1.333 and a size of
// 16 becomes 12 Qt points.
constexpr float pointsPerQtPoint = 96.0f / 72.0f;

UserDefaults &store() { return UserDefaults::standard(); }

float clampedSize(float size)
{
    return std::clamp(size, FontManager::FontSize::minimum, FontManager::FontSize::maximum);
}

// Not clamped, so the callers that step the size can tell a stored value beyond the limits from
// one at a limit.
float rawTextSize() { return store().floatForKey(kTextFontSizePrefKey); }

// Treats an empty name like a missing one, so callers need only one test before they fall back.
std::optional<QString> storedName(const char *key)
{
    std::optional<QString> name = store().stringForKey(QString::fromLatin1(key));
    if (name && name->isEmpty())
        return std::nullopt;
    return name;
}

QFont systemFont(QFontDatabase::SystemFont kind, float size)
{
    return FontManager::withSize(QFontDatabase::systemFont(kind), size);
}

std::optional<QFont> namedFont(const QString &family, float size)
{
    // Checked first because Qt silently substitutes another font for an unknown family; an empty
    // result lets each caller choose its own fallback.
    if (!FontManager::isFamilyAvailable(family))
        return std::nullopt;
    QFont font(family);
    font.setStyleHint(QFont::AnyStyle);
    return FontManager::withSize(font, size);
}

// The kind the text font list gives each choice; none where it is read from
// the font (the system font, a custom family).
std::optional<FontManager::Generic> textListGeneric(qint64 type)
{
    switch (type) {
    case 1:
        return FontManager::Generic::sansSerif;
    case 2:
        return FontManager::Generic::serif;
    case 3:
        return std::nullopt;
    // With a stored family the kind depends on that font, so none is given; without one, fontFor
    // uses Menlo and the kind is known.
    case 5:
        if (storedName(kCustomFontNamePrefKey))
            return std::nullopt;
        return FontManager::Generic::monospace; // Menlo stands in
    default:
        return FontManager::Generic::monospace; // Menlo, the monospaced system font
    }
}

FontManager::ShownFont textShownFont(qint64 type)
{
    return FontManager::shownFont(FontManager::fontFor(type, FontManager::currentFontSize()), textListGeneric(type));
}

// A family name as a style-sheet string. The page's style element must not
// end inside it, so "<" is written as an escape too.
QString cssString(const QString &text)
{
    QString quoted = QStringLiteral("\"");
    for (QChar c : text) {
        // A quote or backslash is escaped so that it cannot end or alter the string.
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
            quoted += c;
        } else if (c == QLatin1Char('<')) {
            // The space ends the hex escape. Without it a following letter such as C would be read
            // as another hex digit; A<C becomes "A\3C C".
            quoted += QStringLiteral("\\3C ");
        } else if (c.unicode() >= 0x20 && c.unicode() != 0x7F) {
            quoted += c;
        }
    }
    return quoted + QLatin1Char('"');
}

// The default text size, worked out on first use and then kept; the mutex guards the field.
struct Defaults {
    QMutex mutex;
    std::optional<float> textFontSize;
};

Defaults &defaults()
{
    static Defaults instance;
    return instance;
}

} // namespace

void FontManager::installFontSubstitutions() { FontSubstitutions::install(); }

bool FontManager::isFamilyAvailable(const QString &family)
{
    // Asked whenever text is styled; a family the font database lacks is
    // looked up slowly, and the program adds no fonts while it runs.
    static QMutex mutex;
    static QHash<QString, bool> known;
    // Held during the whole lookup, so a family is looked up once even if two threads ask
    // together. The mutex is not recursive: nothing called below may come back into this function.
    const QMutexLocker locker(&mutex);
    if (const auto found = known.constFind(family); found != known.constEnd())
        return *found;
    installFontSubstitutions();
    const QStringList substitutes = QFont::substitutes(family);
    // A family also counts as available when one of its substitutes is installed, since Qt then
    // draws that one in its place.
    const bool available = QFontDatabase::hasFamily(family)
        || std::any_of(substitutes.begin(), substitutes.end(),
                       [](const QString &name) { return QFontDatabase::hasFamily(name); });
    known.insert(family, available);
    return available;
}

QFont FontManager::withSize(QFont font, float size)
{
    font.setPointSizeF(size / pointsPerQtPoint);
    return font;
}

float FontManager::defaultTextFontSize()
{
    Defaults &d = defaults();
    QMutexLocker locker(&d.mutex);
    if (!d.textFontSize)
        d.textFontSize = Device::isPad() ? 17.0f : 16.0f;
    return *d.textFontSize;
}

// Returned as stored, without a range check; fontFor treats an unknown type like 0.
qint64 FontManager::currentFontType() { return store().integerForKey(font_type_pref_key); }

// A type outside the list is stored as 0, the first choice.
void FontManager::setCurrentFontType(qint64 type)
{
    store().setInteger(font_type_pref_key, type >= 0 && type < fontsCount ? type : 0);
}

float FontManager::currentFontSize() { return clampedSize(rawTextSize()); }

void FontManager::setCurrentFontSize(float size) { store().setFloat(kTextFontSizePrefKey, clampedSize(size)); }

// Adds one point, so 16 becomes 17, and stops at the maximum. A stored size below the minimum goes
// to 11 instead of growing by one. False means that nothing was written.
bool FontManager::incrementFontSize()
{
    const float size = rawTextSize();
    if (size >= FontSize::maximum)
        return false;
    store().setFloat(kTextFontSizePrefKey, size < FontSize::minimum ? 11.0f : std::min(size + 1, FontSize::maximum));
    return true;
}

bool FontManager::decrementFontSize()
{
    const float size = rawTextSize();
    // A size stored above the maximum counts as the maximum, so one step down is visible at once.
    if (size >= FontSize::maximum) {
        store().setFloat(kTextFontSizePrefKey, FontSize::maximum - 1);
        return true;
    }
    if (size < FontSize::minimum)
        return false;
    const float smaller = std::max(size - 1, FontSize::minimum);
    // At the minimum the clamp gives the same size back, so nothing is written.
    if (smaller >= size)
        return false;
    store().setFloat(kTextFontSizePrefKey, smaller);
    return true;
}

QFont FontManager::currentFont() { return fontFor(currentFontType(), currentFontSize()); }

// The system types are settled first. The rest start from Menlo, which therefore serves type 0, an
// unknown type and a custom type with no stored name.
QFont FontManager::fontFor(qint64 type, float size)
{
    if (type == 3)
        return systemFont(QFontDatabase::GeneralFont, size);
    if (type == 4)
        return systemFont(QFontDatabase::FixedFont, size);
    QString family = QStringLiteral("Menlo");
    if (type == 1)
        family = QStringLiteral("Avenir Next");
    else if (type == 2)
        family = QString::fromLatin1(iowanFamily);
    else if (type == 5)
        family = storedName(kCustomFontNamePrefKey).value_or(family);
    // A family that is not installed gives the desktop's body font.
    return namedFont(family, size).value_or(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

QString FontManager::fontLabelFor(qint64 type)
{
    switch (type) {
    case 0:
        return QStringLiteral("Menlo");
    case 1:
        return QStringLiteral("Avenir Next");
    case 2:
        return QStringLiteral("Iowan Old Style");
    case 3:
        return QStringLiteral("System");
    case 4:
        return QStringLiteral("System Mono");
    case 5:
        return storedName(kCustomFontNamePrefKey).value_or(QStringLiteral("Custom..."));
    default:
        return QString();
    }
}

QFont FontManager::titleFieldFontFor(bool horizontallyCompact)
{
    QFont font = systemFont(QFontDatabase::GeneralFont, horizontallyCompact ? 16.0f : 18.0f);
    font.setBold(true);
    return font;
}

qint64 FontManager::currentCodeFontType() { return store().integerForKey(kCodeFontTypePrefKey); }

// One point below the text size and kept within the limits: text at 16 gives code at 15. It treats
// sizes beyond the limits much as decrementFontSize does, but writes nothing.
float FontManager::codeFontSize()
{
    const float size = rawTextSize();
    if (size >= FontSize::maximum)
        return FontSize::maximum - 1;
    if (size < FontSize::minimum)
        return FontSize::minimum;
    return std::max(size - 1, FontSize::minimum);
}

QFont FontManager::codeBlockFont() { return codeFontFor(currentCodeFontType(), codeFontSize()); }

QFont FontManager::codeFontFor(qint64 type, float size)
{
    // The bounds of this test keep the index type - 1 inside the three-entry table.
    if (type >= 1 && type <= 3) {
        static const char *const families[] = {"Courier", "Courier New", "Menlo"};
        return namedFont(QString::fromLatin1(families[type - 1]), size)
            .value_or(systemFont(QFontDatabase::GeneralFont, size));
    }
    if (type == 4)
        return systemFont(QFontDatabase::FixedFont, size);
    // If no name is stored or the family is not installed, control falls through to the text font,
    // as it does for type 0 and unknown types.
    if (type == 5) {
        if (const std::optional<QString> family = storedName(kCustomCodeFontNamePrefKey))
            if (std::optional<QFont> font = namedFont(*family, size))
                return *font;
    }
    return fontFor(currentFontType(), size);
}

QString FontManager::codeFontLabelFor(qint64 type)
{
    switch (type) {
    case 1:
        return QStringLiteral("Courier");
    case 2:
        return QStringLiteral("Courier New");
    case 3:
        return QStringLiteral("Menlo");
    case 4:
        return QStringLiteral("System Mono");
    case 5:
        return storedName(kCustomCodeFontNamePrefKey).value_or(QStringLiteral("Custom..."));
    default:
        return Strings::defaultLabel();
    }
}

// The first call without a positive stored size writes the current text size. From then on the
// print size stays put when the text size changes. Use printFontSizeUnstored where reading must
// not write.
float FontManager::printFontSize()
{
    const float size = printFontSizeUnstored();
    // Written as a negated comparison so that zero, negative and not-a-number values all count as
    // unset.
    if (!(store().floatForKey(kPreviewFontSizePrefKey) > 0))
        store().setFloat(kPreviewFontSizePrefKey, size);
    return size;
}

float FontManager::printFontSizeUnstored()
{
    const float stored = store().floatForKey(kPreviewFontSizePrefKey);
    return stored > 0 ? stored : currentFontSize();
}

// Export and preview share the print size, so either of them can be the call that first stores it.
float FontManager::exportFontSize() { return printFontSize(); }
float FontManager::previewFontSize() { return printFontSize(); }
PreviewFont FontManager::previewFontType() { return PreviewFont::current(); }
QString FontManager::previewFontName() { return previewFontType().cssFontFamily(); }

// The two system types become CSS keywords, because a system font is asked for in CSS by keyword
// rather than by its family name. The others give the family of the font built for the editor.
QString FontManager::previewFontNameForCurrentFont()
{
    switch (currentFontType()) {
    case 3:
        return QStringLiteral("-apple-system");
    case 4:
        return QStringLiteral("ui-monospace");
    default:
        return currentFont().family();
    }
}

QString FontManager::previewCodeFontName()
{
    switch (currentCodeFontType()) {
    case 4:
        return QStringLiteral("ui-monospace");
    // Type 0 means the text font, so the text font's rule applies, including its keywords for the
    // system types.
    case 0:
        return previewFontNameForCurrentFont();
    default:
        return codeBlockFont().family();
    }
}

QString FontManager::genericName(Generic generic)
{
    switch (generic) {
    case Generic::serif:
        return QStringLiteral("serif");
    case Generic::monospace:
        return QStringLiteral("monospace");
    case Generic::sansSerif:
        break;
    }
    return QStringLiteral("sans-serif");
}

// Goes from the strongest evidence to the weakest: the pitch Qt reports, then the font's own
// classification, then words in the family name. Sans-serif is the answer when nothing matches.
FontManager::Generic FontManager::genericOf(const QFont &font)
{
    const QFontInfo info(font);
    if (info.fixedPitch())
        return Generic::monospace;
    // The font's own classification (OpenType "OS/2" table): the IBM family
    // class, then the PANOSE serif style of a Latin text face.
    const QByteArray os2 = QRawFont::fromFont(font).fontTable("OS/2");
    // The last PANOSE byte is at offset 41, so 42 bytes are the least that can be read. A font
    // without the table gives an empty array and is judged by name.
    if (os2.size() >= 42) {
        const int familyClass = quint8(os2.at(30));
        const auto panose = [&os2](int index) { return quint8(os2.at(32 + index)); };
        // Tested before the serif checks, because a monospaced face may have serifs too and should
        // still be reported as monospace.
        if (panose(0) == 2 && panose(3) == 9)
            return Generic::monospace;
        if (familyClass == 8)
            return Generic::sansSerif;
        // Class 6 is reserved and says nothing about serifs, so it is left to the PANOSE test.
        if (familyClass >= 1 && familyClass <= 7 && familyClass != 6)
            return Generic::serif;
        if (panose(0) == 2 && panose(1) >= 2 && panose(1) <= 10)
            return Generic::serif;
        if (panose(0) == 2 && panose(1) >= 11)
            return Generic::sansSerif;
    }
    const QString family = info.family();
    // Comes before the test for "Sans", so a name with both words, such as "DejaVu Sans Mono",
    // counts as monospace.
    if (family.contains(QLatin1String("Mono"), Qt::CaseInsensitive))
        return Generic::monospace;
    // "Sans" is ruled out first because "Sans Serif" also contains "Serif".
    if (!family.contains(QLatin1String("Sans"), Qt::CaseInsensitive)
        && (family.contains(QLatin1String("Serif"), Qt::CaseInsensitive)
            || family.contains(QLatin1String("Roman"), Qt::CaseInsensitive)))
        return Generic::serif;
    return Generic::sansSerif;
}

FontManager::ShownFont FontManager::shownFont(const QFont &font, std::optional<Generic> generic)
{
    // Substitutions must be in place before QFontInfo resolves the font, since the family it
    // reports is the one Qt ends up using.
    installFontSubstitutions();
    return ShownFont{QFontInfo(font).family(), generic.value_or(genericOf(font))};
}

// Gives a quoted family followed by its fallback kind, for example "Menlo", monospace. The generic
// name stays unquoted because CSS would take a quoted one for a real family.
QString FontManager::cssFamilies(const ShownFont &font)
{
    return cssString(font.family) + QStringLiteral(", ") + genericName(font.generic);
}

FontManager::ShownFont FontManager::previewShownFont()
{
    const PreviewFont font = previewFontType();
    switch (font.rawValue()) {
    case PreviewFont::defaultFont:
    case PreviewFont::defaultFontAlias:
        return textShownFont(currentFontType());
    case PreviewFont::system:
        return shownFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont), Generic::sansSerif);
    case PreviewFont::systemMono:
        return shownFont(QFontDatabase::systemFont(QFontDatabase::FixedFont), Generic::monospace);
    // Asks for the desktop's generic serif family instead of a font by name; the hint guides Qt's
    // choice.
    case PreviewFont::newYork: {
        QFont serif(QStringLiteral("serif"));
        serif.setStyleHint(QFont::Serif);
        return shownFont(serif, Generic::serif);
    }
    default:
        break;
    }
    const Generic generic = font.typeface() == 2 ? Generic::serif
        : font.typeface() == 3                   ? Generic::monospace
                                                 : Generic::sansSerif;
    return shownFont(QFont(font.cssFontFamily()), generic);
}

// Types 1 to 4 are declared monospace without inspecting the font, while a custom family may be of
// any kind and is inspected. Everything else shows the text font.
FontManager::ShownFont FontManager::previewCodeShownFont()
{
    const qint64 type = currentCodeFontType();
    if (type >= 1 && type <= 4)
        return shownFont(codeBlockFont(), Generic::monospace);
    const std::optional<QString> custom = storedName(kCustomCodeFontNamePrefKey);
    // Availability is tested here because codeBlockFont would quietly return the text font for a
    // missing family; textShownFont below handles that case with the kind its own list gives.
    if (type == 5 && custom && isFamilyAvailable(*custom))
        return shownFont(codeBlockFont());
    return textShownFont(currentFontType());
}
