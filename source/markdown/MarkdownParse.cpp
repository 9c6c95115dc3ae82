#include "markdown/MarkdownParse.h"

#include "platform/TextDecoding.h"

#include "dstring.h"
#include "editor_queries.h"
#include "export.h"
#include "position_map.h"
#include "transclusion.h"

#include <QFile>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// A source buffer holding a copy of the bytes, NUL-terminated.
DString *sourceFrom(QByteArrayView bytes)
{
    DString *source = dstring_new("");
    if (source && !bytes.isEmpty())
        dstring_append_bytes(source, bytes.data(), size_t(bytes.size()));
    return source;
}

} // namespace

MarkdownParse::MarkdownParse(md_engine *engine, uint64_t generation) : engine_(engine), generation_(generation) {}

MarkdownParse::~MarkdownParse() { engine_free(engine_, true); }

std::unique_ptr<MarkdownParse> MarkdownParse::parseSource(DString *source, uint64_t extensions, uint64_t generation)
{
    if (!source)
        return nullptr;
    if (source->length > ENGINE_TEXT_LIMIT) { // the engine's offsets are 32-bit
        dstring_free(source, true);
        return nullptr;
    }
    md_engine *engine = engine_create(source, extensions);
    if (!engine) {
        dstring_free(source, true);
        return nullptr;
    }
    engine->language = 0;
    engine->quotes_language = 0;
    engine->root = engine_parse(engine, ENGINE_WHOLE_SOURCE);
    return std::unique_ptr<MarkdownParse>(new MarkdownParse(engine, generation));
}

std::unique_ptr<MarkdownParse> MarkdownParse::fromUtf8(QByteArrayView text, uint64_t extensions, uint64_t generation,
                                                       const std::optional<Transclusion> &transclusion)
{
    return parseTranscluding(sourceFrom(text), extensions, generation, transclusion);
}

std::unique_ptr<MarkdownParse> MarkdownParse::fromWritersText(const QString &text, bool holdsBytes,
                                                              uint64_t extensions, uint64_t generation,
                                                              const std::optional<Transclusion> &transclusion)
{
    if (!holdsBytes)
        return fromUtf8(text.toUtf8(), extensions, generation, transclusion);
    // The file's paragraph separators, which the text holds as their bytes,
    // are line ends (in a table's row, line breaks in the cell), as the
    // converter reads the file.
    DString *source = sourceFrom(TextDecoding::spellingParagraphSeparators(text).toUtf8());
    engine_read_paragraph_separators(source, extensions);
    return parseTranscluding(source, extensions, generation, transclusion);
}

std::unique_ptr<MarkdownParse> MarkdownParse::parseTranscluding(DString *source, uint64_t extensions,
                                                                uint64_t generation,
                                                                const std::optional<Transclusion> &transclusion)
{
    if (source && transclusion) {
        const QByteArray folder = transclusion->searchFolder.toUtf8();
        transclude_text(source, folder.isEmpty() ? nullptr : folder.constData(), "", transclusion->format, nullptr,
                        transclusion->allowedFolders);
    }
    return parseSource(source, extensions, generation);
}

namespace {

// One byte per UTF-16 code unit, as utf16_placeholder_text makes from UTF-8
// (ASCII as it is, other characters "B", a surrogate pair "BA"), but straight
// from the editor's text and without its limits: a NUL character, which
// would end a C string, and an unpaired surrogate each stand as a letter.
// Written straight into the source buffer: the text may be megabytes.
DString *placeholderSourceFor(QStringView text)
{
    // Sized as the string would grow to: blocks of the same sizes as ever.
    DString *source = dstring_with_capacity(dstring_grown_capacity(DSTRING_MIN_CAPACITY, uint64_t(text.size()) + 1));
    if (!source)
        return nullptr;
    char *out = source->buffer;
    const char16_t *units = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = units[i];
        if (unit > 0 && unit < 0x80) {
            out[i] = char(unit);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(units[i + 1])) {
            out[i] = 'B';
            out[++i] = 'A';
        } else {
            out[i] = 'B';
        }
    }
    source->length = uint64_t(text.size());
    out[text.size()] = '\0';
    return source;
}

// Moves every token after the first `shift` characters of the text.
void shiftTree(token *root, uint64_t shift)
{
    std::vector<token *> pending;
    for (token *t = root->child; t; t = t->next)
        pending.push_back(t);
    while (!pending.empty()) {
        token *t = pending.back();
        pending.pop_back();
        t->start += shift;
        for (token *child = t->child; child; child = child->next)
            pending.push_back(child);
    }
    root->len += shift;
}

} // namespace

std::unique_ptr<MarkdownParse> MarkdownParse::fromEditorText(QStringView text, uint64_t extensions, uint64_t generation)
{
    if (text.isEmpty())
        return nullptr;
    // The engine passes over a leading byte-order mark; the editor keeps it
    // as a character. The text is parsed without it and the tree moved by
    // one, so that offsets stay positions of the editor's text.
    const bool byteOrderMark = text.front() == QChar::ByteOrderMark;
    return parsePlaceholderSource(placeholderSourceFor(text.sliced(byteOrderMark ? 1 : 0)), byteOrderMark, extensions,
                                  generation);
}

