/*
 * Owns one parsed document, from its source bytes to its export. fromUtf8 and fromEditorText each
 * prepare a source buffer and pass it to parseSource, which creates the engine, parses the whole
 * text and wraps the result. The accessors then read the engine's tree and source in place. An
 * object can be exported once, as either a byte array or a DOCX package.
 */
#include "Markdown/MarkdownParse.h"

#include "docx_writer.h"
#include "dstring.h"
#include "engine.h"
#include "export.h"
#include "position_map.h"
#include "transclusion.h"

#include <cstdlib>

namespace {

// A source buffer holding a copy of the bytes, NUL-terminated.
DString *sourceFrom(QByteArrayView bytes)
{
    DString *source = dstring_new("");
    // An empty view may hold a null pointer, so nothing is appended for it; the result is then an
    // empty buffer, not null.
    if (source && !bytes.isEmpty())
        dstring_append_bytes(source, bytes.data(), size_t(bytes.size()));
    return source;
}

} // namespace

MarkdownParse::MarkdownParse(md_engine *engine, uint64_t generation) : engine_(engine), generation_(generation) {}

MarkdownParse::~MarkdownParse()
{
    // The pointers that root() and source() gave out belong to the engine and end with it.
    engine_free(engine_, true);
}

// Takes over the source whatever happens: it is freed on each failure, and otherwise belongs to
// the engine, so callers must not touch it afterwards.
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
    DString *source = sourceFrom(text);
    // Transclusion rewrites the buffer before the parse, so the size limit in parseSource applies
    // to the expanded text.
    if (source && transclusion) {
        const QByteArray folder = transclusion->searchFolder.toUtf8();
        transclude_text(source, folder.isEmpty() ? nullptr : folder.constData(), "", transclusion->format, nullptr,
                        transclusion->allowedFolders);
    }
    return parseSource(source, extensions, generation);
}

std::unique_ptr<MarkdownParse> MarkdownParse::fromEditorText(const QString &text, uint64_t extensions,
                                                             uint64_t generation)
{
    if (text.isEmpty())
        return nullptr;
    const QByteArray utf8 = text.toUtf8();
    char *placeholder = nullptr;
    utf16_placeholder_text(utf8.constData(), &placeholder);
    // Empty text was turned away above, so null here means that no placeholder text was made. The
    // buffer is this function's to free.
    if (!placeholder)
        return nullptr;
    DString *source = dstring_new(placeholder);
    free(placeholder);
    return parseSource(source, extensions, generation);
}

const token *MarkdownParse::root() const
{
    return engine_->root;
}

const char *MarkdownParse::source() const
{
    return engine_->source->buffer;
}

// Counts UTF-8 bytes, not QString units: "é" counts as 2 here but as 1 in a QString.
qsizetype MarkdownParse::sourceLength() const
{
    return qsizetype(engine_->source->length);
}

bool MarkdownParse::hasMetadata(qsizetype *length)
{
    size_t bytes = 0;
    const bool has = engine_has_metadata(engine_, &bytes);
    // The caller may pass null for the length; without metadata it is set to 0.
    if (length)
        *length = has ? qsizetype(bytes) : 0;
    return has;
}

std::optional<QByteArray> MarkdownParse::exportAs(int16_t format)
{
    // An unsupported format is refused before the flag is set and leaves the one export available.
    // Past this point even a failed attempt uses it up, for exportDocx as well.
    if (exported_ || !engine_export_supported(format))
        return std::nullopt;
    exported_ = true;
    DString *out = dstring_new("");
    if (!out)
        return std::nullopt;
    engine_export(out, engine_, format);
    QByteArray result(out->buffer, qsizetype(out->length));
    dstring_free(out, true);
    return result;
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
    // The pad keeps a pointer to the caller's settings, not a copy, so they must outlive the
    // writing.
    pad->docx_caller = &settings;
    const bool written = docx_export_document(engine_->source->buffer, engine_->root, pad, resourceFolder.constData(),
                                              packageFolder.constData());
    // Runs after a failed write too, so that each prepared pad is also finished.
    engine_finish_export(engine_, pad);
    return written;
}
