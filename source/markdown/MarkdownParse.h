#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The engine's public records that the app hands to a parse or reads from
// it come with this header: the extension bits and output formats, the
// token tree and its types, the DOCX writer's settings.
#include "docx_writer.h"
#include "engine.h"
#include "token_types.h"

#include <cstdint>
#include <memory>
#include <optional>

// One parse of one text, owned: the engine record, its source bytes and the
// token tree of the parse. It is the only way the app reaches the engine.
//
// The engine hands its tree back to its caller, who must store it in the
// engine for the engine to free it; this class does that in one place.
//
// A parse belongs to one thread at a time: it may be made on a worker
// thread and then read, exported or destroyed on another, but never used by
// two threads at once. Parses on different threads run independently.
//
// The writers change the tree they export, so a parse exports once: a
// second export is refused (it returns nothing) and leaves the parse as it
// was. Readers of the tree (highlighter, outline, statistics) never export.
class MarkdownParse {
public:
    // What a conversion reads besides the text: the document's folder for
    // transcluded files, and the folders the user granted.
    struct Transclusion {
        QString searchFolder;        // empty: no folder, markers stay unresolved unless the text names a base
        const stack *allowedFolders; // engine path strings; may be none
        output_format_code format;   // the output format, for names ending in ".*"
    };

    ~MarkdownParse();
    MarkdownParse(const MarkdownParse &) = delete;
    MarkdownParse &operator=(const MarkdownParse &) = delete;

    // Parses UTF-8 text with the extension bits (ext:: in md_engine.h).
    // `generation` is the caller's counter of the text it parsed; readers
    // compare it with their current one to drop a stale parse. None when the
    // engine cannot be created or the text is longer than ENGINE_TEXT_LIMIT.
    static std::unique_ptr<MarkdownParse> fromUtf8(QByteArrayView text, uint64_t extensions, uint64_t generation = 0,
                                                   const std::optional<Transclusion> &transclusion = {});
    // The same for the writer's text as the editor holds it: when it holds
    // bytes of its file (TextReading::holdsBytes), the file's paragraph
    // separators held among them are read as the converter reads a file.
    static std::unique_ptr<MarkdownParse> fromWritersText(const QString &text, bool holdsBytes, uint64_t extensions,
                                                          uint64_t generation = 0,
                                                          const std::optional<Transclusion> &transclusion = {});

    // Parses the editor's text over its placeholder form (one byte per UTF-16
    // code unit), so that every token start and length is a QString
    // position of `text`, whatever the text holds (a leading byte-order
    // mark, NUL characters, unpaired surrogates). Empty text (or one beyond
    // ENGINE_TEXT_LIMIT) gives none.
    static std::unique_ptr<MarkdownParse> fromEditorText(QStringView text, uint64_t extensions,
                                                         uint64_t generation = 0);
    // The same, letting go of `text` as soon as the engine holds its own
    // form of it, before the parse: a text shared with the editor's thread
    // can change there meanwhile without being copied.
    static std::unique_ptr<MarkdownParse> fromEditorText(QString &&text, uint64_t extensions,
                                                         uint64_t generation = 0);

    uint64_t generation() const { return generation_; }
    // The document token; none when the parse gave none.
    const token *root() const;
    // Takes the tree out of the parse: the caller frees it (token_chain_free
    // or token_chain_free_visiting). The parse holds no tree after.
    token *takeTree();
    // The bytes the tree's offsets refer to.
    const char *source() const;
    qsizetype sourceLength() const;

    // Whether the text opens with a metadata block; its byte length in
    // `length` when it does.
    bool hasMetadata(qsizetype *length = nullptr);

    // Writes the tree in the format. Nothing on a second export, or for a
    // format this build cannot write. The raw content ("{=format}") is that
    // of `rawFormat` when given: an EPUB book's page is an HTML body with the
    // content marked for the EPUB.
    std::optional<QByteArray> exportAs(output_format_code format,
                                       std::optional<output_format_code> rawFormat = std::nullopt);

    // Writes the tree in the format as exportAs does, with the caller's
    // settings for the pictures the text names (found in the resource folder
    // or a granted one): the LaTeX writer asks them for copies of pictures
    // pdflatex cannot read.
    std::optional<QByteArray> exportWithPictures(output_format_code format, const docx_settings &settings,
                                                 const QByteArray &resourceFolder);

    // Writes the parts of a DOCX package into the unpacked package folder
    // (copied from the app's resources by the caller). False when a part
    // could not be written, or on a second export.
    bool exportDocx(const docx_settings &settings, const QByteArray &resourceFolder, const QByteArray &packageFolder);

    // The value of a metadata key in label form ("title", "author"); none
    // when the document does not name it.
    std::optional<QString> metadataValue(const char *key) const;

    bool exported() const { return exported_; }

    // The heading's trailing "[label]", which the call retypes as a manual
    // label in this tree; none when the heading has none.
    token *headerManualLabel(token *heading);

    // The text as a URL: cleaned, and only when all of it scans as one.
    static std::optional<QByteArray> validatedURL(QByteArrayView text);
    // Whether the text is an e-mail address (optionally after "mailto:").
    static bool isEmailAddress(QByteArrayView text);

    // The bytes of a file as transclusion reads them: a regular file of at
    // most TRANSCLUSION_FILE_LIMIT bytes, a leading byte-order mark
    // removed; none when it cannot be read.
    static std::optional<QByteArray> fileBytes(const QString &path);
    // Whether a real path is the real folder `root` or lies inside it, as
    // transclusion judges the files it may read.
    static bool pathIsWithin(const QByteArray &realPath, const QByteArray &root);

    // Gives back the memory this thread keeps for the tokens of its next
    // parse, for a caller that keeps no tree between parses.
    static void releaseTokenMemory();

    // For engine functions the class does not wrap; the tree stays owned.
    md_engine *engine() const { return engine_; }

private:
    MarkdownParse(md_engine *engine, uint64_t generation);
    static std::unique_ptr<MarkdownParse> parseSource(DString *source, uint64_t extensions, uint64_t generation);
    static std::unique_ptr<MarkdownParse> parseTranscluding(DString *source, uint64_t extensions, uint64_t generation,
                                                            const std::optional<Transclusion> &transclusion);
    static std::unique_ptr<MarkdownParse> parsePlaceholderSource(DString *source, bool byteOrderMark,
                                                                 uint64_t extensions, uint64_t generation);

    md_engine *engine_;
    uint64_t generation_;
    bool exported_ = false;
};
