#pragma once

#include <QMarginsF>
#include <QObject>
#include <QPageSize>
#include <QSizeF>
#include <QString>

#include <optional>

// The paper sizes of PDF export, page images and printing (portrait).
enum class PaperSize : qint64 { A4 = 0, A5 = 1, B5 = 2, usLetter = 3, usLegal = 4, jisB5 = 5 };

namespace PaperSizes {
// Every case, in raw order.
QList<PaperSize> allCases();
std::optional<PaperSize> fromRawValue(qint64 raw);
// "A4", "US Letter"...; empty for a raw value outside the cases.
QString name(qint64 raw);
QSizeF millimeterSize(qint64 raw);
// The paper's size in points (A4: 595.28 × 841.89, US Letter: 612 × 792);
// 0 × 0 outside the cases.
QSizeF pointSize(qint64 raw);
// "210 mm x 297 mm" in the locale's digits.
QString description(qint64 raw);
} // namespace PaperSizes

enum class PageNumbersAlignment : qint64 { left = 0, center = 1, right = 2 };

namespace PageNumbersAlignments {
QString name(PageNumbersAlignment alignment); // "Left", "Center", "Right"
} // namespace PageNumbersAlignments

enum class PageAccessoryType : quint8 { none = 0, pageNumber = 1, format = 2 };

// A page header or footer: what the band shows and where. The format text is
// kept and stored; nothing draws it.
struct PageAccessory {
    PageAccessoryType type = PageAccessoryType::none;
    PageNumbersAlignment alignment = PageNumbersAlignment::left;
    QString format;

    static PageAccessory empty() { return {}; }
    bool isVisible() const { return type != PageAccessoryType::none; }
    bool operator==(const PageAccessory &) const = default;
};

// Page margins in inches.
struct Margins {
    double top = 1.0;
    double bottom = 1.0;
    double left = 1.0;
    double right = 1.0;

    static constexpr double minimum = 0.0;
    static constexpr double maximum = 1.5;

    static Margins defaultMargins() { return {}; }
    // Each value times 72, as (left, top, right, bottom).
    QMarginsF inPoints() const { return QMarginsF(left * 72, top * 72, right * 72, bottom * 72); }
    // Every value within minimum..maximum.
    Margins clamped() const;
    bool operator==(const Margins &) const = default;

    // Margin presets; 0 and 1 are both an inch.
    enum class Values : qint64 { preset0 = 0, preset1 = 1, preset2 = 2, preset3 = 3, preset4 = 4 };
    static double points(Values value);
};

// The page setup that PDF export, page images, the PDF preview and printing
// share, kept as JSON under "kPaperOptions". One instance for the process;
// the page setup screen edits it and saves it when it closes.
class PaperInfo : public QObject {
    Q_OBJECT

public:
    // The stored form.
    struct PaperOptions {
        PaperSize paperSize = PaperSize::A4;
        PageAccessory header;
        PageAccessory footer;
        Margins margins;

        QByteArray encoded() const;
        // None for anything but a complete, valid value.
        static std::optional<PaperOptions> decoded(const QByteArray &json);
    };

    // Loaded from the standard store on first use.
    static PaperInfo &shared();
    // A new instance with the defaults (the shared one is loaded once).
    PaperInfo();
    // Loads the stored setup into this instance; defaults when there is none
    // or it cannot be read as a whole.
    void load();

    PaperSize paperSize() const { return options_.paperSize; }
    void setPaperSize(PaperSize size);
    PageAccessory header() const { return options_.header; }
    void setHeader(const PageAccessory &header);
    PageAccessory footer() const { return options_.footer; }
    void setFooter(const PageAccessory &footer);
    Margins margins() const { return options_.margins; }
    void setMargins(const Margins &margins);

    // Writes the current setup to the store.
    void save() const;

    static QSizeF sizeFor(PaperSize size);
    // A page size of exactly these points (A4 is 595.28 points wide, not
    // the 595 of Qt's own A4).
    static QPageSize exactPageSize(const QSizeF &points);
    static QSizeF sizeWithRawValue(qint64 raw);
    static double marginValueFor(Margins::Values value);

signals:
    void paperSizeChanged();
    void headerChanged();
    void footerChanged();
    void marginsChanged();

private:
    PaperOptions options_;
};
