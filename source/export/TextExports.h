#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The files of the preview's export menu that come from the engine's
// writers (an HTML page, a LaTeX source, the message of an e-mail), the
// style sheets exported pages carry, and the names exported files get.
// Everything here but the style sheets may run on any thread.
namespace TextExports {

// The title with the extension: "Notes" and "html" give "Notes.html"; a
// title that cannot name a file gives "Untitled".
QString fileName(const QString &title, const QString &extension);
// The title with "pdf", unless it ends in ".pdf" already.
QString pdfFileName(const QString &title);

// The style sheet of an exported HTML page: the preview's font, code font,
// text size and alignments as custom properties, then "html.css" and
// "common.css" of the resources. Reads the preferences: GUI thread.
QString htmlCSS();
// The style sheet of an EPUB page: "epub.css" of the resources, minified.
QString epubCSS();

// The page with a style block holding the style sheet inserted before its
// first "</head>"; unchanged when it has none.
QString withStyleBlock(const QString &page, const QString &css);

// The preview's body HTML made ready for a book page: image addresses of the
// preview's image scheme become paths relative to the document's folder,
// void elements are closed and "&nbsp;" is a numeric reference. The book's
// container makes the result well-formed XHTML.
QString convertToXHTML(const QString &html);

// The error of an export with no folder to write into: its private
// temporary folder could not be made.
Error noExportFolder();

// A written export: the file's path, or the error; the file's name either way.
struct FileResult {
    std::optional<QString> path;
    QString fileName;
    std::optional<Error> error;
};
// The whole HTML page of the text, with the style sheet, written into the
// folder under the title with "html", replacing a file of that name (an
// error without a folder); the bytes of its file a text holds
// (`holdsBytes`) shown marked.
FileResult writeHTML(const QString &text, const QString &documentPath, const QString &folder, const QString &title,
                     const QString &css, bool holdsBytes = false);
// The LaTeX document of the text, written as `writeHTML` does, with "tex";
// the bytes of its file a text holds (`holdsBytes`) shown by their signs.
// Its pictures are copied beside it (drawn again where pdflatex cannot read
// them), into the folder LatexPictureCopies names after the .tex, which
// replaces that of an earlier export of the name; the .tex names them
// relative to itself. Its displayed equations are numbered as the preview
// numbers them: every one (`numberEveryEquation`, the preview's setting),
// or those a label names.
FileResult writeLatex(const QString &text, const QString &documentPath, const QString &folder, const QString &title,
                      bool holdsBytes = false, bool numberEveryEquation = false);
// The folder of a written LaTeX file's pictures, where it has one.
std::optional<QString> latexPicturesOf(const QString &texPath);
// A copy of a written LaTeX file at the target, replacing what the user
// agreed to replace, with its pictures copied into the folder named after
// the target beside it, which the copy names. None on success.
OptionalError saveLatexCopy(const QString &texPath, const QString &target);

// The HTML page as an e-mail's body. A mail runs no scripts, so its
// diagrams stay their source, kept line by line as the HTML export keeps
// them: as preformatted text, which every mail program shows so (many drop
// a page's style sheets).
QString emailPage(const QString &html);
// An unsent e-mail message (RFC 5322, MIME) with the subject and the HTML
// page as its body, for the desktop's mail program to open as a draft.
QByteArray emailMessage(const QString &subject, const QString &html);

} // namespace TextExports
