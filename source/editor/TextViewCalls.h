#pragma once

#include "Extensions/TextRange.h"

#include <QString>
#include <QUrl>

#include <optional>

class TextView;

// The operations of the text view that the editor screen calls beyond the
// plain text widget's own: inserting references, the text as it is saved,
// links under the pointer, the text column's padding and restyling. They
// are gathered here so that the editor reaches the text view through one
// narrow seam.
namespace TextViewCalls {

// The text with every inline image written back as its Markdown reference:
// what is saved, previewed and shared.
QString transformImagesToText(const TextView &textView);

// Replaces the selection with "![title](path)": without a title the selected
// text, the path with its percent-escapes decoded and every space written as
// "%20". The caret goes after the reference.
void insertImageReference(TextView &textView, const std::optional<QString> &title, const QString &path);
// Replaces the selection with the transclusion "{{path}}" and a line end.
void insertFileWithPath(TextView &textView, const QString &path);

// Replaces the range as one edit of the text (one undo step with the edits
// of an open edit block).
void replaceRange(TextView &textView, TextRange range, const QString &text);

// The link set on the character at the position (a task box's
// "taskmark://0", a web link), with the range the link covers.
struct Link {
    QUrl url;
    TextRange range;
};
std::optional<Link> linkAt(const TextView &textView, qsizetype position);

// Height of one line of text.
double textLineHeight(const TextView &textView);
// Space left and right of the text column for a view of the width: the
// column is as wide as the line-width preference asks, at least 15 points
// from each edge.
double paddingWithWidth(const TextView &textView, double width);
void setHorizontalPadding(TextView &textView, double padding);

// After a change of the font, layout or theme settings.
void refreshTextAttributes(TextView &textView);
void themeDidChange(TextView &textView);
void reloadImages(TextView &textView);
void scrollCaretToVisible(TextView &textView);

} // namespace TextViewCalls
