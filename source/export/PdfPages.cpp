/*
 * Edits PDFs in memory with libqpdf: puts pages on an exact paper, drops blank pages at the end,
 * joins documents and adds characters to fonts' ToUnicode maps. A single PDF goes through
 * finishedQtPdf(), which parses it, fits the pages, extends the maps and writes the result;
 * several go through joined(), which trims each before appending its pages. Those two catch
 * exceptions, log them and return none, while the functions that take a QPDF work on it directly
 * and let libqpdf's exceptions out.
 */
#include "export/PdfPages.h"

#include "util/Log.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QString>

#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace PdfPages {

void fitToPaper(QPDF &pdf, const QSizeF &paper)
{
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        const QPDFObjectHandle::Rectangle media = page.getMediaBox().getArrayAsRectangle();
        // Paper is portrait, so a landscape sheet takes it transposed: on A4 a page of 842 × 595
        // becomes 841.89 × 595.28.
        const QSizeF sheet = isTurned(media.urx - media.llx, media.ury - media.lly) ? paper.transposed() : paper;
        // PDF coordinates grow upwards, so the top edge is ury and the lower edge is derived from
        // it: a box of 0 0 595 842 on A4 becomes 0 0.11 595.28 842.
        const QPDFObjectHandle::Rectangle fitted(media.llx, media.ury - sheet.height(), media.llx + sheet.width(),
                                                 media.ury);
        const QPDFObjectHandle box = QPDFObjectHandle::newFromRectangle(fitted);
        QPDFObjectHandle object = page.getObjectHandle();
        object.replaceKey("/MediaBox", box);
        // A crop box left at the old size would still limit what viewers show. Boxes missing from
        // the page's own dictionary are not added.
        for (const char *key : {"/CropBox", "/TrimBox", "/BleedBox", "/ArtBox"})
            if (object.hasKey(key))
                object.replaceKey(key, box);
    }
}

namespace {

// Whether a page's content draws anything: text, an image or a form, a
// painted path or shading. Parsing ends at the first.
class PaintFinder : public QPDFObjectHandle::ParserCallbacks {
public:
    bool paints = false;

    void handleObject(QPDFObjectHandle object) override
    {
        // Operators that only set state, move or end a path unpainted (n) are left out, so a page
        // with just those counts as blank. Colour is not looked at: a white fill is painting too.
        static const std::set<std::string> painting = {"Tj", "TJ", "'", "\"", "Do", "f", "F",  "f*",
                                                       "B",  "B*", "b", "b*", "S",  "s", "sh", "BI"};
        if (object.isOperator() && painting.count(object.getOperatorValue())) {
            paints = true;
            terminateParsing();
        }
    }
    void handleEOF() override {}
};

} // namespace

// Goes backwards and stops at the first page that paints, so blank pages in between stay: drawn,
// blank, drawn, blank, blank leaves three pages.
void removeBlankLastPages(QPDF &pdf)
{
    QPDFPageDocumentHelper document(pdf);
    std::vector<QPDFPageObjectHelper> pages = document.getAllPages();
    while (pages.size() > 1) {
        PaintFinder finder;
        pages.back().parseContents(&finder);
        if (finder.paints)
            return;
        document.removePage(pages.back());
        pages.pop_back();
    }
}

QList<bool> turnedPages(QPDF &pdf)
{
    QList<bool> turned;
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        const QPDFObjectHandle::Rectangle media = page.getMediaBox().getArrayAsRectangle();
        turned << isTurned(media.urx - media.llx, media.ury - media.lly);
    }
    return turned;
}

