/*
 * Answers whether a name, a value, a nesting or text is permitted in XHTML, SVG or MathML, from
 * tables of names written as space-separated word lists. Each table is built on first use and
 * constant after that, so the queries share no changing state and may be called in any order. An
 * attribute passes two gates: its name is looked up for the element, then its value is judged by
 * form. SVG has a single table for elements and attributes, while XHTML and MathML keep separate
 * lists for the two. Names are compared exactly, upper and lower case being different.
 */
#include "export/XhtmlAllowList.h"

#include <algorithm>

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

using XhtmlAllowList::Vocabulary;

QSet<QString> words(const char *list)
{
    // Empty parts are skipped, so a list may end in a space or hold two in a row. Lists broken
    // over several literals need a space at the break: "rows" followed by "cols" would become the
    // one name "rowscols".
    const QStringList names = QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return QSet<QString>(names.begin(), names.end());
}

// Attribute name -> the elements it may stand on.
QHash<QString, QSet<QString>> attributesOn(std::initializer_list<std::pair<const char *, const char *>> entries)
{
    QHash<QString, QSet<QString>> table;
    // Every attribute of an entry is paired with every element of it, and unite adds to what
    // earlier entries gave. In the XHTML table, "type" has a row with "a" and another with "ol
    // input button", so its set ends as those four elements.
    for (const auto &[attributes, elements] : entries)
        for (const QString &attribute : words(attributes))
            table[attribute].unite(words(elements));
    return table;
}

// Element name -> the attributes it may carry.
QHash<QString, QSet<QString>> attributesOf(std::initializer_list<std::pair<const char *, QStringList>> entries)
{
    QHash<QString, QSet<QString>> table;
    // The mirror of attributesOn: the key is the element, and its groups are merged into one set.
    // {"desc title", {core, styled}} makes two keys with 9 attributes each, 7 from core and 2 from
    // styled. A key is only created while a group is being added, so an entry with no groups would
    // leave its elements out of the table. The Latin-1 copy of a group lives until the end of the
    // statement, long enough for words to read it.
    for (const auto &[elements, attributes] : entries)
        for (const QString &element : words(elements))
            for (const QString &list : attributes)
                table[element].unite(words(list.toLatin1().constData()));
    return table;
}

