/*
 * Holds the page setup (paper, header, footer, margins) and keeps it as JSON in the user defaults.
 * shared() loads it on first use; the setters store and signal a value just when it differs, and
 * leave writing to save(). Paper names and sizes come from one table indexed by the raw value of
 * PaperSize, so its rows must follow the enumeration's order. Decoding is all or nothing: one bad
 * field and the whole setup falls back to its defaults.
 */
#include "export/PaperInfo.h"

#include "platform/UserDefaults.h"
#include "util/Log.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Two sizes are kept because the shown millimetres would give a wrong page for US paper: 216 mm is
// about 612.28 points, while US Letter is 612 wide.
struct PaperRow {
    const char *name;
    QSizeF millimeters; // as the page setup shows them, whole
    QSizeF points;      // the paper's own size
};

// There are 72 points and 25.4 mm to the inch, so a millimetre is about 2.83 points.
constexpr qreal pointsPerMillimeter = 72 / 25.4;

// The papers of millimetres are those millimetres; the US papers are whole
// inches, which the page setup shows rounded to millimetres.
constexpr PaperRow paperRows[] = {
    {"A4", {210, 297}, QSizeF(210, 297) * pointsPerMillimeter},
    {"A5", {148, 210}, QSizeF(148, 210) * pointsPerMillimeter},
    {"B5", {176, 250}, QSizeF(176, 250) * pointsPerMillimeter},
    {"US Letter", {216, 279}, {8.5 * 72, 11 * 72}},
    {"US Legal", {216, 356}, {8.5 * 72, 14 * 72}},
    {"JIS B5", {182, 257}, QSizeF(182, 257) * pointsPerMillimeter},
};

// The one bounds check for the lookups below. With six rows, 0 to 5 find a paper; -1 or 6 gives
// null, which callers turn into an empty name or size.
const PaperRow *rowFor(qint64 raw)
{
    return raw >= 0 && raw < qint64(std::size(paperRows)) ? &paperRows[raw] : nullptr;
}

// An integer raw value of an enumeration with `count` cases; none otherwise.
std::optional<qint64> rawValue(const QJsonValue &value, qint64 count)
{
    // JSON numbers are read as doubles, so whole numbers must be told apart by hand. A missing key
    // gives an undefined value and is refused here too.
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // With a count of 3, 2 passes while 2.5, -1 and 3 are refused, not rounded or cut. The cast
    // below relies on this check.
    if (number != std::floor(number) || number < 0 || number >= double(count))
        return std::nullopt;
    return qint64(number);
}

// The enumerations are stored as numbers, so renumbering their cases would change the meaning of
// setups already saved.
QJsonObject encodedAccessory(const PageAccessory &accessory)
{
    return {{"type", int(accessory.type)}, {"alignment", qint64(accessory.alignment)}, {"format", accessory.format}};
}

std::optional<PageAccessory> decodedAccessory(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    // The 3 is the number of cases accepted; a fourth case would be written but refused on reading
    // until this is raised.
    const auto type = rawValue(object.value("type"), 3);
    const auto alignment = rawValue(object.value("alignment"), 3);
    const QJsonValue format = object.value("format");
    if (!type || !alignment || !format.isString())
        return std::nullopt;
    return PageAccessory{PageAccessoryType(*type), PageNumbersAlignment(*alignment), format.toString()};
}

// Checks that all four sides are numbers, not their range; load clamps them afterwards.
std::optional<Margins> decodedMargins(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    Margins margins;
    for (auto [key, field] : {std::pair{"top", &Margins::top}, std::pair{"bottom", &Margins::bottom},
                              std::pair{"left", &Margins::left}, std::pair{"right", &Margins::right}}) {
        const QJsonValue number = object.value(QLatin1String(key));
        if (!number.isDouble())
            return std::nullopt;
        margins.*field = number.toDouble();
    }
    return margins;
}

} // namespace

// Also the order in which the paper picker lists the sizes. A new paper has to be added both here
// and to the table.
QList<PaperSize> PaperSizes::allCases()
{
    return {PaperSize::A4, PaperSize::A5, PaperSize::B5, PaperSize::usLetter, PaperSize::usLegal, PaperSize::jisB5};
}

std::optional<PaperSize> PaperSizes::fromRawValue(qint64 raw)
{
    return rowFor(raw) ? std::optional(PaperSize(raw)) : std::nullopt;
}

QString PaperSizes::name(qint64 raw)
{
    const PaperRow *row = rowFor(raw);
    return row ? QString::fromLatin1(row->name) : QString();
}

QSizeF PaperSizes::millimeterSize(qint64 raw)
{
    const PaperRow *row = rowFor(raw);
    return row ? row->millimeters : QSizeF(0, 0);
}

QSizeF PaperSizes::pointSize(qint64 raw)
{
    const PaperRow *row = rowFor(raw);
    return row ? row->points : QSizeF(0, 0);
}

// A4 reads "210 mm x 297 mm", with the numbers in the user's locale. An unknown raw value gives
// zeros, not an empty text.
QString PaperSizes::description(qint64 raw)
{
    const QSizeF size = millimeterSize(raw);
    const QLocale locale;
    const auto length = [&](qreal millimeters) { return locale.toString(millimeters) + QStringLiteral(" mm"); };
    return length(size.width()) + QStringLiteral(" x ") + length(size.height());
}