std::optional<QByteArray> joined(const QList<QByteArray> &pdfs)
{
    try {
        QPDF whole;
        whole.emptyPDF();
        QPDFPageDocumentHelper pages(whole);
        // The pages' streams are copied when the whole is written: their
        // documents live until then.
        std::vector<std::unique_ptr<QPDF>> parts;
        for (const QByteArray &pdf : pdfs) {
            parts.push_back(std::make_unique<QPDF>());
            // libqpdf reads from these bytes without copying them; they stay alive in the caller's
            // list until the whole is written.
            parts.back()->processMemoryFile("part", pdf.constData(), size_t(pdf.size()));
            removeBlankLastPages(*parts.back());
            for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(*parts.back()).getAllPages())
                pages.addPage(page, false);
        }
        return written(whole);
    } catch (const std::exception &error) {
        DIDUDUV_LOG(QStringLiteral("The pages could not be joined: ") + QString::fromLocal8Bit(error.what()));
        return std::nullopt;
    }
}

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The glyph numbers a ToUnicode map gives characters: the sources of its
// "bfchar" pairs and "bfrange" ranges. Its tokens are hexadecimal strings,
// arrays and keywords.
std::set<unsigned> mappedGlyphs(const std::string &map)
{
    // First pass: split the map into tokens, which need no space between them: <0003><0041> gives
    // two. The second pass can then look ahead by index.
    std::vector<std::string> tokens;
    for (size_t at = 0; at < map.size();) {
        const char c = map[at];
        if (c == '<') {
            const size_t end = map.find('>', at);
            if (end == std::string::npos)
                break;
            tokens.push_back(map.substr(at, end + 1 - at));
            at = end + 1;
        } else if (c == '[' || c == ']') {
            tokens.emplace_back(1, c);
            ++at;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++at;
        } else {
            size_t end = at;
            while (end < map.size() && !std::isspace(static_cast<unsigned char>(map[end])) && map[end] != '<'
                   && map[end] != '[' && map[end] != ']')
                ++end;
            tokens.push_back(map.substr(at, end - at));
            at = end;
        }
    }
    // Leaves out the first and last characters, the brackets: <0041> gives 0x41, and <> gives 0.
    const auto number = [](const std::string &token) {
        unsigned value = 0;
        for (size_t i = 1; i + 1 < token.size(); ++i)
            if (const int digit = hexDigit(token[i]); digit >= 0)
                value = value * 16 + unsigned(digit);
        return value;
    };
    const auto isHex = [](const std::string &token) { return token.size() >= 2 && token.front() == '<'; };
    std::set<unsigned> glyphs;
    enum { none, characters, ranges } section = none;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string &token = tokens[i];
        if (token == "beginbfchar") {
            section = characters;
        } else if (token == "beginbfrange") {
            section = ranges;
        } else if (token == "endbfchar" || token == "endbfrange") {
            section = none;
        } else if (section == characters && isHex(token) && i + 1 < tokens.size()) {
            // Only the source counts; the extra step skips the target, which would otherwise pass
            // for the next source. <0003> <0041> adds glyph 3.
            glyphs.insert(number(token));
            ++i;
        } else if (section == ranges && isHex(token) && i + 1 < tokens.size() && isHex(tokens[i + 1])) {
            // Both ends belong to the range: <0005> <0008> adds 5, 6, 7 and 8, and a reversed
            // range adds none. The cap on the distance ends the loop even for a last value of
            // 0xFFFFFFFF, which glyph can never exceed.
            const unsigned first = number(token), last = number(tokens[i + 1]);
            for (unsigned glyph = first; glyph <= last && glyph - first < 0x10000; ++glyph)
                glyphs.insert(glyph);
            // Moves to the target, and through to the closing bracket if it is an array, so that
            // its strings are not read as a new range.
            i += 2;
            if (i < tokens.size() && tokens[i] == "[")
                while (i + 1 < tokens.size() && tokens[i] != "]")
                    ++i;
        }
    }
    return glyphs;
}

// A font of Qt's: two bytes a glyph, and a ToUnicode map.
struct MappedFont {
    QPDFObjectHandle font;
    std::set<unsigned> mapped;
};

// The glyphs of the pages' text that their fonts' maps leave out, in the
// order the content shows them.
class UnmappedGlyphs : public QPDFObjectHandle::ParserCallbacks {
public:
    struct Glyph {
        QPDFObjGen font;
        unsigned glyph;
    };

    // Keyed by object, so a font under different names on different pages is read once. A std::map
    // keeps its entries in place as others are added, which current_ relies on.
    std::map<QPDFObjGen, MappedFont> fonts;
    std::vector<Glyph> found;
    bool readable = true;

    // Font names belong to one page's resources, so the font and operands start afresh, while
    // fonts, found and readable build up over the pages. Pages must be read in order.
    void readPage(QPDFPageObjectHelper &page)
    {
        resources_ = page.getAttribute("/Resources", false);
        current_ = nullptr;
        operands_.clear();
        page.parseContents(this);
    }

    void handleObject(QPDFObjectHandle object) override
    {
        if (!object.isOperator()) {
            operands_.push_back(object);
            return;
        }
        const std::string op = object.getOperatorValue();
        if (op == "Tf" && !operands_.empty() && operands_.front().isName())
            current_ = fontNamed(operands_.front().getName());
        else if ((op == "Tj" || op == "'") && !operands_.empty())
            show(operands_.back());
        else if (op == "\"" && operands_.size() == 3)
            show(operands_.back());
        else if (op == "TJ" && !operands_.empty() && operands_.back().isArray())
            for (QPDFObjectHandle item : operands_.back().getArrayAsVector())
                show(item);
        operands_.clear();
    }

