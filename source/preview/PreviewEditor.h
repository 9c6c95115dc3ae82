#pragma once

#include "util/TextRange.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <optional>

// The editor's text view as scroll synchronisation reads and moves it.
// Rectangles are in one coordinate space of the view's content, whichever
// the view uses, as long as every call of one synchronisation agrees.
class PreviewTextView {
public:
    virtual ~PreviewTextView() = default;

    // The text as the view holds it.
    virtual QString previewText() const = 0;
    virtual qsizetype selectionLocation() const = 0;
    // Whether all of the content fits in the view.
    virtual bool contentFitsInView() const = 0;
    virtual bool isAtTop() const = 0;
    virtual bool isAtBottom() const = 0;
    // The visible part of the content, less the line and paragraph spacing.
    virtual QRectF adjustedVisibleRect() const = 0;
    // The characters laid out inside the rectangle; location -1 when none.
    virtual TextRange characterRangeFor(const QRectF &rect) const = 0;
    // The rectangle of the line of text that holds the range.
    virtual QRectF lineRectFor(TextRange range) const = 0;
    // The height of one line of text with its line spacing.
    virtual qreal textLineHeight() const = 0;
    // The space after a paragraph.
    virtual qreal paragraphSpacing() const = 0;
    virtual qreal contentHeight() const = 0;
    // The rectangle of the line with the index; empty past the end.
    virtual QRectF boundingRectForLine(qsizetype line) const = 0;
    virtual void scrollToTop(bool animated) = 0;
    virtual void setContentOffsetY(qreal y, bool animated) = 0;
};

// What the preview asks of the editor screen that owns it. The editor gives
// the preview its text (sourceText) and calls the refreshes; the preview
// reads the rest from here.
class PreviewEditor {
public:
    virtual ~PreviewEditor() = default;

    // The document's file; empty when there is none.
    virtual QUrl documentURL() const = 0;
    // The document's file name without its extension; "" when none.
    virtual QString documentTitle() const = 0;
    // Whether the text holds bytes of its file (TextReading::holdsBytes),
    // which the pages and exports show marked; none does by default.
    virtual bool textHoldsBytes() const { return false; }
    // Files the document names that could not be read; none when none.
    virtual std::optional<QList<QUrl>> accessIssuesList() const = 0;
    // The text view, for scroll synchronisation; none when there is none.
    virtual PreviewTextView *previewTextView() const = 0;
};
