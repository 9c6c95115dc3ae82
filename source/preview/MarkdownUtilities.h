#pragma once

#include "platform/Error.h"
#include "preview/ContentParameters.h"
#include "util/TextRange.h"

#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

enum output_format_code : int16_t; // the engine's output formats (markdown/MarkdownParse.h)

// The app's side of whole-document conversions: the Markdown text to HTML or
// LaTeX through the engine, the preview page around the HTML, the preview's
// plug-in scripts and the anchors of the text. Stateless: every call makes
// and frees its own parse, so any thread may call the conversions.
class MarkdownUtilities {
public:
    MarkdownUtilities() = delete;

    // A conversion gives a text, an error, or both: bytes that are not UTF-8
    // (from a transcluded file) still give their text, with the error.
    struct Conversion {
        std::optional<QString> text;
        std::optional<Error> error;
    };

    // The extension bits of the callers: the preview's body (and Copy HTML)
    // and a whole page (e-mail, HTML and LaTeX files).
    static constexpr uint64_t bodyExtensions = 532;     // snippet, notes, CriticMarkup
    static constexpr uint64_t fullPageExtensions = 530; // complete document, notes, CriticMarkup

    // Transcludes (from the document's folder and the granted folders),
    // parses and writes the text in the format; the result ends with one
    // line feed more than the writer wrote. Empty text gives neither text
    // nor error. `filePath` is the document's (may be empty). HTML of a text
    // that holds bytes of its file (`holdsBytes`, TextReading::holdsBytes)
    // shows them marked (markBytesOfTheFile); in any other text the
    // characters that could stand for bytes are the writer's own and stay.
    static Conversion convertMarkdown(const QString &text, uint64_t extensions, output_format_code format,
                                      const QString &filePath, bool holdsBytes = false);
    // A copy of the picture file at the path in a form the format's reader
    // takes (the path the export names the copy by), or none.
    using PictureCopier = std::function<std::optional<QString>(const QString &path)>;
    // The same, the writer handing the copier every picture of the
    // document's files it shows (LaTeX: the export's folder holds them all,
    // an SVG drawing drawn into a PDF pdflatex reads). Its displayed
    // equations are numbered as the preview numbers them: every one
    // (`numberEveryEquation`), or those a label names.
    static Conversion convertMarkdown(const QString &text, uint64_t extensions, output_format_code format,
                                      const QString &filePath, bool holdsBytes, const PictureCopier &copier,
                                      bool numberEveryEquation = false);
    static Conversion convertMarkdownToFullHTML(const QString &text, const QString &filePath, bool holdsBytes = false);
    static Conversion convertMarkdownToBodyHTML(const QString &text, const QString &filePath, bool holdsBytes = false);
    // The body as a book's page holds it: what is marked "{=epub}" instead of
    // what is marked for the HTML page.
    static Conversion convertMarkdownToBookBodyHTML(const QString &text, const QString &filePath,
                                                    bool holdsBytes = false);
    // The body, and its top-level blocks as the page may replace them one
    // by one (none when raw HTML blocks could span blocks).
    static Conversion convertMarkdownToBodyBlocks(const QString &text, const QString &filePath,
                                                  std::optional<QStringList> *blocks, bool holdsBytes = false);

    // Every transclusion marker but "{{TOC}}", on one line, wrapped in a
    // display span block.
    static QString wrapTransclusionItemsInSource(const QString &text);

    // The offset of the first byte that breaks UTF-8 (overlong forms,
    // surrogates and code points past U+10FFFF refused); none when every
    // byte is sound.
    static std::optional<qsizetype> firstInvalidUTF8Sequence(QByteArrayView bytes);

    // HTML written from a text that holds characters standing for bytes of
    // its file (TextDecoding::standsForByte: stray bytes, carriage returns
    // alone), with each shown as the editor shows it: in the page's text,
    // its sign (TextDecoding::signOfByte) in the page's colours reversed
    // (class "file-byte"); within a tag, a comment or an element whose
    // content is not markup, the sign alone. Bytes that spell one of the
    // file's own characters (TextDecoding::spelledCharacterAt) show as it.
    static QString markBytesOfTheFile(const QString &html);

    // ---- The page ----

