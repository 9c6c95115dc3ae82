#pragma once

#include <QString>
#include <QUrl>

#include <utility>

// The rules of the title field, where the user renames the document.
namespace TitleField {

// Names are cut at this many characters.
inline constexpr qsizetype maximumNameLength = 45;

// Whether typing `replacement` over `range` of the field's text is let
// through: a lone "/" or "\" is not, and the name may not grow past the
// maximum (a shorter replacement always may).
bool acceptsChange(const QString &text, qsizetype start, qsizetype length, const QString &replacement);

// The part of the file name selected when renaming starts: the name
// without its extension (and the dot), or everything without one.
std::pair<qsizetype, qsizetype> nameSelection(const QString &fileName);

} // namespace TitleField

// The paths with which picked images and text files are referred to from
// a document.
namespace InsertedReference {

enum class Kind { image, file };

struct Path {
    QString path;
    // Outside the document's folder the file is reached through a kept
    // grant (and text files always are).
    bool needsBookmark = false;
};

// The path of the picked file seen from the document's folder: inside the
// folder (at any depth, however either path is spelled through links) a
// relative path, percent-encoded for images; elsewhere the absolute path.
// Touches the file system.
Path forPickedFile(Kind kind, const QString &documentFolder, const QString &pickedFile);

} // namespace InsertedReference