// The attributes of SVG 1.1 by element, in the groups its schema gives
// them; the ARIA attributes EPUB 3 adds stand on every element.
const QHash<QString, QSet<QString>> &svgAttributes()
{
    // These groups are initialised in the order they stand here. A joined group such as shape or
    // presentation must come after the ones it is made of.
    static const QString core =
        QStringLiteral("id xml:base xml:lang xml:space aria-label aria-hidden aria-roledescription");
    static const QString styled = QStringLiteral("class style");
    static const QString conditional = QStringLiteral("requiredFeatures requiredExtensions systemLanguage");
    static const QString external = QStringLiteral("externalResourcesRequired");
    static const QString xlink = QStringLiteral("xlink:href xlink:type xlink:role xlink:arcrole xlink:title xlink:show "
                                                "xlink:actuate");
    static const QString paint = QStringLiteral("fill fill-rule stroke stroke-dasharray stroke-dashoffset "
                                                "stroke-linecap stroke-linejoin stroke-miterlimit stroke-width");
    static const QString color = QStringLiteral("color color-interpolation color-rendering");
    static const QString graphics = QStringLiteral("opacity fill-opacity stroke-opacity display image-rendering "
                                                   "pointer-events shape-rendering text-rendering visibility "
                                                   "clip-path clip-rule mask filter cursor");
    static const QString markers = QStringLiteral("marker-start marker-mid marker-end");
    static const QString text = QStringLiteral(
        "font-family font-size font-size-adjust font-stretch font-style font-variant font-weight alignment-baseline "
        "baseline-shift direction dominant-baseline glyph-orientation-horizontal glyph-orientation-vertical kerning "
        "letter-spacing text-anchor text-decoration unicode-bidi word-spacing");
    // The presentation attributes only containers carry.
    static const QString container =
        QStringLiteral("writing-mode clip overflow enable-background stop-color stop-opacity flood-color flood-opacity "
                       "lighting-color color-interpolation-filters color-profile");
    // What every basic shape carries. Marker and text attributes are left out and added by row:
    // line, polyline, polygon and path add markers, rect and circle do not.
    static const QString shape = QStringList{core, styled, conditional, external, paint, color, graphics}.join(' ');
    // Markers, symbols and filters are drawn where they are used, whatever
    // the conditions.
    static const QString unconditional =
        QStringList{core, styled, external, paint, color, graphics, markers, text, container}.join(' ');
    // The full set for containers such as svg, g and pattern: everything in unconditional plus the
    // three conditional attributes.
    static const QString presentation = unconditional + QLatin1Char(' ') + conditional;
    // Filter primitives take neither class nor style, so this group is spelled out instead of
    // being built from core and styled.
    static const QString primitive = QStringLiteral("id xml:base xml:lang xml:space x y width height result "
                                                    "color-interpolation-filters");
    // The keys are also the list of SVG elements, since allowsElement asks this same table. Adding
    // a row admits the element, and one without a row, such as script or animate, is refused along
    // with its attributes. Keys keep SVG's mixed case: "linearGradient" is found, "lineargradient"
    // is not.
    static const auto table = attributesOf({
        {"svg",
         {presentation,
          "x y width height viewBox preserveAspectRatio version baseProfile zoomAndPan "
          "contentScriptType contentStyleType"}},
        {"g defs switch", {presentation, "transform"}},
        {"use", {presentation, xlink, "transform x y width height"}},
        {"a", {presentation, xlink, "transform target"}},
        {"foreignObject", {presentation, "transform x y width height"}},
        {"symbol", {unconditional, "viewBox preserveAspectRatio"}},
        {"marker",
         {unconditional, "viewBox preserveAspectRatio markerUnits markerWidth markerHeight refX refY orient"}},
        {"pattern",
         {presentation, xlink,
          "x y width height viewBox preserveAspectRatio patternUnits "
          "patternContentUnits patternTransform"}},
        {"mask", {presentation, "x y width height maskUnits maskContentUnits"}},
        {"filter", {unconditional, xlink, "x y width height filterRes filterUnits primitiveUnits"}},
        {"clipPath", {shape, text, "writing-mode transform clipPathUnits"}},
        {"rect", {shape, "transform x y width height rx ry"}},
        {"circle", {shape, "transform cx cy r"}},
        {"ellipse", {shape, "transform cx cy rx ry"}},
        {"line", {shape, markers, "transform x1 y1 x2 y2"}},
        {"polyline polygon", {shape, markers, "transform points"}},
        {"path", {shape, markers, "transform d pathLength"}},
        {"text", {shape, text, "writing-mode transform x y dx dy rotate textLength lengthAdjust"}},
        {"tspan", {shape, text, "x y dx dy rotate textLength lengthAdjust"}},
        {"tref", {shape, text, xlink, "x y dx dy rotate textLength lengthAdjust"}},
        {"textPath", {shape, text, xlink, "textLength lengthAdjust startOffset method spacing"}},
        {"image",
         {core, styled, conditional, external, color, graphics, xlink,
          "clip overflow color-profile transform x y width height preserveAspectRatio"}},
        {"linearGradient",
         {core, styled, external, color, xlink,
          "stop-color stop-opacity gradientUnits gradientTransform spreadMethod x1 y1 x2 y2"}},
        {"radialGradient",
         {core, styled, external, color, xlink,
          "stop-color stop-opacity gradientUnits gradientTransform spreadMethod cx cy r fx fy"}},
        {"stop", {core, styled, color, "stop-color stop-opacity offset"}},
        {"desc title", {core, styled}},
        {"metadata", {core}},
        {"style", {"id xml:base xml:lang xml:space type media title"}},
        {"view", {core, external, "viewBox preserveAspectRatio zoomAndPan viewTarget"}},
        {"mpath", {core, external, xlink}},
        {"feBlend", {primitive, "in in2 mode"}},
        {"feColorMatrix", {primitive, "in type values"}},
        {"feComponentTransfer feMerge", {primitive, "in"}},
        {"feFuncR feFuncG feFuncB feFuncA", {core, "type tableValues slope intercept amplitude exponent offset"}},
        {"feComposite", {primitive, "in in2 operator k1 k2 k3 k4"}},
        {"feConvolveMatrix",
         {primitive,
          "in order kernelMatrix divisor bias targetX targetY edgeMode "
          "kernelUnitLength preserveAlpha"}},
        {"feDiffuseLighting", {primitive, "in lighting-color surfaceScale diffuseConstant kernelUnitLength"}},
        {"feSpecularLighting",
         {primitive,
          "in lighting-color surfaceScale specularConstant specularExponent "
          "kernelUnitLength"}},
        {"feDistantLight", {core, "azimuth elevation"}},
        {"fePointLight", {core, "x y z"}},
        {"feSpotLight", {core, "x y z pointsAtX pointsAtY pointsAtZ specularExponent limitingConeAngle"}},
        {"feDisplacementMap", {primitive, "in in2 scale xChannelSelector yChannelSelector"}},
        {"feFlood", {primitive, "flood-color flood-opacity"}},
        {"feGaussianBlur", {primitive, "in stdDeviation"}},
        {"feImage", {primitive, xlink, "preserveAspectRatio"}},
        {"feMergeNode", {core, "in"}},
        {"feMorphology", {primitive, "in operator radius"}},
        {"feOffset", {primitive, "in dx dy"}},
        {"feTile", {primitive, "in"}},
        {"feTurbulence", {primitive, "baseFrequency numOctaves seed stitchTiles type"}},
    });
    return table;
}

