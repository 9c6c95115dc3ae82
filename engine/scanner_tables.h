// Word lists of the scanners. Lower-case ASCII; the scanners match them in any
// letter case.
#pragma once

// Elements whose opening or closing tag starts an HTML block.
inline constexpr const char *kBlockTagNames[] = {
    "address",  "article", "aside",   "blockquote", "canvas",     "center",  "dd",     "dir",
    "div",      "dl",      "dt",      "fieldset",   "figcaption", "figure",  "footer", "form",
    "frameset", "h1",      "h2",      "h3",         "h4",         "h5",      "h6",     "header",
    "hgroup",   "hr",      "isindex", "li",         "main",       "menu",    "nav",    "noframes",
    "noscript", "ol",      "output",  "p",          "pre",        "section", "table",  "tbody",
    "td",       "tfoot",   "th",      "thead",      "tr",         "ul",      "video",
};

// Attributes that stand in a tag without "=" and a value. The first one is
// the only such word an attribute run after a link accepts.
inline constexpr const char *kBooleanAttributes[] = {
    "allowfullscreen", "autoplay", "controls", "loop", "muted",
};
