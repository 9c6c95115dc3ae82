#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <memory>

// Language names with a rule set of their own.
namespace LangId {
inline const QString mermaid = QStringLiteral("mermaid");
}

// The colouring rules of one code language: regular-expression patterns
// per kind of word. The general set colours numbers, "#words", quoted
// strings and C comments.
class CodeSyntax {
public:
    CodeSyntax();
    virtual ~CodeSyntax() = default;

    // The rule set of the language: Mermaid's, or the general one.
    static std::unique_ptr<CodeSyntax> syntaxFor(const QString &language);

    QString language;
    QStringList types;
    QStringList keywords;
    QStringList numbers;
    QStringList specials;
    QStringList strings;
    QStringList comments;
    QStringList operators;

    // The patterns compiled once; a pattern that does not compile is left
    // out (it matches nothing).
    const QList<QRegularExpression> &compiled(const QStringList &patterns) const;

private:
    mutable QList<std::pair<const QStringList *, QList<QRegularExpression>>> compiled_;
};

// Mermaid diagrams: diagram and statement keywords, "%%" comments and
// arrows as operators.
class CodeSyntaxMermaid : public CodeSyntax {
public:
    CodeSyntaxMermaid();

    QStringList c4Diagram;
    QStringList quadrantChartDiagram;
};