// Attributes every element of the vocabulary may carry.
const QSet<QString> &xhtmlGlobalAttributes()
{
    // Checked before the table by element, so a name listed here needs no row in xhtmlAttributes.
    // A name in neither place, such as role or onclick, is refused on every XHTML element.
    static const QSet<QString> names =
        words("id class title lang xml:lang xml:space dir translate style tabindex aria-label aria-hidden "
              "aria-roledescription epub:type");
    return names;
}

// Keyed by attribute, the other way round from svgAttributes, so a lookup takes the attribute
// first and then asks for the element. Adding an attribute here does not admit the elements of its
// row; allowsElement has its own list.
const QHash<QString, QSet<QString>> &xhtmlAttributes()
{
    static const auto table = attributesOn({
        {"href", "a area"},
        {"hreflang rel type", "a"},
        {"src alt", "img"},
        {"alt", "area"},
        {"width height", "img"},
        {"start reversed", "ol"},
        {"type", "ol input button"},
        {"value", "li data input button option meter progress"},
        {"colspan rowspan headers", "td th"},
        {"scope abbr", "th"},
        {"span", "col colgroup"},
        {"cite", "blockquote q del ins"},
        {"datetime", "del ins time"},
        {"open", "details"},
        {"checked readonly placeholder", "input"},
        {"disabled", "input button select option optgroup textarea fieldset"},
        {"name", "input button select textarea fieldset output map"},
        {"readonly placeholder rows cols", "textarea"},
        {"multiple size", "select"},
        {"selected", "option"},
        {"label", "option optgroup"},
        {"for", "label output"},
        {"min max low high optimum", "meter"},
        {"max", "progress"},
        {"coords shape", "area"},
    });
    return table;
}

// One flat set for the whole vocabulary: which element carries the attribute is not looked at, so
// columnspan passes on mi as well as on mtd.
const QSet<QString> &mathmlAttributes()
{
    static const QSet<QString> names = words(
        "id class style href mathbackground mathcolor mathsize mathvariant dir display displaystyle scriptlevel "
        "accent accentunder align alttext bevelled close columnalign columnlines columnspacing columnspan "
        "columnwidth crossout decimalpoint denomalign depth edge encoding equalcolumns equalrows fence form frame "
        "framespacing groupalign height indentalign indentalignfirst indentalignlast indentshift indentshiftfirst "
        "indentshiftlast indenttarget largeop leftoverhang length linebreak linebreakmultchar linebreakstyle "
        "lineleading linethickness location longdivstyle lspace maxsize minlabelspacing minsize movablelimits "
        "mslinethickness notation numalign open position rightoverhang rowalign rowlines rowspacing rowspan rspace "
        "scriptminsize scriptsizemultiplier selection separator separators shift side stackalign stretchy "
        "subscriptshift superscriptshift symmetric valign voffset width");
    return names;
}