    void handleEOF() override {}

private:
    // Null for a font that is not Type0 with Identity-H and a ToUnicode stream; show() then skips
    // its text. Identity-H is what makes each code two bytes long.
    MappedFont *fontNamed(const std::string &name)
    {
        if (!resources_.isDictionary())
            return nullptr;
        QPDFObjectHandle fonts = resources_.getKey("/Font");
        QPDFObjectHandle font = fonts.isDictionary() ? fonts.getKey(name) : QPDFObjectHandle::newNull();
        if (!font.isDictionary() || !font.getKey("/Subtype").isNameAndEquals("/Type0")
            || !font.getKey("/Encoding").isNameAndEquals("/Identity-H"))
            return nullptr;
        const QPDFObjGen id = font.getObjGen();
        auto known = this->fonts.find(id);
        if (known != this->fonts.end())
            return &known->second;
        QPDFObjectHandle map = font.getKey("/ToUnicode");
        if (!map.isStream())
            return nullptr;
        const std::shared_ptr<Buffer> data = map.getStreamData(qpdf_dl_generalized);
        const std::string text(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
        return &this->fonts.emplace(id, MappedFont{font, mappedGlyphs(text)}).first->second;
    }

    void show(QPDFObjectHandle text)
    {
        if (!text.isString() || !current_)
            return;
        const std::string bytes = text.getStringValue();
        // An odd length cannot be split into two-byte codes, so the whole mapping is given up.
        if (bytes.size() % 2) {
            readable = false;
            return;
        }
        for (size_t at = 0; at < bytes.size(); at += 2) {
            const unsigned glyph =
                unsigned(static_cast<unsigned char>(bytes[at])) << 8 | static_cast<unsigned char>(bytes[at + 1]);
            // The missing glyph stands for a character no font draws.
            if (glyph == 0 || !current_->mapped.count(glyph))
                found.push_back({current_->font.getObjGen(), glyph});
        }
    }

    QPDFObjectHandle resources_;
    MappedFont *current_ = nullptr;
    std::vector<QPDFObjectHandle> operands_;
};

// Four hexadecimal digits for each UTF-16 unit, as bfchar targets are written: U+1F600 becomes the
// surrogate pair D83DDE00.
std::string utf16Hex(char32_t character)
{
    const QString text = QString::fromUcs4(&character, 1);
    std::string hex;
    for (QChar unit : text)
        hex += QString::asprintf("%04X", unsigned(unit.unicode())).toStdString();
    return hex;
}

} // namespace

bool mapCharactersBeyondTheBasicPlane(QPDF &pdf, const QList<char32_t> &drawn)
{
    if (drawn.isEmpty())
        return false;
    UnmappedGlyphs glyphs;
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages())
        glyphs.readPage(page);
    // Position is the only link between the two lists, so one glyph too many or too few would
    // shift every character after it.
    if (!glyphs.readable || glyphs.found.size() != size_t(drawn.size()))
        return false;
    std::map<QPDFObjGen, std::map<unsigned, char32_t>> characters;
    for (size_t index = 0; index < glyphs.found.size(); ++index) {
        const auto &[font, glyph] = glyphs.found[index];
        // Glyph 0 uses up its place in drawn but gets no character, since it can stand for many.
        if (glyph == 0)
            continue;
        // A glyph shown again must have the same character. Glyph 7 as U+1F600 and later as
        // U+1F601 means the lists are out of step, and nothing is mapped.
        const auto [entry, added] = characters[font].emplace(glyph, drawn[qsizetype(index)]);
        if (!added && entry->second != drawn[qsizetype(index)])
            return false;
    }
    for (const auto &[id, map] : characters) {
        QPDFObjectHandle stream = glyphs.fonts.at(id).font.getKey("/ToUnicode");
        const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
        std::string text(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
        const size_t end = text.rfind("endcmap");
        if (end == std::string::npos)
            return false;
        // A map holds at most a hundred pairs a section.
        std::string added;
        auto next = map.begin();
        // With 250 new glyphs this makes sections of 100, 100 and 50.
        while (next != map.end()) {
            std::string pairs;
            int count = 0;
            for (; next != map.end() && count < 100; ++next, ++count)
                pairs += QString::asprintf("<%04X> <", next->first).toStdString() + utf16Hex(next->second) + ">\n";
            added += std::to_string(count) + " beginbfchar\n" + pairs + "endbfchar\n";
        }
        text.insert(end, added);
        // The new text is uncompressed: null removes the old filter and its parameters, with which
        // readers would fail to decode it.
        stream.replaceStreamData(text, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    }
    return !characters.empty();
}

QByteArray written(QPDF &pdf)
{
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setStaticID(false);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

std::optional<QByteArray> finishedQtPdf(const QByteArray &pdf, const QSizeF &paper, const QList<char32_t> &drawn)
{
    try {
        QPDF document;
        document.processMemoryFile("pages", pdf.constData(), size_t(pdf.size()));
        fitToPaper(document, paper);
        // False does not stop the PDF from being written: its pages look the same either way.
        mapCharactersBeyondTheBasicPlane(document, drawn);
        return written(document);
    } catch (const std::exception &error) {
        DIDUDUV_LOG(QStringLiteral("The PDF could not be finished: ") + QString::fromLocal8Bit(error.what()));
        return std::nullopt;
    }
}

} // namespace PdfPages
