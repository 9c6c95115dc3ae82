#include "export/DocxBodyLayout.h"

#include "export/DocxPictures.h"
#include "settings/FontSubstitutions.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>

#include <algorithm>
#include <cmath>

// The body font's advances, by which the engine fits a table's columns to
// the line: a character as the font database draws it in the family (or in
// the family that lends it a character it lacks, as a reader does), in
// thousandths of an em. The printable ASCII, of which most cells are made,
// is measured once.
class BodyFontAdvances {
public:
    explicit BodyFontAdvances(const QString &family) : regular_(face(family, false)), bold_(face(family, true))
    {
        for (char32_t c = 32; c < 127; ++c) {
            ascii_[0][c - 32] = measure(regular_, c);
            ascii_[1][c - 32] = measure(bold_, c);
        }
    }

    static uint32_t advance(uint32_t codePoint, bool bold, void *context)
    {
        auto *self = static_cast<BodyFontAdvances *>(context);
        if (codePoint >= 32 && codePoint < 127)
            return self->ascii_[bold][codePoint - 32];
        QHash<char32_t, uint32_t> &known = self->others_[bold];
        const auto found = known.constFind(codePoint);
        if (found != known.cend())
            return *found;
        return known[codePoint] = measure(bold ? self->bold_ : self->regular_, codePoint);
    }

private:
    static QFontMetricsF face(const QString &family, bool bold)
    {
        QFont font(family);
        font.setPixelSize(1000);
        font.setBold(bold);
        font.setKerning(false);
        font.setHintingPreference(QFont::PreferNoHinting);
        return QFontMetricsF(font);
    }

    static uint32_t measure(const QFontMetricsF &metrics, char32_t codePoint)
    {
        return uint32_t(std::max(0.0, std::ceil(metrics.horizontalAdvance(QString::fromUcs4(&codePoint, 1)))));
    }

    QFontMetricsF regular_;
    QFontMetricsF bold_;
    uint32_t ascii_[2][95] = {};
    QHash<char32_t, uint32_t> others_[2];
};

DocxBodyLayout::DocxBodyLayout(const QString &fontFamily, const docx_page &page) : page_(page)
{
    // Fonts are measured where there is a font database: in a graphical
    // program (on any of its threads).
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        advances_ = std::make_unique<BodyFontAdvances>(fontFamily);
}

DocxBodyLayout::~DocxBodyLayout() = default;

docx_settings DocxBodyLayout::settings() const
{
    docx_settings settings{false, 0, DocxPictures::probe, nullptr, nullptr};
    settings.page = page_;
    if (advances_) {
        settings.body_advance = &BodyFontAdvances::advance;
        settings.body_advance_context = advances_.get();
    }
    return settings;
}

QString DocxBodyLayout::shownFamily(const QString &fontName)
{
    FontSubstitutions::install();
    return QFontInfo(QFont(fontName)).family();
}