QString PageNumbersAlignments::name(PageNumbersAlignment alignment)
{
    // Passed to the translation as disambiguation, so it is part of the lookup; rewording it would
    // lose existing translations.
    const char *comment = "Page numbers alignment option.";
    switch (alignment) {
    case PageNumbersAlignment::center:
        return QCoreApplication::translate("PaperInfo", "Center", comment);
    case PageNumbersAlignment::right:
        return QCoreApplication::translate("PaperInfo", "Right", comment);
    default:
        return QCoreApplication::translate("PaperInfo", "Left", comment);
    }
}

Margins Margins::clamped() const
{
    // A margin below the minimum or above the maximum moves to that limit. NaN would slip through
    // std::clamp, as its comparisons are false, so values that are not finite become 1 inch.
    const auto clamp = [](double value) { return std::isfinite(value) ? std::clamp(value, minimum, maximum) : 1.0; };
    return {clamp(top), clamp(bottom), clamp(left), clamp(right)};
}

// In points: 72 is one inch, 36 half an inch, 18 a quarter. Values without a case of their own get
// the full inch.
double Margins::points(Values value)
{
    switch (value) {
    case Values::preset2:
        return 36;
    case Values::preset3:
        return 18;
    case Values::preset4:
        return 0;
    default:
        return 72;
    }
}

// The keys here and in encodedAccessory must match those the decoding functions look up.
QByteArray PaperInfo::PaperOptions::encoded() const
{
    const QJsonObject object{
        {"paperSize", qint64(paperSize)},
        {"header", encodedAccessory(header)},
        {"footer", encodedAccessory(footer)},
        {"margins",
         QJsonObject{
             {"top", margins.top}, {"bottom", margins.bottom}, {"left", margins.left}, {"right", margins.right}}},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Returns none for broken JSON or for a single part that is missing or out of range; nothing is
// patched up with defaults here.
std::optional<PaperInfo::PaperOptions> PaperInfo::PaperOptions::decoded(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const auto paperSize = rawValue(object.value("paperSize"), qint64(std::size(paperRows)));
    const auto header = decodedAccessory(object.value("header"));
    const auto footer = decodedAccessory(object.value("footer"));
    const auto margins = decodedMargins(object.value("margins"));
    if (!paperSize || !header || !footer || !margins)
        return std::nullopt;
    return PaperOptions{PaperSize(*paperSize), *header, *footer, *margins};
}

PaperInfo::PaperInfo() = default;

PaperInfo &PaperInfo::shared()
{
    // Made once and never deleted, so references to it hold until the program ends. load runs
    // inside the initialisation and must not call shared() itself.
    static PaperInfo *instance = [] {
        auto *info = new PaperInfo;
        info->load();
        return info;
    }();
    return *instance;
}

// Missing and undecodable data both end in the default options. Nothing is written back, so a
// damaged store stays until the next save.
void PaperInfo::load()
{
    const std::optional<QByteArray> stored = UserDefaults::standard().dataForKey(UserDefaults::Key::paperOptions);
    const std::optional<PaperOptions> options = stored ? PaperOptions::decoded(*stored) : std::nullopt;
    const PaperOptions loaded = options.value_or(PaperOptions{});
    setPaperSize(loaded.paperSize);
    setHeader(loaded.header);
    setFooter(loaded.footer);
    // A damaged store must not make the printable width negative.
    setMargins(loaded.margins.clamped());
}

// The value is stored before the signal goes out, so a slot that asks for the paper gets the new
// one. The other setters do the same.
void PaperInfo::setPaperSize(PaperSize size)
{
    if (options_.paperSize == size)
        return;
    options_.paperSize = size;
    emit paperSizeChanged();
}

void PaperInfo::setHeader(const PageAccessory &header)
{
    if (options_.header == header)
        return;
    options_.header = header;
    emit headerChanged();
}

void PaperInfo::setFooter(const PageAccessory &footer)
{
    if (options_.footer == footer)
        return;
    options_.footer = footer;
    emit footerChanged();
}

// Takes the margins as given, without clamping; limits are applied by load and by the form's
// steppers.
void PaperInfo::setMargins(const Margins &margins)
{
    if (options_.margins == margins)
        return;
    options_.margins = margins;
    emit marginsChanged();
}

void PaperInfo::save() const
{
    const QByteArray json = options_.encoded();
    if (json.isEmpty()) {
        DIDUDUV_LOG(QStringLiteral("Unable to encode the page setup."));
        return;
    }
    UserDefaults::standard().setObject(QLatin1String(UserDefaults::Key::paperOptions), json);
}

// US Letter is 612 points wide, which makes 215.9 mm here, not the 216 shown to the user.
QPageSize PaperInfo::exactPageSize(const QSizeF &points)
{
    // Millimetres keep the fraction of a point that the paper sizes have,
    // and the exact match keeps them from becoming Qt's whole points.
    return QPageSize(points * (25.4 / 72), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

QSizeF PaperInfo::sizeFor(PaperSize size) { return PaperSizes::pointSize(qint64(size)); }
// Takes a number that may belong to no paper; the result is then 0 by 0.
QSizeF PaperInfo::sizeWithRawValue(qint64 raw) { return PaperSizes::pointSize(raw); }
double PaperInfo::marginValueFor(Margins::Values value) { return Margins::points(value); }