bool isUnsigned(const QString &value)
{
    // Nine digits at most: 999999999 still fits a 32-bit int, so the toInt in allowsValue cannot
    // overflow. The length is counted with leading zeros, so "0000000001" is refused.
    if (value.isEmpty() || value.size() > 9)
        return false;
    // Compared with the ASCII digits themselves because QChar::isDigit would also take the digits
    // of other scripts. Signs, spaces, units and percent signs fail here too.
    for (QChar c : value)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Takes off one minus sign at most: "-5" passes, "--5" leaves "-5" and fails, and "-" alone leaves
// an empty string, which isUnsigned refuses. A plus sign is not accepted.
bool isInteger(const QString &value) { return isUnsigned(value.startsWith(QLatin1Char('-')) ? value.mid(1) : value); }

// A value without white space (identifiers and the like).
bool isToken(const QString &value)
{
    if (value.isEmpty())
        return false;
    // isSpace covers Unicode white space, the no-break space included. Nothing else is tested, so
    // a token may begin with a digit or hold punctuation.
    for (QChar c : value)
        if (c.isSpace())
            return false;
    return true;
}

// The whole value must equal one word of the list, case included. An empty value never matches, as
// words keeps no empty parts; callers that accept an empty value or any case see to that
// themselves.
bool isOneOf(const QString &value, const char *list) { return words(list).contains(value); }

// A character of an XML name, in any place of an NMTOKEN (the name
// characters of XML 1.0, fifth edition).
bool isNameCharacter(char32_t c)
{
    // The gaps between the ranges are deliberate exclusions in XML's definition: 0xD7 and 0xF7 are
    // the multiplication and division signs, 0x37E is the Greek question mark. Joining
    // neighbouring ranges would let them in.
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U':' || c == U'_'
        || c == U'-' || c == U'.' || c == 0xB7 || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6)
        || (c >= 0xF8 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D)
        || (c >= 0x203F && c <= 0x2040) || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF)
        || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameToken(const QString &token)
{
    // Checked by code point, not by QChar: a character above U+FFFF is a surrogate pair, and its
    // halves lie in 0xD800 to 0xDFFF, which no range of isNameCharacter takes.
    const QList<uint> characters = token.toUcs4();
    // all_of is true for an empty list, so emptiness has to be refused separately.
    return !characters.isEmpty()
        && std::all_of(characters.cbegin(), characters.cend(), [](uint c) { return isNameCharacter(c); });
}

// The form of the attributes whose values are not free text; true for the
// rest.
bool allowsValue(Vocabulary vocabulary, const QString &element, const QString &attribute, const QString &value)
{
    // The order of the tests matters. Those down to class serve more than one vocabulary, then SVG
    // and MathML return, and what follows is for XHTML alone. That is why width="50%" passes on an
    // SVG rect but not on an XHTML img.
    if (attribute == QLatin1String("id"))
        return isToken(value);
    if (attribute == QLatin1String("aria-hidden"))
        return isOneOf(value, "true false");
    if (attribute == QLatin1String("xml:space"))
        return isOneOf(value, "default preserve");
    // Allowed only if filtering changes nothing: a refused name or a doubled space makes the
    // result differ. What allowedClasses returns passes this test, so a value can be filtered
    // first and checked afterwards. An empty value passes as well.
    if (attribute == QLatin1String("class") && vocabulary != Vocabulary::xhtml)
        return XhtmlAllowList::allowedClasses(vocabulary, value) == value;
    if (vocabulary == Vocabulary::svg)
        return attribute != QLatin1String("requiredExtensions")
            || value == QLatin1String("http://www.idpf.org/2007/ops");
    if (vocabulary == Vocabulary::mathml)
        return attribute != QLatin1String("display") || isOneOf(value, "block inline");
    static const QSet<QString> unsignedAttributes = words("width height start colspan rowspan span rows cols size");
    static const QSet<QString> booleans = words("reversed checked disabled readonly selected multiple open");
    // Zero is refused except for rowspan, where HTML gives it a meaning: the cell reaches to the
    // end of its row group. So width="0" fails and rowspan="0" passes.
    if (unsignedAttributes.contains(attribute))
        return isUnsigned(value) && (value.toInt() > 0 || attribute == QLatin1String("rowspan"));
    // XML has no attributes without a value, so a boolean is written empty or as its own name:
    // checked="checked" passes, checked="true" does not.
    if (booleans.contains(attribute))
        return value.isEmpty() || value == attribute;
    // The value of a list item is its number and may be negative. On the other elements that take
    // value, such as input or option, it falls through to free text.
    if (attribute == QLatin1String("tabindex")
        || (attribute == QLatin1String("value") && element == QLatin1String("li")))
        return isInteger(value);
    if (attribute == QLatin1String("dir"))
        return isOneOf(value, "ltr rtl auto");
    // isOneOf refuses an empty value, so the empty form, which HTML reads as yes, is let in
    // separately.
    if (attribute == QLatin1String("translate"))
        return value.isEmpty() || isOneOf(value, "yes no");
    // Not lower-cased, unlike the input and button types below: "a" and "A" number a list with
    // different letters.
    if (attribute == QLatin1String("type") && element == QLatin1String("ol"))
        return isOneOf(value, "1 a A i I");
    if (attribute == QLatin1String("type") && element == QLatin1String("input"))
        return isOneOf(value.toLower(),
                       "text checkbox radio button submit reset hidden number range date email url "
                       "search tel password color time month week datetime-local");
    if (attribute == QLatin1String("type") && element == QLatin1String("button"))
        return isOneOf(value.toLower(), "button submit reset");
    if (attribute == QLatin1String("scope"))
        return isOneOf(value, "row col rowgroup colgroup");
    // Reached by XHTML values with no fixed form here, such as title or alt, and by type on an a
    // element. The name has already been accepted by allowsAttribute.
    return true;
}

} // namespace

