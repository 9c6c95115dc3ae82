#include "editor/SmartPunctuation.h"

namespace SmartPunctuation {

namespace {

// After these (or at the start of a line) a quote opens.
bool opensQuoteAfter(QChar previous)
{
    static const QString opening = QStringLiteral("([{<\u201C\u2018\u00AB\u2013\u2014-/");
    return previous.isSpace() || opening.contains(previous);
}

// Inside "<tag ..." or a link's "](target "title")": the quotes there are
// syntax.
bool isInsideSyntax(QStringView line)
{
    const qsizetype tag = line.lastIndexOf(u'<');
    if (tag >= 0 && line.indexOf(u'>', tag) < 0)
        return true;
    const qsizetype link = line.lastIndexOf(u"](");
    return link >= 0 && line.indexOf(u')', link) < 0;
}

std::optional<Substitution> quote(QChar typed, QStringView line)
{
    if (isInsideSyntax(line))
        return std::nullopt;
    const bool opens = line.isEmpty() || opensQuoteAfter(line.back());
    if (typed == u'"')
        return Substitution{0, QString(opens ? QChar(0x201C) : QChar(0x201D))};
    return Substitution{0, QString(opens ? QChar(0x2018) : QChar(0x2019))};
}

std::optional<Substitution> dash(QChar typed, QStringView line)
{
    if (!(typed.isLetterOrNumber() || typed == u' ') || !line.endsWith(u"--"))
        return std::nullopt;
    const QStringView before = line.first(line.size() - 2);
    // Text must come first: hyphens that open a line are rules, front
    // matter or list markers.
    if (before.trimmed().isEmpty())
        return std::nullopt;
    // "<!--", "{--", "|--", ":--", "---" are Markdown and HTML.
    const QChar previous = before.back();
    if (!(previous.isLetterOrNumber() || previous.isSpace()
          || QStringLiteral(".,;?!)\u201D\u2019\"'").contains(previous))
        || (previous == u'!' && before.endsWith(u"<!")))
        return std::nullopt;
    return Substitution{2, QStringLiteral("\u2014") + typed};
}

} // namespace

bool isInsideCodeSpan(QStringView lineBeforeCaret) { return lineBeforeCaret.count(u'`') % 2 == 1; }

std::optional<Substitution> forTyped(QChar typed, QStringView lineBeforeCaret, bool smartQuotes, bool smartDashes)
{
    if (isInsideCodeSpan(lineBeforeCaret))
        return std::nullopt;
    if (smartQuotes && (typed == u'"' || typed == u'\''))
        return quote(typed, lineBeforeCaret);
    if (smartDashes)
        return dash(typed, lineBeforeCaret);
    return std::nullopt;
}

} // namespace SmartPunctuation
