/*
 * Decides, without keeping any state, which edits a file name accepts and which part of it
 * renaming selects, and separately how a picked file is written as a path. That path comes from
 * comparing the spellings first, then the resolved links, and falls back to the absolute path.
 */
#include "editor/EditorPaths.h"

#include "util/Urls.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace TitleField {

bool acceptsChange(const QString &text, qsizetype start, qsizetype length, const QString &replacement)
{
    if (replacement == QLatin1String("/") || replacement == QLatin1String("\\"))
        return false;
    start = std::clamp<qsizetype>(start, 0, text.size());
    // Clamped after the start, on which it depends: in a text of 10, start 8 and length 5 leave a
    // length of 2.
    length = std::clamp<qsizetype>(length, 0, text.size() - start);
    const qsizetype resulting = text.size() - length + replacement.size();
    // A name already too long can still be edited down: from 50 characters 49 pass, 51 do not.
    return resulting < maximumNameLength + 1 || resulting <= text.size();
}

std::pair<qsizetype, qsizetype> nameSelection(const QString &fileName)
{
    const QString extension = Paths::pathExtension(fileName);
    if (extension.isEmpty())
        return {0, fileName.size()};
    return {0, std::max<qsizetype>(fileName.size() - extension.size() - 1, 0)};
}

} // namespace TitleField

namespace InsertedReference {

namespace {

// The path below the folder, when the file lies inside it; both sides are
// compared as written and with their links resolved.
std::optional<QString> relativePathInside(const QString &folder, const QString &file)
{
    const auto below = [](const QString &parent, const QString &child) -> std::optional<QString> {
        if (parent.isEmpty() || child.isEmpty())
            return std::nullopt;
        // The closing slash keeps "/docs" from counting as the parent of "/docs2/a.png".
        const QString prefix = parent.endsWith(QLatin1Char('/')) ? parent : parent + QLatin1Char('/');
        if (!child.startsWith(prefix) || child.size() == prefix.size())
            return std::nullopt;
        return child.mid(prefix.size());
    };
    if (auto relative = below(QDir::cleanPath(folder), QDir::cleanPath(file)))
        return relative;
    // A canonical path is empty when the file does not exist, and below() then finds no relation.
    return below(QFileInfo(folder).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
}

} // namespace

Path forPickedFile(Kind kind, const QString &documentFolder, const QString &pickedFile)
{
    const std::optional<QString> relative = relativePathInside(documentFolder, pickedFile);
    if (!relative)
        return {QDir::cleanPath(pickedFile), true};
    if (kind == Kind::file)
        return {*relative, true};
    // Encoded as a file URL's text encodes its path.
    return {QString::fromLatin1(QUrl::toPercentEncoding(*relative, "/!$&'()*+,;=:@")), false};
}

} // namespace InsertedReference