namespace XhtmlAllowList {

std::optional<Vocabulary> vocabularyOf(const QString &namespaceUri)
{
    // Compares with namespaceOf, so each namespace name is written in one place. A new vocabulary
    // has to be added to this list as well, or its namespace would give nullopt.
    for (Vocabulary vocabulary : {Vocabulary::xhtml, Vocabulary::svg, Vocabulary::mathml})
        if (namespaceOf(vocabulary) == namespaceUri)
            return vocabulary;
    return std::nullopt;
}

QString namespaceOf(Vocabulary vocabulary)
{
    switch (vocabulary) {
    case Vocabulary::svg:
        return QStringLiteral("http://www.w3.org/2000/svg");
    case Vocabulary::mathml:
        return QStringLiteral("http://www.w3.org/1998/Math/MathML");
    // XHTML leaves the switch for the return below it, so every path returns a value. With no
    // default case, a compiler can point out an enumerator that is not handled; the other switches
    // on the vocabulary are built the same way.
    case Vocabulary::xhtml:
        break;
    }
    return QStringLiteral("http://www.w3.org/1999/xhtml");
}

bool allowsElement(Vocabulary vocabulary, const QString &element)
{
    // XHTML less the elements a book page leaves out with their content
    // (scripts, frames, players, head elements) and those whose content
    // stays without them (obsolete ones, and containers of what is left
    // out).
    static const QSet<QString> xhtml = words(
        "a abbr address area article aside b bdi bdo blockquote br button caption cite code col colgroup data dd del "
        "details dfn div dl dt em fieldset figcaption figure footer form h1 h2 h3 h4 h5 h6 header hgroup hr i img "
        "input ins kbd label legend li main map mark meter nav ol optgroup option output p pre progress q rb rp rt rtc "
        "ruby s samp section select small span strong sub summary sup table tbody td textarea tfoot th thead time tr "
        "u ul var wbr");
    static const QSet<QString> mathml = words(
        "math maction maligngroup malignmark menclose merror mfenced mfrac mglyph mi mlabeledtr mlongdiv "
        "mmultiscripts mn mo mover mpadded mphantom mprescripts mroot mrow ms mscarries mscarry msgroup msline "
        "mspace msqrt msrow mstack mstyle msub msubsup msup mtable mtd mtext mtr munder munderover none semantics "
        "annotation annotation-xml");
    // Only SVG is answered from its attribute table; the other two use the lists above, which do
    // not contain html, head or body.
    switch (vocabulary) {
    case Vocabulary::svg:
        return svgAttributes().contains(element);
    case Vocabulary::mathml:
        return mathml.contains(element);
    case Vocabulary::xhtml:
        break;
    }
    return xhtml.contains(element);
}

bool allowsParent(Vocabulary vocabulary, const QString &element, const QString &parent)
{
    if (vocabulary != Vocabulary::xhtml)
        return true;
    // attributesOn is used here with another meaning: the key is a child element and the set holds
    // the parents it may have. For example, rt may stand in ruby or rtc.
    static const QHash<QString, QSet<QString>> parents = attributesOn({
        {"li", "ol ul"},
        {"dt dd", "dl"},
        {"tr", "table thead tbody tfoot"},
        {"td th", "tr"},
        {"thead tbody tfoot caption colgroup", "table"},
        {"col", "colgroup"},
        {"figcaption", "figure"},
        {"summary", "details"},
        {"legend", "fieldset"},
        {"option", "select optgroup"},
        {"optgroup", "select"},
        {"rt rp rb rtc", "ruby rtc"},
        {"area", "map"},
    });
    const auto required = parents.constFind(element);
    // Only elements with a row need a particular parent: li in a div is refused, while span has no
    // row and goes on to the next test. The parent meant is the direct one, so a td needs a tr and
    // not just a table somewhere above.
    if (required != parents.constEnd() && !required->contains(parent))
        return false;
    // Phrasing content holds no blocks.
    static const QSet<QString> phrasingOnly = words(
        "p h1 h2 h3 h4 h5 h6 pre span b i em strong code small sub sup abbr cite q s u mark kbd samp var time data "
        "dfn bdi bdo label legend summary button output ruby rt rp");
    static const QSet<QString> blocks =
        words("address article aside blockquote details div dl fieldset figure footer form h1 h2 h3 h4 h5 h6 header "
              "hgroup hr main nav ol p pre section table ul figcaption");
    // Refuses a block directly inside an element that holds only phrasing content. Some names are
    // in both sets: a p in a p or an h2 in an h1 is refused. The elements a, ins and del are in
    // neither, so a div may stand in an a.
    return !(phrasingOnly.contains(parent) && blocks.contains(element));
}

bool allowsText(Vocabulary vocabulary, const QString &element)
{
    static const QSet<QString> svg =
        words("text tspan tref textPath altGlyph title desc style a foreignObject metadata");
    // annotation holds text, while annotation-xml holds elements and is therefore not listed.
    static const QSet<QString> mathml = words("mi mn mo mtext ms annotation");
    switch (vocabulary) {
    case Vocabulary::svg:
        return svg.contains(element);
    case Vocabulary::mathml:
        return mathml.contains(element);
    case Vocabulary::xhtml:
        break;
    }
    return true;
}

QString allowedClasses(Vocabulary vocabulary, const QString &value)
{
    if (vocabulary == Vocabulary::xhtml)
        return value;
    QStringList kept;
    // Splits at XML's four white space characters only. A no-break space does not separate names;
    // it stays within one, and isNameToken then drops that name. "node  a&b edge" gives "node
    // edge": the order is kept, and repeated names are too.
    for (const QString &name : value.split(QRegularExpression(QStringLiteral("[ \\t\\n\\r]+")), Qt::SkipEmptyParts))
        if (isNameToken(name))
            kept << name;
    return kept.join(QLatin1Char(' '));
}

bool allowsAttribute(Vocabulary vocabulary, const QString &element, const QString &attribute, const QString &value)
{
    bool named = false;
    switch (vocabulary) {
    case Vocabulary::xhtml:
        // value gives an empty set for an attribute that has no row, so an unknown name comes out
        // as false without being added to the table.
        named = xhtmlGlobalAttributes().contains(attribute) || xhtmlAttributes().value(attribute).contains(element);
        break;
    case Vocabulary::svg:
        // An element that is not in the table has an empty set too, so it may carry nothing, not
        // even id. XHTML's global attributes and all MathML attributes are accepted whatever the
        // element is, so allowsElement has to be asked separately.
        named = svgAttributes().value(element).contains(attribute);
        break;
    case Vocabulary::mathml:
        named = mathmlAttributes().contains(attribute);
        break;
    }
    // The value is judged only after the name has been accepted. allowsValue returns true for
    // anything it has no rule for, so on its own it would let unknown attributes through.
    return named && allowsValue(vocabulary, element, attribute, value);
}

} // namespace XhtmlAllowList
