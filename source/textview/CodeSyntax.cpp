/*
 * Holds the regular expressions that colour code, as lists of patterns per kind of word, and
 * compiles them on demand. syntaxFor picks the rule set, whose constructor fills the lists;
 * compiled then turns a list into expressions and caches them in the object.
 */
#include "textview/CodeSyntax.h"

CodeSyntax::CodeSyntax()
{
    language = QStringLiteral("general");
    // Hexadecimal and binary need their own pattern: in 0x1F the second one finds no word boundary
    // after the 0. It takes 1.5e-3f whole, but as all its parts are optional it can also match
    // with zero length.
    numbers = {QStringLiteral(R"((?i)\b(0x[0-9A-F]+(\.[0-9A-F]+)?((p|p-|p\+)[0-9A-F]+)?|0b[01]+)\b)"),
               QStringLiteral(R"((?i)\b([\d]*(\.[\d]+)?((e|e-|e\+)[\d]+)?[ulf]*)\b)")};
    specials = {QStringLiteral(R"(#\w+)")};
    // Neither quote form crosses a line break, so an unclosed quote can't colour the following
    // lines.
    strings = {QStringLiteral(R"('[^'\n]*'|"[^"\n]*")")};
    comments = {QStringLiteral(R"((\/\*)[^/]*(\*\/)|(\/\/)(.*))")};
}

std::unique_ptr<CodeSyntax> CodeSyntax::syntaxFor(const QString &language)
{
    // The comparison is exact and case-sensitive; other names get the general rules, whose
    // language stays "general".
    if (language == LangId::mermaid)
        return std::make_unique<CodeSyntaxMermaid>();
    return std::make_unique<CodeSyntax>();
}

const QList<QRegularExpression> &CodeSyntax::compiled(const QStringList &patterns) const
{
    // Lists are recognised by address, not content, so a list must be complete before its first
    // use here: later edits to it are not compiled.
    for (const auto &[list, expressions] : compiled_)
        if (list == &patterns)
            return expressions;
    QList<QRegularExpression> expressions;
    for (const QString &pattern : patterns) {
        if (pattern.isEmpty())
            continue;
        QRegularExpression expression(pattern);
        if (expression.isValid())
            expressions.append(expression);
    }
    compiled_.append({&patterns, expressions});
    // The reference points into compiled_, and compiling another list may move its elements;
    // finish with it before then.
    return compiled_.back().second;
}

CodeSyntaxMermaid::CodeSyntaxMermaid()
{
    // The base constructor has already filled the general rules, and strings stay as set there.
    // These two lists must come before keywords, which joins them in; their entries are pattern
    // pieces, so quadrant-[1-4] matches quadrant-3.
    c4Diagram = {QStringLiteral("C4Context"), QStringLiteral("C4Container"), QStringLiteral("C4Component"),
                 QStringLiteral("C4Dynamic"), QStringLiteral("C4Deployment")};
    quadrantChartDiagram = {QStringLiteral("quadrantChart"), QStringLiteral("quadrant-[1-4]"), QStringLiteral("x-axis"),
                            QStringLiteral("y-axis")};
    language = LangId::mermaid;
    comments = {QStringLiteral("%%.*")};
    operators = {QStringLiteral(R"(o?[\.-]{2,}o?)")};
    specials = {};
    numbers = {QStringLiteral(R"((?i)\b(0x[0-9A-F]+(\.[0-9A-F]+)?((p|p-|p\+)[0-9A-F]+)?)\b)"),
               QStringLiteral(R"((?i)\b([\d]*(\.[\d]+)?((e|e-|e\+)[\d]+)?)\b)")};
    keywords = {QStringLiteral(R"(\b(erDiagram|flowchart|graph|subgraph|sequenceDiagram|classDiagram|)"
                               R"(stateDiagram(-v2)?|journey|gantt|pie|requirementDiagram|gitGraph|autonumber|)"
                               R"(loop|end|alt|else|opt|par|and|LR|TD|TB|BT|RL|direction|classDef|participant|)"
                               R"(actor|activate|deactivate|link(s)?|class|click|state|title|section|element|)"
                               R"(commit|branch|checkout|merge|if_state|fork_state|join_state|href|style|rect|)"
                               R"(mindmap|timeline|)")
                + c4Diagram.join(QLatin1Char('|')) + QLatin1Char('|') + quadrantChartDiagram.join(QLatin1Char('|'))
                + QStringLiteral(R"(|requirementDiagram|zenuml)\b)")};
}
