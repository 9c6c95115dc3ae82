#include "textview/WholeTextStyle.h"

#include "markdown/KeptParse.h"
#include "markdown/MarkdownParse.h"
#include "textview/CanvasFormats.h"
#include "textview/StyleCanvas.h"
#include "textview/TokenStyler.h"

#include <QHash>

namespace WholeTextStyle {

namespace {

// A pass styles about this many characters: whole paragraphs, but for a
// paragraph longer than this, a part of it at a time (as the highlighter
// styles a long paragraph), so that the canvas stays small.
constexpr qsizetype passLength = 64 * 1024;

} // namespace

QList<QList<QTextLayout::FormatRange>> paragraphFormats(const QString &text, const StylingContext &context)
{
    QList<int> starts{0};
    for (qsizetype at = 0; (at = text.indexOf(QLatin1Char('\n'), at)) >= 0; ++at)
        starts.append(int(at + 1));
    QList<QList<QTextLayout::FormatRange>> formats(starts.size());
    if (!context.style)
        return formats;
    std::unique_ptr<MarkdownParse> made = MarkdownParse::fromEditorText(QStringView(text), ext::highlighter_set);
    const std::unique_ptr<KeptParse> parse = made ? KeptParse::takenFrom(*made) : nullptr;
    made.reset();
    MarkdownParse::releaseTokenMemory();
    if (!parse || !parse->root())
        return formats;

    QHash<QString, std::shared_ptr<CodeSyntax>> syntax;
    CanvasFormats runs;
    const auto paragraphEnd = [&](qsizetype index) {
        return index + 1 < starts.size() ? qsizetype(starts[index + 1]) - 1 : text.size();
    };
    for (qsizetype first = 0; first < starts.size();) {
        // Whole paragraphs up to the pass's length, or a part of one.
        qsizetype last = first;
        while (last + 1 < starts.size() && paragraphEnd(last + 1) - starts[first] <= passLength)
            ++last;
        const qsizetype from = starts[first];
        qsizetype to = paragraphEnd(last);
        if (last == first && to - from > passLength) {
            // Through a long paragraph a part at a time.
            for (qsizetype part = from; part < to; part += passLength) {
                const TextRange pass{part, std::min(passLength, to - part)};
                StyleCanvas canvas(pass, {starts[first]});
                TokenStyler(context, text, *parse, canvas, syntax).handleTokenTree(parse->root(), pass);
                runs.runsOf(canvas, starts[first], int(part - from), int(pass.end() - from), context, &formats[first],
                            nullptr);
            }
            ++first;
            continue;
        }
        const TextRange pass{from, to - from};
        StyleCanvas canvas(pass, starts.mid(first, last - first + 1));
        TokenStyler(context, text, *parse, canvas, syntax).handleTokenTree(parse->root(), pass);
        for (qsizetype index = first; index <= last; ++index)
            runs.runsOf(canvas, starts[index], 0, int(paragraphEnd(index) - starts[index]), context, &formats[index],
                        nullptr);
        first = last + 1;
    }
    return formats;
}

} // namespace WholeTextStyle
