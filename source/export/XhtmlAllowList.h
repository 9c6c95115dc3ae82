#pragma once

#include <QString>

#include <optional>

// What an EPUB 3 content document may hold: the elements and attributes of
// XHTML, of SVG 1.1 (as EPUB 3 embeds it) and of MathML presentation, with
// the values of attributes whose form is fixed. A book page is written
// through it (XhtmlSerializer) and checked against it (EpubContainer):
// anything else, such as the ARIA roles and data attributes the diagram
// scripts add or the obsolete presentation attributes of raw HTML, is left
// out.
namespace XhtmlAllowList {

enum class Vocabulary { xhtml, svg, mathml };

// The vocabulary of a namespace name; none for any other namespace.
std::optional<Vocabulary> vocabularyOf(const QString &namespaceUri);
QString namespaceOf(Vocabulary vocabulary);

// Whether the element may stand in a page (its content may, even when it
// may not).
bool allowsElement(Vocabulary vocabulary, const QString &element);
// Whether the element may stand inside the parent: list items in lists,
// terms and descriptions in description lists.
bool allowsParent(Vocabulary vocabulary, const QString &element, const QString &parent);
// Whether the attribute (its name as written in XHTML, "xlink:" and "xml:"
// prefixes included) with this value may stand on the element.
bool allowsAttribute(Vocabulary vocabulary, const QString &element, const QString &attribute, const QString &value);
// Whether the element may hold text: every XHTML element; of drawings and
// formulas only those that show text (text, titles, identifiers, numbers,
// operators...), the others hold elements alone.
bool allowsText(Vocabulary vocabulary, const QString &element);
// The classes of the value that the vocabulary takes: any for XHTML; for
// drawings and formulas only the names made of name characters (XML's
// NMTOKENs), joined by single spaces.
QString allowedClasses(Vocabulary vocabulary, const QString &value);

} // namespace XhtmlAllowList