std::unique_ptr<MarkdownParse> MarkdownParse::fromEditorText(QString &&text, uint64_t extensions, uint64_t generation)
{
    if (text.isEmpty())
        return nullptr;
    const QStringView view(text); // read only: a write would copy a text shared with the editor
    const bool byteOrderMark = view.front() == QChar::ByteOrderMark;
    DString *source = placeholderSourceFor(view.sliced(byteOrderMark ? 1 : 0));
    text = QString();
    return parsePlaceholderSource(source, byteOrderMark, extensions, generation);
}

std::unique_ptr<MarkdownParse> MarkdownParse::parsePlaceholderSource(DString *source, bool byteOrderMark,
                                                                     uint64_t extensions, uint64_t generation)
{
    std::unique_ptr<MarkdownParse> parse = parseSource(source, extensions, generation);
    if (parse && byteOrderMark) {
        if (parse->engine_->root)
            shiftTree(parse->engine_->root, 1);
        DString *shifted = dstring_new("B");
        if (shifted) {
            dstring_append_bytes(shifted, parse->engine_->source->buffer, parse->engine_->source->length);
            dstring_free(parse->engine_->source, true);
            parse->engine_->source = shifted;
        }
    }
    return parse;
}

void MarkdownParse::releaseTokenMemory() { engine_release_token_memory(); }

token *MarkdownParse::headerManualLabel(token *heading)
{
    if (!heading)
        return nullptr;
    return header_manual_label(heading, engine_->source->buffer);
}

std::optional<QByteArray> MarkdownParse::validatedURL(QByteArrayView text)
{
    const QByteArray bytes = text.toByteArray(); // NUL-terminated
    size_t end = 0;
    char *url = extract_url(bytes.constData(), 0, size_t(bytes.size()), &end, true);
    if (!url)
        return std::nullopt;
    QByteArray result(url);
    free(url);
    return result;
}

bool MarkdownParse::isEmailAddress(QByteArrayView text)
{
    const QByteArray bytes = text.toByteArray();
    return !bytes.isEmpty() && scan_email(bytes.constData()) == size_t(bytes.size());
}

std::optional<QByteArray> MarkdownParse::fileBytes(const QString &path)
{
    DString *bytes = dstring_from_file(QFile::encodeName(path).constData());
    if (!bytes)
        return std::nullopt;
    QByteArray result(bytes->buffer, qsizetype(bytes->length));
    dstring_free(bytes, true);
    return result;
}

bool MarkdownParse::pathIsWithin(const QByteArray &realPath, const QByteArray &root)
{
    return path_is_within(realPath.constData(), root.constData());
}

const token *MarkdownParse::root() const { return engine_->root; }

token *MarkdownParse::takeTree() { return std::exchange(engine_->root, nullptr); }

const char *MarkdownParse::source() const { return engine_->source->buffer; }

qsizetype MarkdownParse::sourceLength() const { return qsizetype(engine_->source->length); }

bool MarkdownParse::hasMetadata(qsizetype *length)
{
    size_t bytes = 0;
    const bool has = engine_has_metadata(engine_, &bytes);
    if (length)
        *length = has ? qsizetype(bytes) : 0;
    return has;
}

namespace {

// What the engine's export call writes, as a new string; none when it
// writes nothing.
template <typename Export>
std::optional<QByteArray> exportedText(Export exportInto)
{
    DString *out = dstring_new("");
    if (!out)
        return std::nullopt;
    std::optional<QByteArray> result;
    if (exportInto(out))
        result = QByteArray(out->buffer, qsizetype(out->length));
    dstring_free(out, true);
    return result;
}

} // namespace

std::optional<QByteArray> MarkdownParse::exportAs(output_format_code format,
                                                  std::optional<output_format_code> rawFormat)
{
    if (exported_ || !engine_export_supported(format))
        return std::nullopt;
    exported_ = true;
    // The engine refuses a parse it exported already (through engine()).
    return exportedText([&](DString *out) {
        return engine_export_with_raw_format(out, engine_, format, rawFormat.value_or(format));
    });
}

std::optional<QByteArray> MarkdownParse::exportWithPictures(output_format_code format, const docx_settings &settings,
                                                            const QByteArray &resourceFolder)
{
    if (exported_ || !engine_export_supported(format))
        return std::nullopt;
    exported_ = true;
    return exportedText([&](DString *out) {
        return engine_export_with_pictures(out, engine_, format, &settings, resourceFolder.constData());
    });
}

bool MarkdownParse::exportDocx(const docx_settings &settings, const QByteArray &resourceFolder,
                               const QByteArray &packageFolder)
{
    if (exported_)
        return false;
    exported_ = true;
    scratch_pad *pad = engine_prepare_export(engine_, FORMAT_DOCX);
    if (!pad)
        return false;
    pad->copy_assets = 1;
    pad->docx_caller = &settings;
    const bool written = docx_export_document(engine_->source->buffer, engine_->root, pad, resourceFolder.constData(),
                                              packageFolder.constData());
    engine_finish_export(engine_, pad);
    return written;
}

std::optional<QString> MarkdownParse::metadataValue(const char *key) const
{
    const char *value = engine_metadata_value(engine_, key);
    if (!value)
        return std::nullopt;
    return QString::fromUtf8(value);
}
