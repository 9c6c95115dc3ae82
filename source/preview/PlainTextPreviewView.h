/*
 * Adapts a QTextEdit to the PreviewTextView interface, so that scroll synchronisation can measure
 * and move a plain text editor without knowing its class.
 */
#pragma once

#include "preview/PreviewEditor.h"

#include <QPointer>

class QTextEdit;

// Scroll synchronisation's view of a plain text editor. Rectangles are in
// the editor's viewport coordinates.
class PlainTextPreviewView : public PreviewTextView {
public:
    explicit PlainTextPreviewView(QTextEdit *editor);

    QString previewText() const override;
    qsizetype selectionLocation() const override;
    bool contentFitsInView() const override;
    bool isAtTop() const override;
    bool isAtBottom() const override;
    QRectF adjustedVisibleRect() const override;
    TextRange characterRangeFor(const QRectF &rect) const override;
    QRectF lineRectFor(TextRange range) const override;
    qreal textLineHeight() const override;
    qreal paragraphSpacing() const override;
    qreal contentHeight() const override;
    QRectF boundingRectForLine(qsizetype line) const override;
    void scrollToTop(bool animated) override;
    void setContentOffsetY(qreal y, bool animated) override;

private:
    // Not owned. The pointer turns null when the editor is destroyed, so a view that outlives its
    // editor can tell, where a raw pointer would dangle.
    QPointer<QTextEdit> editor_;
};
