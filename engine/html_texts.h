// Fixed texts of the HTML writer: the localized link titles, the entities of
// typographic quotes per quotation style, and the metadata keys that the
// document head leaves out.
#pragma once

#include <cstdint>

enum html_title_kind { TITLE_BACK_LINK, TITLE_FOOTNOTE, TITLE_CITATION, TITLE_GLOSSARY };

// By language code (en, es, de, fr, nl, sv, he), then by html_title_kind.
inline constexpr const char *html_title_texts[7][4] = {
    {"return to body", "see footnote", "see citation", "see glossary"},
    {"Regresar al texto", "Ver nota a pie de página", "Ver referencia", "Ver glosario"},
    {"Zum Haupttext", "Siehe Fußnote", "Siehe Zitat", "Siehe Glossar"},
    {"Retour au texte principal", "Voir note de bas de page", "Voir citation", "Voir glossaire"},
    {"Ga terug naar tekstlichaam", "Zie vootnot", "Zie citaat", "Zie woordenlijst"},
    {"Återgå till textkroppen", "Se fotnot", "Se citat", "Se ordlista"},
    {"חזור/י לגוף הטקסט", "ראה/י הערה", "ראה/י ציטוט", "ראה/י מילון מונחים"},
};

// By quotation style (english, dutch, french, german, germanguillemets,
// spanish, swedish), then opening single, closing single, opening double,
// closing double.
inline constexpr const char *quote_entities[7][4] = {
    {"&#8216;", "&#8217;", "&#8220;", "&#8221;"}, {"&#8216;", "&#8217;", "&#8222;", "&#8221;"},
    {"&#39;", "&#8217;", "&#171;", "&#187;"},     {"&#8218;", "&#8216;", "&#8222;", "&#8220;"},
    {"&#8250;", "&#8249;", "&#187;", "&#171;"},   {"&#8216;", "&#8217;", "&#171;", "&#187;"},
    {"&#8217;", "&#8217;", "&#8221;", "&#8221;"},
};

// The two-letter codes of the document languages, by language code.
inline constexpr const char *language_tags[7] = {"en", "es", "de", "fr", "nl", "sv", "he"};

// Metadata keys that configure the export and write nothing into the head.
inline constexpr const char *head_silent_keys[] = {
    "baseheaderlevel",  "bibliostyle", "bibtex",         "htmlfooter",     "htmlheaderlevel",
    "language",         "latexbegin",  "latexconfig",    "latexfooter",    "latexheader",
    "latexheaderlevel", "latexinput",  "latexleader",    "latexmode",      "mdfooter",
    "mdheader",         "odfheader",   "quoteslanguage", "transcludebase", "xhtmlheaderlevel",
};
