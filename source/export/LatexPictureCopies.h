#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

// The pictures of a LaTeX export, copied into a folder beside the .tex that
// names them relative to itself, so that the folder holding both builds
// wherever it is taken: a PNG, JPEG or PDF file as it is, an SVG drawing as
// a PDF at the size the preview shows it (its CSS pixels at 96 to the
// inch), another picture Qt reads (GIF, WebP, TIFF, BMP...) as a PNG, a
// JPEG whose orientation turns it drawn the way it is shown. Each file is
// copied once, whatever number of times the text names it. Any thread; one
// export at a time.
class LatexPictureCopies {
public:
    // The copies go into the folder named `folderName` inside `texFolder`,
    // the folder of the .tex.
    LatexPictureCopies(const QString &texFolder, const QString &folderName);

    // The path the .tex names the copy of the picture file at the path by,
    // relative to the .tex's folder ("Notes pictures/diagram.pdf"); none
    // when the picture cannot be read or the copy written.
    std::optional<QString> copyOf(const QString &path);

    // The folder of the pictures of the .tex file of that name: "Notes.tex"
    // keeps them in "Notes pictures", so that the exports of two documents
    // in one folder keep theirs apart. The characters TeX would read in a
    // path as commands are left out of it.
    static QString folderNameFor(const QString &texFileName);

private:
    QString uniqueName(const QString &path, const QString &extension);

    QString folderName_;
    QString folder_;
    QHash<QString, std::optional<QString>> made_;
    QSet<QString> names_;
};
