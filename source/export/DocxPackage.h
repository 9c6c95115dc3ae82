#pragma once

#include "export/DocxBodyLayout.h"
#include "export/PaperInfo.h"
#include "platform/Error.h"
#include "settings/FontManager.h"

#include <QMarginsF>
#include <QSizeF>
#include <QString>

// Errors of the package itself; they carry no text of their own and read as
// the platform's generic description of their domain and code.
namespace DocXSavingErrors {
inline constexpr char domain[] = "Diduduv.DocXSavingErrors";
inline constexpr int noBlankDocument = 0;
inline constexpr int compressionFailed = 1;
Error error(int code);
} // namespace DocXSavingErrors

// What a conversion takes from the DOCX options, read once before it starts
// so that a conversion on a worker thread never reads the settings.
struct DocxPackageSettings {
    // The installed family that draws the chosen body font, and its kind,
    // which the package's font table gives readers that lack the family.
    QString fontName = DocxBodyLayout::defaultFontName();
    FontManager::Generic fontKind = FontManager::Generic::sansSerif;
    bool pageNumbers = false;
    int pageNumbersAlignment = 0; // 0 left, 1 centre, 2 right
    // The page in points: the paper and margins of the page setup, which
    // the file names and its tables are fitted to.
    QSizeF paper = PaperInfo::sizeFor(PaperSize::A4);
    QMarginsF margins = Margins::defaultMargins().inPoints();
    // The text holds bytes of its file (TextReading::holdsBytes), which the
    // package shows as their signs; in any other text the characters that
    // could stand for bytes are the writer's own.
    bool holdsBytes = false;
    // Every displayed equation is numbered, as the preview numbers them
    // (the math options' automatic numbering); else those a label names.
    bool numberEveryEquation = false;

    // The stored options: the body font of "kDocxFontPrefKey", as the
    // font database draws it, the page-number keys, the numbering of
    // equations, and the shared page setup. On the GUI thread, which owns
    // the page setup.
    static DocxPackageSettings fromPreferences();
};

// Turns a Markdown text into a WordprocessingML package (".docx"): a copy
// of the app's package folder, the parts the engine's DOCX writer writes
// (body, notes, footer, numbering, pictures), the body font put into the
// styles, zipped into the destination.
//
// Work happens in a private temporary folder that is removed afterwards.
// Pictures are read only when they are regular image files inside the
// resource folder or a folder the user granted. Nothing here touches
// widgets: a conversion may run on a worker thread.
namespace DocxPackage {

// The package folder among the app's resources.
inline constexpr char blankDocument[] = ":/docx/blank";
// The placeholder of the body font in "word/styles.xml".
inline constexpr char fontPlaceholder[] = "_docx_export_font_";

// The body fonts by their stored index ("kDocxFontPrefKey"): "Avenir Next",
// "Cochin", "Helvetica Neue", "Optima", "Times New Roman"; the first for
// any other index.
QString fontName(qint64 index);
// The kind of each of those fonts.
FontManager::Generic fontKind(qint64 index);

// The message of a conversion that failed for want of text or destination,
// or that could not write the whole package.
QString failureMessage();

// Converts the text into the destination file, replacing what stood there.
// `resourceFolder` is the folder that relative links, pictures and
// transclusions resolve against (may be empty); `templateFolder` the
// package folder to start from. None on success.
OptionalError convertToDOCX(const QString &markdown, const QString &resourceFolder, const QString &destination,
                            const DocxPackageSettings &settings,
                            const QString &templateFolder = QString::fromLatin1(blankDocument));

// A copy of the template folder at `packageRoot` (which must not exist).
OptionalError preparePackageRoot(const QString &templateFolder, const QString &packageRoot);
// Puts the font name wherever "word/styles.xml" names the placeholder, in
// any mix of case.
OptionalError updateStyleFile(const QString &packageRoot, const QString &fontName);
// Writes the package's font table ("word/fontTable.xml"), which tells a
// reader the kind of the body font and of the code font, and relates it to
// the document.
OptionalError addFontTable(const QString &packageRoot, const DocxPackageSettings &settings);
// Zips the contents of the package root (entry names relative to it) into
// `archive`, then copies the archive over the destination.
OptionalError createDocxFile(const QString &packageRoot, const QString &archive, const QString &destination);

} // namespace DocxPackage