    // Assembles the preview page off the GUI thread: the core style sheet,
    // the app's style sheets, the title, the theme class, the body and the
    // plug-in scripts. The preferences are read on the calling thread. The
    // completion runs once, on the context's thread (none when the context
    // is gone), with the conversion's or a style sheet's error and the page.
    using PageCompletion = std::function<void(const std::optional<Error> &error, const QString &page)>;
    static void asyncPreparePreviewFromText(const QString &text, const ContentParameters &parameters, QObject *context,
                                            PageCompletion completion);
    // The same work on the calling thread.
    static std::pair<std::optional<Error>, QString> preparePreviewFromText(const QString &text,
                                                                           const ContentParameters &parameters);
    // Everything of a preview page but its body, from the preferences: made
    // on the GUI thread, filled on a worker.
    struct PageFrame {
        QString nonce;
        QString policy;
        QString coreStyle;
        QString title;
        QString themeClass;
        QString plugins;
    };
    static PageFrame previewPageFrame(const ContentParameters &parameters);
    // The same in the theme of the class, whatever the preview's theme.
    static PageFrame previewPageFrame(const ContentParameters &parameters, const QString &themeClass);
    // The top-level blocks a page shows, under a name the page knows them
    // by; empty when the page keeps none.
    struct BodyBlocks {
        QString id;
        QStringList blocks;
    };
    // Converts the text and fills the frame; any thread. With `tracked`, the
    // page also keeps its body's blocks (see bodyBlocksScript), which
    // `tracked` receives.
    static std::pair<std::optional<Error>, QString> assemblePage(const PageFrame &frame, const QString &text,
                                                                 const QString &documentPath, bool holdsBytes,
                                                                 BodyBlocks *tracked = nullptr);
    // Fills the frame with a body converted already; any thread.
    static std::pair<std::optional<Error>, QString> assemblePage(const PageFrame &frame, const Conversion &body);

    // The style sheet computed from the preferences; the exported one has
    // no column width and padding.
    static QString buildCoreCSS(const ContentParameters &parameters, bool exporting);

    // The page template with its placeholders.
    static QString pageTemplate();
    // The text-align values of the heading and body alignment preferences.
    static QString headingAlignment();
    static QString textAlignment();
    // A table's cells are too narrow to justify (their words would stand
    // far apart): the rule that sets them ragged where the text is
    // justified, else nothing.
    static QString tableCellAlignmentRule();
    // A heading set right to left stands at the side its lines begin on as
    // a left-to-right heading does (left and right change places; centred
    // stays): the rule for such headings, else nothing.
    static QString rightToLeftHeadingRule();

    // The policy that lets only the page's own scripts (the nonce, or the
    // app's library scheme) run, and lets the page load nothing but its
    // images, the app's fonts and libraries.
    static QString contentSecurityPolicy(const QString &nonce);
    // A new random nonce for one page.
    static QString makeScriptNonce();

    // ---- Plug-in scripts ----

    // The scripts at the end of the page. The export variant has no scroll
    // synchronisation and no image reload.
    static QString loadScriptsForExport(bool exporting, const QString &nonce);
    // The same with the plug-ins drawing in the theme of the class.
    static QString loadScriptsForExport(bool exporting, const QString &nonce, const QString &themeClass);
    static QString loadScripts(const QString &nonce) { return loadScriptsForExport(false, nonce); }
    static QString loadMathJaxScript(const QString &nonce);
    static QString loadFlowchartScript(const QString &nonce);
    static QString loadMermaidScript(const QString &nonce);
    static QString loadHighlightScript(const QString &nonce);
    static QString loadScrollSyncScript(const QString &nonce);
    static QString reloadExternalImagesScript(const QString &nonce);
    // Where the page finds the libraries: the root of the library scheme.
    static QString resourcePath();

    // The text as a single-quoted JavaScript string literal's contents, safe
    // inside a script element of an HTML page too.
    static QString escapedForScriptString(const QString &text);
    // The body HTML as the body update puts it in its script string.
    static QString escapedBodyForScript(const QString &html);
    // The plug-ins a body update renders with, read from the preferences.
    struct BodyPlugins {
        bool math = false;
        bool flowchart = false;
        bool highlight = false;
        bool mermaid = false;
        static BodyPlugins current();
    };
    // The script that replaces the page's body and renders it again with the
    // plug-ins; any thread.
    static QString bodyUpdateScript(const QString &html, const BodyPlugins &plugins);
    static QString bodyUpdateScript(const QString &html) { return bodyUpdateScript(html, BodyPlugins::current()); }

    // The body update of a long document: the page keeps its body's
    // top-level blocks (under the name `shownId`), and the script replaces
    // `removed` of them from `start` by the new blocks, renaming the set
    // `newId`. With no `shownId` it builds the whole body from the blocks.
    // A page whose set is not `shownId` is left alone and the script's value
    // is ["stale"].
    static QString bodyBlocksScript(const QString &shownId, const QString &newId, qsizetype start, qsizetype removed,
                                    const QStringList &inserted, const BodyPlugins &plugins);
    static constexpr char staleBodyAnswer[] = "stale";

    // The text with &, <, >, " and ' written as character references.
    static QString escapedHTML(const QString &text);

    // ---- Anchors ----

    struct AnchorItem {
        int elementType = 0; // engine token type
        TextRange range{-1, 0};
        bool isSkippable = false;
        std::optional<QString> label;

        QString debugDescription() const;
    };
    // The blocks and images of the text, as positions of the text: top-level
    // quotes, code blocks, headings and rules; transclusions and images at
    // any depth (an image by reference only when the text defines its
    // label).
    static std::optional<QList<AnchorItem>> anchorElementsFromSource(const QString &text);

private:
    static Conversion convert(const QString &text, uint64_t extensions, output_format_code format,
                              const QString &filePath, bool holdsBytes, std::optional<QStringList> *blocks,
                              std::optional<output_format_code> rawFormat = std::nullopt,
                              const PictureCopier *copier = nullptr, bool numberEveryEquation = false);
};
