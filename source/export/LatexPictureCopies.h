#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

// The pictures of a LaTeX export that pdflatex cannot read, drawn again into
// files it reads, in a folder beside the export: an SVG drawing as a PDF at
// the size the preview shows it (its CSS pixels at 96 to the inch), another
// picture Qt reads (GIF, WebP, BMP...) as a PNG. Each file is copied once,
// whatever number of times the text names it. Any thread; one export at a
// time.
class LatexPictureCopies {
public:
    // The copies go into "pictures" inside `exportFolder`.
    explicit LatexPictureCopies(const QString &exportFolder);

    // The copy of the picture file at the path (an absolute path, so that
    // pdflatex finds it from wherever it runs); none when it cannot be read
    // or written.
    std::optional<QString> copyOf(const QString &path);

private:
    QString uniqueName(const QString &path, const QString &extension);

    QString folder_;
    QHash<QString, std::optional<QString>> made_;
    QSet<QString> names_;
};
