// Complete LaTeX, Beamer and Memoir documents compile with pdflatex: one
// sample that uses every construct the writers emit, one whose text and
// metadata try to break out of their LaTeX context, one in many scripts and
// symbols whose every character reaches the page, and one with wide tables.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "docx_writer.h"
#include "export_test_support.h"
#include "latex_characters.h"
#include "mathjax_commands.h"
#include "utf8.h"
#include "wide_table_fixture.h"

namespace {

// Headers of level 3 open Beamer frames, so that most of the sample is
// typeset in every format; a level-4 block is Beamer's article-only text.
const char sample[] = R"md(Title: Sample_1 & 50% {x} <y>
Author: A. Writer
Date: 2024
Copyright: None
Keywords: one, two
My Key: value
LaTeX Header: \newcommand{\samplemacro}{macro}
LaTeX Title: \emph{Sample}

# Part One [part1]

Text before any frame: # $ % & _ { } \ ^ ~ < > | / [ and {= and [^ and [% and [#.

## Chapter Two

### Text

Special characters: # $ % & _ { } \ ^ ~ < > | / and a [ bracket.
Escapes: \# \$ \% \& \_ \{ \} \\ \^ \~ \< \> \| and an escaped\ space.
*Emphasis*, **strong**, ***both***, ~~strike~~, x^2^, H~2~O, "quoted" and 'single' -- dash --- em ... dots.
Unpaired \\( and $ and [^ and [# and [% and {= here. Entities &copy; &#169; &amp;.
Accents: héllo wörld — “quoted” ‚low‘ « guillemets » 50 €.
Variable: [%keywords] and [%missing]. {{TOC}} as text.

### Links [links]

Link to [Part One](#part1), to [the links][links], to [a site](http://example.com/a_b?x=1&y=%20#frag "Title"),
to <http://example.com/~user/> and <mail@example.com>, a reference [ref] and [undefined].

[ref]: http://example.org/path_with_underscore

### Images

An inline image ![tiny](tiny.png) in text.

![A figure caption](tiny.png width="50%" height="2cm")

![Fixed size][fixed]

[fixed]: tiny.png width=30px height=20px

#### Article block

Only in the article: a list, code and a figure.

- item

```
code { in an article block }
```

![Article figure](tiny.png)

### Lists

- bullet one
- bullet two with `code_span {x} % # \ ^ ~ {{TOC}} $ --- <b>`
    - nested item
- [ ] task open
- [x] task done

1. first
2. second

    continuation paragraph with a figure:

    ![In a list](tiny.png)

Term
: Definition text.

Term with [brackets]
: Another definition.

Term with an image ![tiny](tiny.png)
: Definition.

- ```c
  ```
```

> A block quote with **strong** text.
>
> > Nested quote.
>
> #### Header in a quote

### Über Notes ![tiny](tiny.png) [^note] [notcited][#Jones] [#Smith2000;]

Footnote reference[^note] and again[^note] and an inline one[^inline note].

[^note]: The footnote text with a [link](http://example.com/f) and `code`.

    A second paragraph.

Citations: [#Smith2000], [#Smith2000;], [p. 23][#Smith2000], [see\]\[p. 5][#Smith2000], [notcited][#Jones], [#Inline].

[#Smith2000]: Smith, *A Book*, 2000.

[#Jones]: Jones, An article.

Glossary [?term] and [?term] again, and [?(inline term) An inline definition.] then [?inline term].

[?term]: A term of art, with `code`.

Acronyms [>HTML] and [>HTML], inline [>(CSS) Cascading Style Sheets] and [>CSS].

[>HTML]: Hypertext Markup Language

### Math

Math inline $x^2 + y_1$, \\(a\\), display $$\sum_{i=1}^n i$$ and \\[b\\] and an environment
$$\begin{align} a &= b \end{align}$$.

Critic: {++added++} {--deleted--} {~~old~>new~~} {>>comment<<} {==highlight==}.

### Tables

| Left | Center | Right | Extra |
|:-----|:------:|------:|-------|
| a & b | c_d | `e` | [link](http://x.org) |
| spanned || g | h |
| 1 | 2 | 3 | 4 | 5 |

[Table caption][tablabel]

| A | B |
|---|---|
| x | y |

### Code

```tex
\begin{verbatim}
\end{verbatim} % comment { unbalanced
\end{lstlisting} \end{frame}
```

```python
s = "héllo wörld — “quoted” 50%"
```

```mermaid
graph TD; A-->B;
```

```c++
int main() { return 0; }
```

```
no language \end{verbatim} inside ^ ~ %
```

    indented code % $ # {

```{=latex}
\textbf{raw latex block} \samplemacro
```

Inline raw `\emph{raw}`{=latex} and hidden `<b>x</b>`{=html}.

### End

{{TOC}}

{{TOC:2-3}}

* * *

Hard break at the end  
of this line.

<div>an HTML block</div>

Smart quotes: "double" and 'single'.
)md";

// Every attempt here must stay text; \input{injected} would stop the run.
const char hostile[] = R"md(Title: }\input{injected}{
Author: \input{injected}
End: x
Par: y
Section: z
Document: w
Key With Space: }\input{injected}
LaTeX Leader Hint: x
Language: fr

### Frame [x}\input{injected}]

Text }\input{injected}{ and \input{injected} and %\input{injected}.
[link](http://x.org/}\input{injected}{#%) and [anchor](#a}\input{injected}).
![image](<tiny}\input{injected}{.png>)
![sized](tiny.png width="1in]{tiny.png}\input{injected}\includegraphics[width=1in" height="x")
[see]\input{injected}%][#Smith] and [#}\input{injected}].
[?a}\input{injected}{] and [?(b} \input{injected}) d] and [>(C}\input{injected}) e].
Code: `\input{injected}` and {=\input{injected}}.

[#Smith]: Smith.

[?a}\input{injected}{]: Defined.

```c,escapechar=!
!\input{injected}!
```

```
\end{verbatim}\end{lstlisting}\input{injected}\begin{lstlisting}
\end{frame}\input{injected}
```

Term ]\input{injected}[
: Definition.

| a]}\input{injected} | b |
|---|---|
| c | d |

[caption]\input{injected}][lab}el]

"quotes" and 'quotes'.
)md";

// Scripts, symbols, emoji, combining marks, CJK and box drawing in every
// place text can stand: prose, headers, emphasis, code spans, links, notes,
// glossary, acronyms, citations, math, table cells and code blocks. Level-3
// headers keep it all inside Beamer frames.
const char characters[] = R"md(Title: Zeichen ≤ 😀 中文
Author: Ünïcödé

### Scripts ≤ ˅ 😀 中

Latin: héllo wörld, ŁÓDŹ, Ærøskøbing, naïve, ẞ, ſ.
Greek: α β γ Ω ϑ ῆ.
Cyrillic: тестирование. CJK: 中文 測試 你好.
Tamil: தமிழ். Hebrew: עברית. Arabic: عربي.
Symbols: ≤ ≥ ≠ ± × ÷ → ⇒ ∞ ∑ √ € £ © ™ ° ‰ ✔ ✓ ♥ ★ ⚠ ⌘ ☃ ½ ² ⏎.
Emoji: 😀 🎵 ❤️ 👍🏽 🇩🇪.
Combining: é ä ñ ≧̸.
Box drawing: ├── │ └─ ┌┐ ╔═╗ █.
Modifier letters: ˅ ˄ ʊ ɪ ə.
Spaces: a b a b a​b.

### Inline ≤ 😀

Emphasis *α ≤ β* and **😀 中** and `code ≤ ˅ 😀 中 é`.
Math $x ≤ y$ and $α + β$.
Link [中文 ≤](http://example.com/ü) and a footnote[^n].
Glossary [?Würze] and [>ÄÖ] and a citation [#Müller2000].

[^n]: A note with 😀 and ≤.

[?Würze]: Spice ≤ 😀.

[>ÄÖ]: Äpfel Öl 中

[#Müller2000]: Müller, *Bücher* 😀, 2000.

### Table ≤

| Col ≤ | 中 | 😀 |
|---|---|---|
| ˅ | é | ├── |

### Code ≤ 😀

```c
int x = 1; // ≤ ˅ 😀 中 é ─── │ café
printf("ü → ✔\n");
```

```
├── app
│   └── index.js ˅ 😀 中
```

    indented ≤ ˅ 😀 中 ё
)md";

// Characters that LaTeX typesets as themselves, so that the PDF's text holds
// them (the others come out as their LaTeX forms or as "U+" stand-ins).
const char *const faithful_characters[] = {
    "héllo wörld", "ŁÓDŹ", "Ærøskøbing", "naïve", "≤", "≥", "±", "×", "÷", "→",     "⇒",      "∞",      "€",
    "£",           "©",    "™",          "‰",     "α", "β", "½", "✓", "∨", "Würze", "Müller", "Bücher",
    "⏎",
};

// Tables wider than the page at their natural width: long prose, links and
// code in five columns, and a table of many narrow columns.
const char wide_tables[] = R"md(### Five columns

| Feature                                  | `none`                            | `system-icu`                 | `small-icu`            | `full-icu` |
| ---------------------------------------- | --------------------------------- | ---------------------------- | ---------------------- | ---------- |
| [`String.prototype.normalize()`][mdn]    | none (function is no-op)          | full                         | full                   | full       |
| `Number.prototype.toLocaleString()`      | partial (not locale-aware)        | partial/full (depends on OS) | partial (English-only) | full       |
| `require('node:buffer').transcode()`     | none (function does not exist)    | full                         | full                   | full       |
| [`RegExp` Unicode Property Escapes][mdn] | none (invalid `RegExp` error)     | full                         | full                   | full       |

[mdn]: https://developer.mozilla.org/en-US/docs/Web/JavaScript/Reference/Global_Objects/String/normalize

### Twelve columns

| a | b | c | d | e | f | g | h | i | j | k | l |
|---|---|---|---|---|---|---|---|---|---|---|---|
| one two three | ✔ | ✔ | four five six | ✔ | seven eight | ✔ | nine | ✔ | ten eleven twelve | ✔ | ✔ |
)md";

// What a writer hands in: a quarterly report's table of eleven columns of
// figures, a code tutorial's 160-character lines (one of them a single
// word), and paragraphs in Russian, accented Greek and Chinese. Level-3
// headers give each its own Beamer frame.
const char money_rows[][11][12] = {
    {"Region", "Q1 2023", "Q2 2023", "Q3 2023", "Q4 2023", "Q1 2024", "Q2 2024", "Q3 2024", "Q4 2024", "Total",
     "Change"},
    {"North", "€1,210", "€0,305", "€1,187", "€1,402", "€1,355", "€1,298", "€1,476", "€1,530", "€9,763", "+12.4%"},
    {"South", "€0,984", "€1,021", "€0,876", "€1,133", "€1,090", "€1,145", "€1,201", "€1,187", "€8,637", "+8.9%"},
    {"Overseas", "€2,311", "€2,407", "€2,198", "€2,530", "€2,602", "€2,587", "€2,744", "€2,810", "€20,189",
     "+10.7%"},
};
const char long_code_line[] =
    "const revenueByRegion = await fetchQuarterlyFigures({ region: \"north\", quarter: 4, year: 2024, "
    "currency: \"EUR\", includeForecasts: true, roundTo: 2 }); // in thousands";
const char long_code_word[] =
    "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"
    "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const char russian[] =
    "Широкая электрификация южных губерний даст мощный толчок подъёму сельского хозяйства. Съешь же ещё "
    "этих мягких французских булок, да выпей чаю.";
const char greek[] =
    "Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν. Τὸ ἀγαθὸν καὶ τὸ καλόν: ἄλφα, ἔψιλον, ὠμέγα, ΐ, ΰ.";
const char chinese[] = "中文測試你好世界中文測試你好世界中文測試你好世界中文測試你好世界中文測試你好世界";

std::string handed_in() {
  std::string markdown = "### Quarterly report\n\n";
  for (size_t row = 0; row < sizeof money_rows / sizeof *money_rows; ++row) {
    for (const char *cell : money_rows[row]) markdown += std::string("| ") + cell + " ";
    markdown += "|\n";
    if (row == 0) markdown += "|:--|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|\n";
  }
  markdown += "\n[Revenue by region and quarter][revenue]\n\n### Tutorial\n\n```js\n";
  markdown += std::string(long_code_line) + "\n```\n\n```\n" + long_code_word + "\n```\n\n";
  markdown += std::string("### Русский текст\n\n") + russian + "\n\n### Ἑλληνικά\n\n" + greek + "\n\n### 中文\n\n" +
              chinese + "\n";
  return markdown;
}

// A 2 by 2 red PNG image.
const unsigned char tiny_png[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd,
    0xd4, 0x9a, 0x73, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8,
    0xcf, 0xc0, 0x00, 0x44, 0x0c, 0x10, 0x0a, 0x00, 0x1f, 0xee, 0x03, 0xfd, 0x63, 0x5e, 0xbb,
    0x5b, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// A red PNG image of the given size in pixels, its data stored uncompressed.
std::string red_png(uint32_t width, uint32_t height) {
  const auto crc32 = [](const std::string &bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
      crc ^= byte;
      for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
  };
  const auto big_endian = [](uint32_t value) {
    return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                       static_cast<char>(value >> 8), static_cast<char>(value)};
  };
  const auto chunk = [&](const char *type, const std::string &data) {
    const std::string typed = type + data;
    return big_endian(static_cast<uint32_t>(data.size())) + typed + big_endian(crc32(typed));
  };
  std::string pixels;
  for (uint32_t row = 0; row < height; ++row) {
    pixels += '\0';  // no filter
    for (uint32_t column = 0; column < width; ++column) pixels += std::string("\xFF\x00\x00", 3);
  }
  // A zlib stream of stored blocks, with its Adler-32 sum.
  std::string zlib = "\x78\x01";
  for (size_t at = 0; at < pixels.size() || at == 0; at += 65535) {
    const size_t length = std::min<size_t>(65535, pixels.size() - at);
    zlib += static_cast<char>(at + length >= pixels.size() ? 1 : 0);
    zlib += {static_cast<char>(length), static_cast<char>(length >> 8), static_cast<char>(~length),
             static_cast<char>(~length >> 8)};
    zlib += pixels.substr(at, length);
  }
  uint32_t a = 1, b = 0;
  for (unsigned char byte : pixels) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  zlib += big_endian(b << 16 | a);
  const std::string header = big_endian(width) + big_endian(height) + std::string("\x08\x02\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) +
         chunk("IEND", "");
}

// A run of pdflatex that does not end by then has failed.
const char pdflatex_time_limit[] = "600";

class LatexCompile : public testing::Test {
 protected:
  std::string exported_with_pictures(const std::string &markdown, int16_t format) {
    parsed p(markdown, ext::full_page_set);
    const docx_settings settings{false, 0, nullptr, nullptr, nullptr};
    DString *out = dstring_new(nullptr);
    engine_export_with_pictures(out, p.e(), format, &settings, dir.c_str());
    std::string latex(out->buffer, out->length);
    dstring_free(out, true);
    return latex;
  }

  void SetUp() override {
    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/latex-compile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    write("tiny.png", std::string(reinterpret_cast<const char *>(tiny_png), sizeof tiny_png));
    write("injected.tex", "\\errmessage{text broke out of its context}\n");
    // A picture named with the bytes that would leave its argument, as the
    // hostile text's reference names it.
    write("tiny}\\input{injected}{.png",
          std::string(reinterpret_cast<const char *>(tiny_png), sizeof tiny_png));
  }
  void TearDown() override {
    if (!dir.empty() && !HasFailure()) std::system(("rm -rf '" + dir + "'").c_str());
  }

  void write(const std::string &name, const std::string &content) {
    std::ofstream(dir + "/" + name, std::ios::binary) << content;
  }

  static std::string read(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Exports the Markdown and compiles it; on failure reports pdflatex's errors.
  void compile(const std::string &name, const char *markdown, int16_t format, uint64_t extensions) {
    SCOPED_TRACE(name);
    write(name + ".tex", exported(markdown, extensions, format));
    const std::string command = "cd '" + dir + "' && timeout " + pdflatex_time_limit +
                                " pdflatex -halt-on-error -interaction=nonstopmode " + name + ".tex > " +
                                name + ".stdout 2>&1 < /dev/null";
    const int status = std::system(command.c_str());
    const std::string log = read(dir + "/" + name + ".stdout");
    std::string errors;
    for (size_t at = log.find("\n!"); at != std::string::npos && errors.size() < 2000;
         at = log.find("\n!", at + 1))
      errors += log.substr(at, 400);
    EXPECT_EQ(status, 0) << "pdflatex failed on " << dir << "/" << name << ".tex:" << errors;
    EXPECT_EQ(access((dir + "/" + name + ".pdf").c_str(), R_OK), 0) << "no PDF for " << name;
  }

  // Exports the Markdown and compiles it to its end, past errors: every
  // error, each with the line of the source where it stands; none when
  // pdflatex builds the document cleanly.
  // With `pictures` the export knows the document's files, as the
  // converter's does: it names a picture missing there as not shown.
  std::string compile_errors(const std::string &name, const std::string &markdown, int16_t format,
                             bool pictures = false) {
    write(name + ".md", markdown);
    write(name + ".tex", pictures ? exported_with_pictures(markdown, format)
                                  : exported(markdown, ext::full_page_set, format));
    const std::string command = "cd '" + dir + "' && timeout " + pdflatex_time_limit +
                                " pdflatex -interaction=nonstopmode " + name + ".tex > " + name +
                                ".stdout 2>&1 < /dev/null";
    const int status = std::system(command.c_str());
    const std::string log = read(dir + "/" + name + ".stdout");
    std::string errors;
    for (size_t at = log.find("\n! "); at != std::string::npos && errors.size() < 20000;
         at = log.find("\n! ", at + 1)) {
      const size_t line = log.find("\nl.", at);
      errors += log.substr(at, log.find('\n', at + 1) - at);
      if (line != std::string::npos) errors += log.substr(line, log.find('\n', line + 1) - line);
    }
    if (status != 0 && errors.empty())
      errors = "pdflatex failed:\n" + log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    return errors;
  }

  // Compiles twice, as a finished document is (its references and its
  // long tables' widths settle in the second run), and reads the log.
  void compile_finished(const std::string &name, const char *markdown, int16_t format);

  // The PDF's text, as pdftotext extracts it.
  std::string pdf_text(const std::string &name) {
    const std::string command = "cd '" + dir + "' && pdftotext -enc UTF-8 " + name + ".pdf " + name + ".txt";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return read(dir + "/" + name + ".txt");
  }

  std::string log(const std::string &name) { return read(dir + "/" + name + ".log"); }

  // The PDF's text as pdftotext lays it out, white space collapsed: a
  // table's rows stay rows.
  std::string layout_text(const std::string &name);

  std::vector<std::vector<int>> rows_per_page(const std::string &name, int chapters, int (*rows)(int chapter));

  int page_count(const std::string &name) {
    const std::string command = "cd '" + dir + "' && pdfinfo " + name + ".pdf | grep Pages > " + name + ".pages";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return std::atoi(read(dir + "/" + name + ".pages").c_str() + strlen("Pages:"));
  }

  // The pages that are turned a quarter for reading (landscape pages).
  std::set<int> turned_pages(const std::string &name) {
    const std::string command = "cd '" + dir + "' && pdfinfo -f 1 -l 100000 " + name + ".pdf > " + name + ".info";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::istringstream info(read(dir + "/" + name + ".info"));
    std::set<int> turned;
    int page = 0, rotation = 0;
    for (std::string line; std::getline(info, line);)
      if (sscanf(line.c_str(), "Page %d rot: %d", &page, &rotation) == 2 && rotation % 180) turned.insert(page);
    return turned;
  }

  // Each word pdftotext finds on a page, with its box, as the page is read
  // (a turned page's words stand across its height).
  struct placed_word {
    int page;
    double page_width;
    double x_min, y_min, x_max, y_max;
    std::string text;
  };
  std::vector<placed_word> pdf_words(const std::string &name) {
    const std::string command = "cd '" + dir + "' && pdftotext -bbox " + name + ".pdf " + name + ".html";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string html = read(dir + "/" + name + ".html");
    const std::set<int> turned = turned_pages(name);
    std::vector<placed_word> words;
    int page = 0;
    double page_width = 0;
    const auto attribute = [&](size_t at, const char *key) {
      const size_t start = html.find(std::string(key) + "=\"", at) + strlen(key) + 2;
      return std::strtod(html.c_str() + start, nullptr);
    };
    for (size_t at = 0; (at = html.find('<', at)) != std::string::npos; ++at) {
      if (html.compare(at, 6, "<page ") == 0) {
        ++page;
        page_width = attribute(at, turned.count(page) ? "height" : "width");
      } else if (html.compare(at, 6, "<word ") == 0) {
        const size_t text = html.find('>', at) + 1;
        words.push_back({page, page_width, attribute(at, "xMin"), attribute(at, "yMin"), attribute(at, "xMax"),
                         attribute(at, "yMax"), html.substr(text, html.find('<', text) - text)});
      }
    }
    return words;
  }

  // Nothing overprints anything else or runs into the page's side margins
  // (`margin` points, narrower than the document class's).
  void expect_readable_layout(const std::string &name, double margin) {
    const std::vector<placed_word> words = pdf_words(name);
    EXPECT_FALSE(words.empty()) << name;
    for (size_t i = 0; i < words.size(); ++i) {
      const placed_word &a = words[i];
      EXPECT_GE(a.x_min, margin) << "«" << a.text << "» on page " << a.page << " runs into the left margin";
      EXPECT_LE(a.x_max, a.page_width - margin)
          << "«" << a.text << "» on page " << a.page << " runs into the right margin";
      for (size_t j = i + 1; j < words.size() && words[j].page == a.page; ++j) {
        const placed_word &b = words[j];
        const double across = std::min(a.x_max, b.x_max) - std::max(a.x_min, b.x_min);
        const double down = std::min(a.y_max, b.y_max) - std::max(a.y_min, b.y_min);
        const double height = std::min(a.y_max - a.y_min, b.y_max - b.y_min);
        EXPECT_FALSE(across > 0.5 && down > height / 2)
            << "«" << a.text << "» and «" << b.text << "» overprint each other on page " << a.page;
      }
    }
  }

  std::string dir;
};

bool has_latex_form(uint32_t code_point) {
  for (const latex_character &c : latex_characters)
    if (c.code_point == code_point) return true;
  return false;
}

// The code points of a text that have no LaTeX form: their stand-ins.
std::set<uint32_t> characters_without_latex(const std::string &text) {
  std::set<uint32_t> found;
  const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
  for (size_t i = 0; i < text.size();) {
    const size_t length = utf8_char_length(bytes + i, text.size() - i);
    if (!length) {
      ++i;
      continue;
    }
    const uint32_t code_point = utf8_decode(bytes + i, length);
    if (code_point >= 0x80 && !has_latex_form(code_point)) found.insert(code_point);
    i += length;
  }
  return found;
}

constexpr uint64_t app_set = ext::full_page_set;  // complete document, notes, CriticMarkup
constexpr uint64_t smart_set = ext::full_page_set | ext::smart_typography;

TEST_F(LatexCompile, EveryConstructInEveryFormat) {
  ASSERT_EQ(std::system("pdflatex --version > /dev/null 2>&1"), 0)
      << "pdflatex is missing: run scripts/setup.sh";
  const struct {
    const char *name;
    int16_t format;
    uint64_t extensions;
  } runs[] = {
      {"latex", FORMAT_LATEX, smart_set},
      {"beamer", FORMAT_BEAMER, smart_set},
      {"memoir", FORMAT_MEMOIR, smart_set},
      {"latex-app", FORMAT_LATEX, app_set},
      {"critic-accepted", FORMAT_LATEX, app_set | ext::critic_accept},
  };
  for (const auto &run : runs) compile(run.name, sample, run.format, run.extensions);
}

constexpr struct {
  const char *name;
  int16_t format;
} every_format[] = {{"latex", FORMAT_LATEX}, {"beamer", FORMAT_BEAMER}, {"memoir", FORMAT_MEMOIR}};

// Every character is typeset, or stands as its code point in a box ("U+"
// and the digits): none stops the run, in prose, code or math.
TEST_F(LatexCompile, EveryCharacterReachesThePage) {
  ASSERT_EQ(std::system("pdftotext -v > /dev/null 2>&1"), 0) << "pdftotext is missing: run scripts/setup.sh";
  const std::string body = strstr(characters, "\n\n") + 2;  // the metadata is not typeset
  // A byte that is not UTF-8 (Latin-1) stands as the replacement
  // character, and so do the noncharacters U+FFFE and U+FFFF.
  const std::string markdown = std::string(characters) + "\nLatin-1: caf\xE9, \uFFFE \uFFFF.\n";
  for (const auto &run : every_format) {
    SCOPED_TRACE(run.name);
    const std::string name = std::string("characters-") + run.name;
    compile(name, markdown.c_str(), run.format, smart_set);
    if (HasFailure()) return;
    const std::string text = pdf_text(name);
    EXPECT_NE(text.find("U+FFFD , U+FFFD U+FFFD"), std::string::npos) << "no stand-ins for the byte and noncharacters";
    for (uint32_t code_point : characters_without_latex(body)) {
      char stand_in[16];
      snprintf(stand_in, sizeof stand_in, "U+%04X", code_point);
      EXPECT_NE(text.find(stand_in), std::string::npos) << stand_in << " is not on the page:\n" << text;
    }
    for (const char *faithful : faithful_characters)
      EXPECT_NE(text.find(faithful), std::string::npos) << faithful << " is not on the page:\n" << text;
    EXPECT_EQ(log(name).find("Missing character"), std::string::npos) << "a font lacks a character";
  }
}

// Each LaTeX form of the writers' character table compiles, in text, in
// math (an accent with no letter too) and in a code listing.
TEST_F(LatexCompile, EveryTableCharacterCompiles) {
  std::string markdown = "Characters:";
  std::string math = "In math:";
  std::string code = "```c\n";
  for (const latex_character &c : latex_characters) {
    char bytes[4];
    const std::string character(bytes, utf8_encode(c.code_point, bytes));
    markdown += " " + character;
    math += " $x " + character + " y$";
    code += character + " x\n";
  }
  compile("table-characters", (markdown + "\n\n" + math + "\n\n" + code + "```\n").c_str(), FORMAT_LATEX,
          app_set);
  if (!HasFailure()) {
    EXPECT_EQ(log("table-characters").find("Missing character"), std::string::npos);
  }
}

// The letters of living languages that the fonts have no glyph for
// (Maltese, Catalan, Sami, Welsh, transliteration, pinyin, Latvian,
// Lithuanian, Croatian, Azerbaijani, Hausa, Ewe, Bambara), and µ: the
// table gives each a form.
const char *const built_letters[] = {
    "\u00B5", "\u0126", "\u0127", "\u013F", "\u0140", "\u0166", "\u0167", "\u1E80", "\u1E81", "\u1E82",
    "\u1E83", "\u1E84", "\u1E85", "\u1E0D", "\u1E25", "\u1E37", "\u1E43", "\u1E47", "\u1E5B", "\u1E63",
    "\u1E6D", "\u1E93", "\u01D6", "\u01D8", "\u01DA", "\u01DC", "\u1E08", "\u1E14", "\u1E68", "\u1E12",
    "\u1E00", "\u1E2A", "\u1E1C", "\u1E5D", "\u0122", "\u0173", "\u0110", "\u018F", "\u01B7", "\u01EF",
    "\u0181", "\u0257", "\u0272", "\u0254", "\u0263", "\u0190", "\u028A", "\u01E4",
};

// Letters written as a letter and combining accents (as pasted text comes),
// and how they read back: composed, or built from their pieces.
const struct {
  const char *written, *read;
} combined_letters[] = {
    {"e\u0301", "\u00E9"},       {"n\u0303", "\u00F1"},       {"A\u030A", "\u00C5"},
    {"e\u0323\u0302", "\u1EC7"}, {"u\u0308\u0304", "\u01D6"}, {"q\u0303", "q\u0303"},
    {"i\u030A", "i\u030A"},      {"x\u0323", "x\u0323"},
};

// The text reads back from the PDF as written. Every letter is itself, one
// the fonts have no glyph for too (built from a letter and its accents, a
// bar, a dot, a hook or a tail, turned, or from a Cyrillic or Greek letter
// of its form): the Latin letters of the table, those above and those
// written with combining accents, in text and in code. The marks of
// writing direction write nothing, a line separator breaks the line, and a
// slash keeps the spaces around it.
TEST_F(LatexCompile, TextReadsBackAsWritten) {
  ASSERT_EQ(std::system("pdftotext -v > /dev/null 2>&1"), 0) << "pdftotext is missing: run scripts/setup.sh";
  std::vector<std::string> letters(std::begin(built_letters), std::end(built_letters));
  for (const latex_character &c : latex_characters) {
    const bool latin =
        (c.code_point >= 0xC0 && c.code_point < 0x2B0) || (c.code_point >= 0x1E00 && c.code_point < 0x1F00);
    if (!latin || c.code_point == 0xD7 || c.code_point == 0xF7) continue;
    char bytes[4];
    letters.emplace_back(bytes, utf8_encode(c.code_point, bytes));
  }
  std::string markdown =
      "### Letters\n\nMarks: x\u200E\u200F\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069y "
      "before\u2028after\n\npeace / world and/or\n\n";
  std::string code = "```\n";
  for (const std::string &letter : letters) {
    markdown += "x" + letter + "x\n\n";
    code += "c" + letter + "c\n";
  }
  for (const auto &letter : combined_letters) {
    markdown += std::string("y") + letter.written + "y\n\n";
    code += std::string("d") + letter.written + "d\n";
  }
  compile("letters", (markdown + code + "```\n").c_str(), FORMAT_LATEX, app_set);
  if (HasFailure()) return;
  const std::string text = pdf_text("letters");
  EXPECT_EQ(text.find("U+"), std::string::npos) << "a letter is a box:\n" << text;
  for (const std::string &letter : letters) {
    EXPECT_NE(text.find("x" + letter + "x"), std::string::npos) << letter << " does not read back:\n" << text;
    EXPECT_NE(text.find("c" + letter + "c"), std::string::npos) << letter << " does not read back in code";
  }
  for (const auto &letter : combined_letters) {
    EXPECT_NE(text.find(std::string("y") + letter.read + "y"), std::string::npos)
        << letter.written << " does not read back:\n" << text;
    EXPECT_NE(text.find(std::string("d") + letter.read + "d"), std::string::npos)
        << letter.written << " does not read back in code";
  }
  EXPECT_NE(text.find("Marks: xy before\n"), std::string::npos) << text;
  EXPECT_NE(text.find("peace / world and/or"), std::string::npos) << text;
}

// A letter built from pieces leaves no setting of theirs behind: the
// tables after each of them keep their rows on lines of their own, the
// head above the rows and under the text before it.
TEST_F(LatexCompile, BuiltLettersLeaveLaterTablesAlone) {
  ASSERT_EQ(std::system("pdftotext -v > /dev/null 2>&1"), 0) << "pdftotext is missing: run scripts/setup.sh";
  std::string markdown;
  for (size_t i = 0; i < sizeof built_letters / sizeof *built_letters; ++i) {
    const std::string n = std::to_string(i);
    markdown += "## Letter " + n + "\n\nLetter: " + built_letters[i] + " here.\n\n### Table " + n +
                "\n\nText" + n + " before.\n\n| Head" + n + " | B |\n|---|---|\n| first" + n +
                " | 1 |\n| second" + n + " | 2 |\n\n";
  }
  compile_finished("built-tables", markdown.c_str(), FORMAT_LATEX);
  if (HasFailure()) return;
  const std::vector<placed_word> words = pdf_words("built-tables");
  for (size_t i = 0; i < sizeof built_letters / sizeof *built_letters; ++i) {
    const std::string n = std::to_string(i);
    std::vector<const placed_word *> lines;  // the text, the head and the rows, in order
    for (const std::string &word : {"Text" + n, "Head" + n, "first" + n, "second" + n})
      for (const placed_word &placed : words)
        if (placed.text == word) lines.push_back(&placed);
    ASSERT_EQ(lines.size(), 4u) << "table " << n << " lacks a line";
    for (size_t line = 1; line < lines.size(); ++line) {
      const placed_word &above = *lines[line - 1], &below = *lines[line];
      EXPECT_TRUE(below.page > above.page || below.y_min > above.y_min + (above.y_max - above.y_min) / 2)
          << below.text << " is not under " << above.text << " after " << built_letters[i];
    }
  }
  expect_readable_layout("built-tables", 36);
}

// The words (runs of ASCII letters and digits) of a table's rows, without
// the labels of reference links.
std::set<std::string> table_words(const std::string &markdown) {
  std::set<std::string> words;
  std::istringstream lines(markdown);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("|", 0) != 0 || line.find("---") != std::string::npos) continue;
    for (size_t at; (at = line.find("][")) != std::string::npos;) line.erase(at, line.find(']', at + 1) - at);
    std::string word;
    for (char c : line + " ") {
      if (ascii_is_alnum(static_cast<unsigned char>(c))) {
        word += c;
      } else {
        if (word.size() > 1) words.insert(word);
        word.clear();
      }
    }
  }
  return words;
}

// Wide tables wrap their cells and stay on the page: a column beyond the
// page's edge would be cut off, and its words missing from the PDF's text.
TEST_F(LatexCompile, WideTablesStayOnThePage) {
  ASSERT_EQ(std::system("pdftotext -v > /dev/null 2>&1"), 0) << "pdftotext is missing: run scripts/setup.sh";
  for (const auto &run : every_format) {
    SCOPED_TRACE(run.name);
    const std::string name = std::string("tables-") + run.name;
    compile(name, wide_tables, run.format, app_set);
    if (HasFailure()) return;
    std::string text = pdf_text(name);
    for (size_t at; (at = text.find("-\n")) != std::string::npos;) text.erase(at, 2);  // hyphenated words
    for (const std::string &word : table_words(wide_tables))
      EXPECT_NE(text.find(word), std::string::npos) << word << " is not on the page:\n" << text;
    expect_readable_layout(name, run.format == FORMAT_BEAMER ? 5 : 36);
  }
}

// The handed-in table of eleven columns is set without an overfull line:
// its figures and short cells at their width, its comments wrapped in a
// column of a few words a line, the whole turned and scaled to fit the page;
// and every word of its cells is found whole in the PDF.
TEST_F(LatexCompile, WideTableIsReadable) {
  ASSERT_EQ(std::system("pdftotext -v > /dev/null 2>&1"), 0) << "pdftotext is missing: run scripts/setup.sh";
  // Its header of level 3 opens a Beamer frame.
  const std::string markdown = "##" + wide_table_document();
  const std::vector<std::string> words = wide_table_words(markdown);
  ASSERT_EQ(words.size(), 108u);
  for (const auto &run : every_format) {
    SCOPED_TRACE(run.name);
    const std::string name = std::string("wide-table-") + run.name;
    compile(name, markdown.c_str(), run.format, app_set);
    if (HasFailure()) return;
    EXPECT_EQ(log(name).find("Overfull"), std::string::npos) << log(name);
    for (const std::string &word : words_not_whole_in(pdf_text(name), words))
      ADD_FAILURE() << "«" << word << "» is not whole on the page";
    expect_readable_layout(name, run.format == FORMAT_BEAMER ? 5 : 36);
  }
}

TEST_F(LatexCompile, TextCannotBreakOut) {
  ASSERT_EQ(std::system("pdflatex --version > /dev/null 2>&1"), 0)
      << "pdflatex is missing: run scripts/setup.sh";
  compile("hostile-latex", hostile, FORMAT_LATEX, smart_set);
  compile("hostile-beamer", hostile, FORMAT_BEAMER, smart_set);
  compile("hostile-memoir", hostile, FORMAT_MEMOIR, smart_set);
}

// Notes citing themselves and each other: each note's text is typeset once,
// and a mark stands for it everywhere else.
TEST_F(LatexCompile, NotesCitingNotesAreTypesetOnce) {
  ASSERT_EQ(std::system("pdflatex --version > /dev/null 2>&1"), 0)
      << "pdflatex is missing: run scripts/setup.sh";
  ASSERT_EQ(std::system("pdftotext -v > /dev/null 2>&1"), 0) << "pdftotext is missing: run scripts/setup.sh";
  const char notes[] =
      "### Notes\n\nBody[^a] more[^b] and[^a] again.\n\n"
      "[^a]: Alpha note cites itself[^a] and beta[^b] and gamma[^c].\n\n"
      "[^b]: Beta note cites alpha[^a].\n\n[^c]: Gamma note cites gamma[^c].\n";
  for (const auto &run :
       {std::make_pair("notes-latex", FORMAT_LATEX), std::make_pair("notes-beamer", FORMAT_BEAMER),
        std::make_pair("notes-memoir", FORMAT_MEMOIR)}) {
    compile(run.first, notes, run.second, app_set);
    ASSERT_EQ(std::system(("cd '" + dir + "' && pdftotext " + run.first + ".pdf").c_str()), 0);
    const std::string text = read(dir + "/" + run.first + ".txt");
    for (const char *note : {"Alpha note", "Beta note", "Gamma note"}) {
      const size_t first = text.find(note);
      EXPECT_NE(first, std::string::npos) << run.first << " lacks " << note << ":\n" << text;
      EXPECT_EQ(text.find(note, first + 1), std::string::npos) << run.first << " repeats " << note << ":\n"
                                                               << text;
    }
  }
}

// Text as pdftotext gives it, with every run of white space one space and
// words hyphenated at a line's end joined again.
std::string collapsed(std::string text) {
  for (size_t at; (at = text.find("-\n")) != std::string::npos;) text.erase(at, 2);
  std::string out;
  for (char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\f';
    if (space && (out.empty() || out.back() == ' ')) continue;
    out += space ? ' ' : c;
  }
  return out;
}

// Every word of a talk reaches the slides: text under a part or a section
// (outside the frames its headers open) in a frame of its own, a list too
// long for one slide on the slides after it, marked as continued, and the
// slides of a talk whose headers open no frames at all.
TEST_F(LatexCompile, BeamerTalkKeepsEveryWord) {
  ASSERT_EQ(std::system("pdftotext -v > /dev/null 2>&1"), 0) << "pdftotext is missing: run scripts/setup.sh";
  std::string list;
  for (int item = 1; item <= 40; ++item) list += "- item" + std::to_string(item) + "word\n";
  const struct {
    const char *name;
    std::string markdown;
    std::vector<std::string> words;
  } talks[] = {
      {"talk-frames",
       "# Part one\n\nThe paragraph under the part.\n\n## Section\n\n### First slide\n\n" + list,
       {}},
      {"talk-without-frames",
       "Before any header.\n\n# Talk\n\n## Slide one\n\nText of slide one.\n\n## Slide two\n\n#### Deep "
       "slide\n\n"
       "Text of the deep slide.\n\n##### Aside\n\nAside text.\n",
       {"Before any header.", "Slide one", "Text of slide one.", "Deep slide", "Text of the deep slide.",
        "Aside", "Aside text."}},
  };
  for (const auto &talk : talks) {
    SCOPED_TRACE(talk.name);
    compile_finished(talk.name, talk.markdown.c_str(), FORMAT_BEAMER);
    if (HasFailure()) return;
    EXPECT_GE(page_count(talk.name), 1);
    const std::string text = collapsed(pdf_text(talk.name));
    for (const std::string &words : talk.words)
      EXPECT_NE(text.find(words), std::string::npos) << "«" << words << "» is not on the slides:\n" << text;
  }
  const std::string text = collapsed(pdf_text("talk-frames"));
  EXPECT_NE(text.find("The paragraph under the part."), std::string::npos) << text;
  for (int item = 1; item <= 40; ++item) {
    const std::string word = "item" + std::to_string(item) + "word ";
    EXPECT_NE(text.find(word), std::string::npos) << word << "is not on the slides:\n" << text;
  }
  EXPECT_NE(text.find("First slide (cont.)"), std::string::npos) << text;
  EXPECT_GE(page_count("talk-frames"), 4);
}

// The report's table, the tutorial's code and the Russian, Greek and
// Chinese text all reach the page readable in every format: each row's
// cells as separate words in order, every code line whole (its breaks
// marked with an arrow), the letters as letters and the characters without
// a font as boxes; nothing overprints anything or runs off the page.
TEST_F(LatexCompile, HandedInDocumentIsReadable) {
  ASSERT_EQ(std::system("pdftotext -v > /dev/null 2>&1"), 0) << "pdftotext is missing: run scripts/setup.sh";
  const std::string markdown = handed_in();
  for (const auto &run : every_format) {
    SCOPED_TRACE(run.name);
    const std::string name = std::string("handed-in-") + run.name;
    compile(name, markdown.c_str(), run.format, app_set);
    if (HasFailure()) return;
    EXPECT_EQ(log(name).find("Missing character"), std::string::npos) << "a font lacks a character";

    const std::string layout = layout_text(name);
    for (const auto &row : money_rows) {
      std::string cells;
      for (const char *cell : row) cells += std::string(cells.empty() ? "" : " ") + cell;
      EXPECT_NE(layout.find(cells), std::string::npos) << "row «" << cells << "» is not on the page:\n" << layout;
    }

    const std::string text = collapsed(pdf_text(name));
    std::string code = text;  // the code's lines run on, without their breaks' arrows and the spaces
    for (size_t at; (at = code.find(",\u2192")) != std::string::npos;) code.erase(at, strlen(",\u2192"));
    code.erase(std::remove(code.begin(), code.end(), ' '), code.end());
    for (std::string line : {std::string(long_code_line), std::string(long_code_word)}) {
      line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
      EXPECT_NE(code.find(line), std::string::npos) << "code line «" << line << "» is not whole:\n" << text;
    }
    EXPECT_NE(text.find("\u2192"), std::string::npos) << "no arrow marks a broken code line";

    // A capital's breathing stands before it, as its own character: the
    // Greek is compared from its second word on.
    for (const char *paragraph : {russian, strchr(greek, ' ') + 1})
      EXPECT_NE(text.find(paragraph), std::string::npos) << paragraph << " is not on the page:\n" << text;
    EXPECT_NE(text.find("Русский текст"), std::string::npos) << "the header is not on the page:\n" << text;
    for (const char *box : {"U+4E2D", "U+6587", "U+6E2C", "U+8A66", "U+4F60", "U+597D", "U+4E16", "U+754C"})
      EXPECT_NE(text.find(box), std::string::npos) << box << " is not on the page";

    // Slides' titles stand close to the edge; a page's margins are an inch.
    expect_readable_layout(name, run.format == FORMAT_BEAMER ? 5 : 36);
  }
}

std::string LatexCompile::layout_text(const std::string &name) {
  const std::string command = "cd '" + dir + "' && pdftotext -layout -enc UTF-8 " + name + ".pdf " + name + ".lay";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return collapsed(read(dir + "/" + name + ".lay"));
}

// The text of one page of the PDF, white space collapsed.
std::string page_text(const std::string &dir, const std::string &name, int page) {
  const std::string txt = name + "-" + std::to_string(page) + ".txt";
  const std::string command = "cd '" + dir + "' && pdftotext -enc UTF-8 -f " + std::to_string(page) + " -l " +
                              std::to_string(page) + " " + name + ".pdf " + txt;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(dir + "/" + txt, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return collapsed(text.str());
}

// What a second run of pdflatex leaves in the log that a finished document
// must not: labels defined twice, references or link targets missing,
// entries defined twice, a table's notes lost.
void expect_clean_log(const std::string &log) {
  for (const char *fault : {"multiply defined", "undefined", "does not exist", "already been defined",
                            "Ignoring empty anchor", "Overfull"})
    EXPECT_EQ(log.find(fault), std::string::npos) << "the log says «" << fault << "»:\n" << log;
}

void LatexCompile::compile_finished(const std::string &name, const char *markdown, int16_t format) {
  compile(name, markdown, format, app_set);
  compile(name, markdown, format, app_set);
  if (!HasFailure()) expect_clean_log(log(name));
}

// A table taller than the page runs over pages at the body's type size,
// its head on every page it takes: a stock list of 60 rows and 6 columns.
// Slides keep a table on one slide.
TEST_F(LatexCompile, LongTableRunsOverPagesWithItsHead) {
  ASSERT_EQ(std::system("pdfinfo -v > /dev/null 2>&1"), 0) << "pdfinfo is missing: run scripts/setup.sh";
  std::string markdown =
      "### Inventory\n\nThe stock by item and region, after a table without a caption.\n\n| a | b |\n|--|--|\n"
      "| 1 | 2 |\n\nThe stock:\n\n| Item | Region | Quantity | Price | Total | Note |\n"
      "|:--|:--|--:|--:|--:|:--|\n";
  for (int row = 1; row <= 60; ++row)
    markdown += "| Item " + std::to_string(row) + " | North | " + std::to_string(row * 3) + " | " +
                std::to_string(row) + ".50 | " + std::to_string(row * 4) + ".25 | ok |\n";
  markdown += "\n[Stock by item][stock]\n\nAfter the table.\n";
  for (const auto &run : {std::make_pair("long-latex", FORMAT_LATEX), std::make_pair("long-memoir", FORMAT_MEMOIR)}) {
    SCOPED_TRACE(run.first);
    compile_finished(run.first, markdown.c_str(), run.second);
    if (HasFailure()) return;
    const int pages = page_count(run.first);
    EXPECT_GE(pages, 2);
    int pages_with_rows = 0;
    for (int page = 1; page <= pages; ++page) {
      const std::string text = page_text(dir, run.first, page);
      if (text.find("North") == std::string::npos) continue;
      ++pages_with_rows;
      EXPECT_NE(text.find("Item Region Quantity Price Total Note"), std::string::npos)
          << "page " << page << " has rows without the head:\n" << text;
    }
    EXPECT_GE(pages_with_rows, 2);
    // Memoir numbers tables within chapters.
    const std::string first_page = page_text(dir, run.first, 1);
    EXPECT_TRUE(first_page.find("Table 1: Stock by item") != std::string::npos ||
                first_page.find("Table 0.1: Stock by item") != std::string::npos)
        << "the first captioned table is not table 1:\n" << first_page;
    const std::string all = layout_text(run.first);
    for (int row = 1; row <= 60; ++row) {
      const std::string cells = "Item " + std::to_string(row) + " North " + std::to_string(row * 3) + " ";
      EXPECT_NE(all.find(cells), std::string::npos) << "row «" << cells << "» is not on the page";
    }
    // The rows' type is the body's: their words stand as tall.
    double body = 0, rows = 0;
    for (const placed_word &word : pdf_words(run.first)) {
      if (word.text == "stock") body = word.y_max - word.y_min;
      if (word.text == "North") rows = word.y_max - word.y_min;
    }
    EXPECT_GT(body, 0);
    EXPECT_NEAR(rows, body, body * 0.02) << "the table's type is not the body's";
  }
}

// A table of five rows is never split over two pages, wherever the text
// before it ends: it goes whole to the next page where it does not fit.
TEST_F(LatexCompile, ShortTableStaysWhole) {
  std::string paragraph;
  for (int sentence = 0; sentence < 6; ++sentence) paragraph += "Lorem ipsum dolor sit amet, consectetur elit. ";
  for (int paragraphs = 4; paragraphs <= 9; ++paragraphs) {
    SCOPED_TRACE(paragraphs);
    std::string markdown = "### Text\n\n";
    for (int i = 0; i < paragraphs; ++i) markdown += paragraph + "\n\n";
    markdown += "| Row | Value |\n|---|---|\n";
    for (int row = 1; row <= 5; ++row) markdown += "| row" + std::to_string(row) + " | " + std::to_string(row) + " |\n";
    markdown += "\nAfter the table.\n";
    const std::string name = "short-" + std::to_string(paragraphs);
    compile_finished(name, markdown.c_str(), FORMAT_LATEX);
    if (HasFailure()) return;
    for (int page = 1; page <= page_count(name); ++page) {
      const std::string text = page_text(dir, name, page);
      int rows = 0;
      for (int row = 1; row <= 5; ++row) rows += text.find("row" + std::to_string(row)) != std::string::npos;
      EXPECT_TRUE(rows == 0 || rows == 5) << rows << " rows on page " << page << ":\n" << text;
    }
  }
}

// Tables that end a line lower in each chapter (each chapter starts a
// page): `rows(chapter)` rows of words "t<chapter>r<row>", the last with a
// note. Gives, for each table, the number of its rows on each page it
// stands on, in page order.
std::vector<std::vector<int>> LatexCompile::rows_per_page(const std::string &name, int chapters,
                                                          int (*rows)(int chapter)) {
  std::string markdown;
  for (int chapter = 0; chapter < chapters; ++chapter) {
    const std::string label = "t" + std::to_string(chapter) + "r";
    markdown += "## Chapter " + std::to_string(chapter) + "\n\n";
    for (int line = 0; line < chapter; ++line) markdown += "A line of text.\n\n";
    markdown += "| Row | Value |\n|---|---|\n";
    for (int row = 1; row <= rows(chapter); ++row)
      markdown += "| " + label + std::to_string(row) + (row == rows(chapter) ? "[^" + label + "]" : "") + " | " +
                  std::to_string(row) + " |\n";
    markdown += "\n[^" + label + "]: The note of table " + std::to_string(chapter) + ".\n\n";
  }
  compile(name, markdown.c_str(), FORMAT_LATEX, app_set);
  std::vector<std::vector<int>> counts(static_cast<size_t>(chapters));
  int last_page = 0;
  std::vector<int> on_page(static_cast<size_t>(chapters));
  const auto flush = [&] {
    for (size_t table = 0; table < counts.size(); ++table)
      if (on_page[table]) counts[table].push_back(std::exchange(on_page[table], 0));
  };
  for (const placed_word &word : pdf_words(name)) {
    if (word.page != last_page) flush();
    last_page = word.page;
    int table = 0, row = 0;
    if (sscanf(word.text.c_str(), "t%dr%d", &table, &row) == 2 && table >= 0 && table < chapters)
      ++on_page[static_cast<size_t>(table)];
  }
  flush();
  return counts;
}

// A table of up to ten rows is never split over two pages, wherever the
// text before it ends: it goes whole to the next page where it does not
// fit, its note after it. A longer table runs over pages, but its last
// row never stands alone on a page under the repeated head.
TEST_F(LatexCompile, TablesKeepTheirRowsTogether) {
  ASSERT_EQ(std::system("pdftotext -v > /dev/null 2>&1"), 0) << "pdftotext is missing: run scripts/setup.sh";
  const auto short_rows = [](int chapter) { return 7 + chapter % 4; };
  const std::vector<std::vector<int>> short_tables = rows_per_page("short-tables", 36, short_rows);
  for (size_t table = 0; table < short_tables.size(); ++table)
    EXPECT_EQ(short_tables[table], std::vector<int>{short_rows(static_cast<int>(table))})
        << "table " << table << " is split";
  const auto long_rows = [](int chapter) { return 30 + chapter; };
  const std::vector<std::vector<int>> long_tables = rows_per_page("long-tables", 36, long_rows);
  for (size_t table = 0; table < long_tables.size(); ++table) {
    int total = 0;
    for (int rows : long_tables[table]) total += rows;
    EXPECT_EQ(total, long_rows(static_cast<int>(table))) << "table " << table << " lacks rows";
    EXPECT_GE(long_tables[table].back(), 2) << "table " << table << " leaves its last row alone";
  }
}

// A table of forty columns is too wide for any page even turned: it is
// set as small as its width needs, and every cell reaches the page. It and
// a long table of twenty columns are turned onto the pages after their
// chapters' headings (a page of nothing but their notes once lost the
// first without a word), each with its label for the references and its
// notes, in its head and its rows, numbered as their marks.
TEST_F(LatexCompile, TableTooWideForAnyPageIsSetSmall) {
  std::string head = "|", rule = "|", row = "|";
  for (int column = 0; column < 40; ++column) {
    head += column == 3 ? " gain[^head] |" : " c" + std::to_string(column) + " |";
    rule += "---|";
    row += " " + std::to_string(1000 + column) + (column == 7 ? " drift[^cell]" : "") + " |";
  }
  std::string twenty = "| span[^head2] |", twenty_rule = "|---|";
  for (int column = 1; column < 20; ++column) {
    twenty += " Channel " + std::to_string(column) + " |";
    twenty_rule += "---|";
  }
  twenty += "\n" + twenty_rule;
  for (int line = 0; line < 12; ++line) {
    twenty += "\n|";
    for (int column = 0; column < 20; ++column)
      twenty += " " + std::to_string(5000 + 20 * line + column) + (line == 4 && column == 2 ? " bias[^cell2]" : "") +
                " |";
  }
  const std::string markdown = "# Intro\n\nThe tables follow.\n\n# Forty columns\n\n" + head + "\n" + rule + "\n" +
                               row + "\n\n[Forty columns][forty]\n\n[^head]: Note of the head.\n\n"
                               "[^cell]: Note of the cell.\n\n# Twenty columns\n\n" + twenty +
                               "\n\n[Twenty columns][twenty]\n\n[^head2]: Note of the second head.\n\n"
                               "[^cell2]: Note of the second cell.\n\n# Conclusion\n\nAs [forty](#forty) and "
                               "[twenty](#twenty) show.\n";
  for (const auto &run : {std::make_pair("forty-latex", FORMAT_LATEX), std::make_pair("forty-memoir", FORMAT_MEMOIR)}) {
    SCOPED_TRACE(run.first);
    compile(run.first, markdown.c_str(), run.second, app_set);
    if (HasFailure()) return;
    const std::string text = collapsed(pdf_text(run.first));
    for (int column = 0; column < 40; ++column)
      EXPECT_NE(text.find(std::to_string(1000 + column)), std::string::npos) << column << ":\n" << text;
    for (int cell = 5000; cell < 5240; ++cell)
      EXPECT_NE(text.find(std::to_string(cell)), std::string::npos) << cell << ":\n" << text;
    // The marks, numbered as the notes are in the order they are printed
    // (the forty columns' head is set too small for its mark to be read
    // beside its word).
    EXPECT_NE(text.find("gain"), std::string::npos) << text;
    for (const char *mark : {"drift2", "span3", "bias4"})
      EXPECT_NE(text.find(mark), std::string::npos) << mark << " is not on the page:\n" << text;
    for (const char *note : {"Note of the head.", "Note of the cell.", "Note of the second head.",
                             "Note of the second cell."}) {
      const size_t at = text.find(note);
      EXPECT_NE(at, std::string::npos) << note << " is not on the page:\n" << text;
      if (at != std::string::npos) {
        EXPECT_EQ(text.find(note, at + 1), std::string::npos) << note << " twice";
      }
    }
    // Each table's label is defined, for the second run's references.
    const std::string aux = read(dir + "/" + run.first + ".aux");
    for (const char *label : {"\\newlabel{forty}", "\\newlabel{twenty}"})
      EXPECT_NE(aux.find(label), std::string::npos) << label << " is not in the references:\n" << aux;
  }
}

// What the text holds around a table turned onto the pages after the
// current one, in a chapter of its own: pictures before it (figures that
// wait for later pages), and after it a paragraph and what follows that.
// A swept case is tried with the paragraph one line longer each time,
// so that the page ends at every place of what follows it.
struct turned_table_case {
  const char *what;
  int pictures_before;
  std::string after;
  bool swept;
};

// A table too wide for the page in 7-point type, its head and row of twenty
// cells named by the chapter ("t3h10", "t3r0k10"), a note in a cell of
// every other one.
std::string turned_table(int chapter, bool note) {
  const std::string tag = "t" + std::to_string(chapter);
  std::string head = "|", rule = "|", row = "|";
  for (int column = 10; column < 30; ++column) {
    head += " " + tag + "h" + std::to_string(column) + " |";
    rule += "---|";
    row += " " + tag + "r0k" + std::to_string(column) + (note && column == 12 ? "[^" + tag + "]" : "") + " |";
  }
  return head + "\n" + rule + "\n" + row + "\n\n" +
         (note ? "[^" + tag + "]: Note of trial " + std::to_string(chapter) + ".\n\n" : "");
}

// Wherever the page it waits for ends, a turned table's every cell reaches
// the paper on a turned page, within its own chapter, and every picture,
// note and line of code with it: behind pictures waiting for later pages,
// right after its chapter's heading, where a picture is being placed (its
// setting there lost the picture with an error), where a table that must
// start on the next page starts (its rows went into that table's), and
// where code runs over the page's end (it was lost without a word). A
// later table waits behind it, so that the tables keep the text's order
// (one on the same page was printed first).
TEST_F(LatexCompile, TurnedTableReachesThePageWhereverThePageEnds) {
  ASSERT_EQ(std::system("pdfinfo -v > /dev/null 2>&1"), 0) << "pdfinfo is missing: run scripts/setup.sh";
  write("tall.png", red_png(90, 120));
  write("wide.png", red_png(120, 30));
  std::string next_page_table = "| Name | Value |\n|---|---|\n";
  for (int row = 0; row < 8; ++row) next_page_table += "| Name " + std::to_string(row) + " | 1,000 |\n";
  std::string code = "```\n";
  for (int line = 0; line < 50; ++line) code += "total = total + " + std::to_string(line) + "\n";
  const char *const later_table = "before a table of three columns";
  const turned_table_case cases[] = {
      {"behind three pictures", 3, "", false},
      {"right after its chapter's heading", 0, "", false},
      {"behind twelve pictures", 12, "", false},
      {"before a picture", 0, "![Wide picture](wide.png)\n\n", true},
      {"before a table that starts on the next page", 0, next_page_table + "\n", true},
      {"before code", 0, code + "```\n\n", true},
      {later_table, 0, "| Later | table | here |\n|---|---|---|\n| lateone | two | three |\n\n", false},
  };
  // A swept paragraph's lengths in lines: as many as a chapter's first
  // page holds, and more, in LaTeX and Memoir.
  constexpr int shortest = 15, longest = 45;
  std::string markdown;
  std::vector<const char *> chapters = {nullptr};  // each chapter's case, from 1
  int tall_pictures = 0;
  for (const turned_table_case &c : cases)
    for (int lines = c.swept ? shortest : 3; lines <= (c.swept ? longest : 3); ++lines) {
      const int chapter = static_cast<int>(chapters.size());
      chapters.push_back(c.what);
      markdown += "## Trial " + std::to_string(chapter) + "\n\n";
      for (int picture = 0; picture < c.pictures_before; ++picture, ++tall_pictures)
        markdown += "![Tall picture](tall.png)\n\n";
      markdown += turned_table(chapter, chapter % 2 == 0);
      for (int line = 0; line < lines; ++line)
        markdown += "alpha beta gamma delta epsilon zeta theta iota kappa lambda mu ";
      markdown += "\n\n" + c.after + "End of trial " + std::to_string(chapter) + ".\n\n";
    }
  for (const auto &run :
       {std::make_pair("turned-latex", FORMAT_LATEX), std::make_pair("turned-memoir", FORMAT_MEMOIR)}) {
    SCOPED_TRACE(run.first);
    compile_finished(run.first, markdown.c_str(), run.second);
    if (HasFailure()) return;
    const std::string text = collapsed(pdf_text(run.first));
    EXPECT_EQ(text.find("??"), std::string::npos) << "a reference is missing:\n" << text;
    std::map<std::string, int> page_of;
    for (const placed_word &word : pdf_words(run.first)) page_of.emplace(word.text, word.page);
    const std::set<int> turned = turned_pages(run.first);
    for (size_t chapter = 1; chapter < chapters.size(); ++chapter) {
      SCOPED_TRACE(std::string("trial ") + std::to_string(chapter) + ", " + chapters[chapter]);
      const std::string tag = "t" + std::to_string(chapter);
      const size_t begins = text.find("Trial " + std::to_string(chapter) + " ");
      const size_t ends = text.find("Trial " + std::to_string(chapter + 1) + " ");
      ASSERT_NE(begins, std::string::npos) << "the chapter's heading is not on the page";
      for (int column = 10; column < 30; ++column)
        for (const std::string &cell :
             {tag + "h" + std::to_string(column), tag + "r0k" + std::to_string(column)}) {
          const size_t at = text.find(cell);
          EXPECT_NE(at, std::string::npos) << cell << " is not on the page";
          if (at != std::string::npos) {
            EXPECT_TRUE(at > begins && at < ends) << cell << " is not in its chapter";
          }
        }
      const auto first_cell = page_of.find(tag + "h10");
      EXPECT_TRUE(first_cell != page_of.end() && turned.count(first_cell->second))
          << "the table is not turned";
      if (strcmp(chapters[chapter], later_table) == 0) {
        const size_t later = text.find("lateone", begins);
        EXPECT_NE(later, std::string::npos) << "the later table is not on the page";
        EXPECT_LT(text.find(tag + "r0k29"), later) << "the later table is printed before the turned one";
      }
      const std::string end = "End of trial " + std::to_string(chapter) + ".";
      EXPECT_NE(text.find(end), std::string::npos) << end << " is not on the page";
      const std::string note = "Note of trial " + std::to_string(chapter) + ".";
      if (chapter % 2 == 0) {
        EXPECT_NE(text.find(note), std::string::npos) << note << " is not on the page";
      }
    }
    const auto count = [&](const std::string &shown) {
      int found = 0;
      for (size_t at = text.find(shown); at != std::string::npos; at = text.find(shown, at + 1)) ++found;
      return found;
    };
    EXPECT_EQ(count("Tall picture"), tall_pictures) << text;
    EXPECT_EQ(count("Wide picture"), longest - shortest + 1) << text;
    EXPECT_EQ(count("total = total + 49"), longest - shortest + 1) << text;
  }
}

// Notes in a table's head, rows and links, and a glossary entry and an
// acronym defined in a cell: each note printed once, its mark the number of
// its text, in every format; nothing defined twice.
TEST_F(LatexCompile, NotesInTablesArePrintedOnce) {
  const char markdown[] =
      "### Notes in cells\n\nBefore[^before].\n\n"
      "| Name[^head] | Value |\n|---|---|\n| Alpha[^alpha] | one [site](http://x.org) |\n"
      "| Beta[^beta] | two [?(widget) A small device.] and [>(BTO) Build to order] |\n"
      "| Gamma[^alpha] | three |\n\n"
      "After[^after] with [>BTO] and [?widget].\n\n"
      "[^before]: Note before.\n\n[^head]: Note head.\n\n[^alpha]: Note alpha.\n\n[^beta]: Note beta.\n\n"
      "[^after]: Note after.\n";
  for (const auto &run : every_format) {
    SCOPED_TRACE(run.name);
    const std::string name = std::string("table-notes-") + run.name;
    compile_finished(name, markdown, run.format);
    if (HasFailure()) return;
    const std::string text = layout_text(name);
    // Each mark in the cell, and its number before its text, once.
    const struct {
      const char *mark, *note;
    } notes[] = {{"Before1", "1 Note before."}, {"Name2", "2 Note head."},  {"Alpha3", "3 Note alpha."},
                 {"site4", "4 http://x.org"},   {"Beta5", "5 Note beta."}, {"After6", "6 Note after."}};
    for (const auto &note : notes) {
      EXPECT_NE(text.find(note.mark), std::string::npos) << note.mark << " is not on the page:\n" << text;
      const size_t at = text.find(note.note);
      EXPECT_NE(at, std::string::npos) << note.note << " is not on the page:\n" << text;
      if (at != std::string::npos) {
        EXPECT_EQ(text.find(note.note + 2, at + 3), std::string::npos) << note.note << " twice:\n" << text;
      }
    }
    EXPECT_NE(text.find("Gamma3"), std::string::npos) << "a note cited again has no mark:\n" << text;
  }
}

// Abbreviations are listed after the glossary, as its entries are, so that
// every reference to one reaches its name there.
TEST_F(LatexCompile, AbbreviationsAreListed) {
  const char markdown[] =
      "### Terms\n\nWe [>BTO] and ship [>(JIT) just in time], as the [?widget] says, and [>BTO] again.\n\n"
      "[>BTO]: Build to order\n\n[>CSS]: Cascading Style Sheets\n\n[?widget]: A small device.\n";
  for (const auto &run : every_format) {
    SCOPED_TRACE(run.name);
    const std::string name = std::string("acronyms-") + run.name;
    compile_finished(name, markdown, run.format);
    if (HasFailure()) return;
    const std::string text = collapsed(pdf_text(name));
    const size_t list = text.find("Acronyms");
    ASSERT_NE(list, std::string::npos) << "no list of acronyms:\n" << text;
    EXPECT_LT(text.find("widget A small device."), list) << "the glossary does not come first:\n" << text;
    for (const char *entry : {"BTO Build to order", "CSS Cascading Style Sheets", "JIT just in time"})
      EXPECT_NE(text.find(entry, list), std::string::npos) << entry << " is not listed:\n" << text;
  }
}

// A glossary's entries reach the page after the text, each with its
// definition; Vietnamese letters are letters, and so are ligatures written
// as one character; the scripts pdflatex cannot set (Chinese, Hebrew,
// emoji) stay boxes.
TEST_F(LatexCompile, GlossaryAndLettersReachThePage) {
  ASSERT_EQ(std::system("pdftotext -v > /dev/null 2>&1"), 0) << "pdftotext is missing: run scripts/setup.sh";
  const char markdown[] =
      "### Terms\n\nA [?widget] sits on a table.\n\n"
      "[?widget]: A small device that holds things.\n\n"
      "[?gadget]: A tool nobody cited yet.\n\n"
      "### Letters\n\nTi\u1EBFng Vi\u1EC7t c\u00F3 d\u1EA5u: \u01A1 \u01B0 \u1EEF \u0111. The \uFB01sh \uFB02ies "
      "o\uFB00.\n\n\u4E2D\u6587 \u05D0 \U0001F600\n";
  for (const auto &run : every_format) {
    SCOPED_TRACE(run.name);
    const std::string name = std::string("glossary-") + run.name;
    compile(name, markdown, run.format, app_set);
    if (HasFailure()) return;
    EXPECT_EQ(log(name).find("Missing character"), std::string::npos) << "a font lacks a character";
    const std::string text = collapsed(pdf_text(name));
    const size_t glossary = text.find("Glossary");
    ASSERT_NE(glossary, std::string::npos) << "no glossary:\n" << text;
    for (const char *entry : {"gadget A tool nobody cited yet.", "widget A small device that holds things."})
      EXPECT_NE(text.find(entry, glossary), std::string::npos) << entry << " is not in the glossary:\n" << text;
    for (const char *letters :
         {"Ti\u1EBFng Vi\u1EC7t c\u00F3 d\u1EA5u: \u01A1 \u01B0 \u1EEF", "The fish flies off.", "U+4E2D", "U+05D0",
          "U+1F600"})
      EXPECT_NE(text.find(letters), std::string::npos) << letters << " is not on the page:\n" << text;
  }
}

// A lab chapter as a chemist writes it, in every format: formulas with tags,
// split, aligned, gathered and multlined lines, plain TeX's matrices and
// cases and bold symbols; pictures whose names hold spaces, "#", "%", "_",
// "~" and "&", written escaped as the Markdown asks, one whose name begins
// with "~", and a small one in a line of text that asks for no size;
// citation keys and labels with "_", and a textual citation; an
// abbreviation; a table whose cells break their lines and hold sized
// pictures; a shell command in code; and formulas TeX cannot read (an
// environment left open, a brace, a \left, matrices nested past TeX's
// groups), in the text, a table's cell and a header. Each compiles twice
// without an error or an overfull line, every picture is shown from its
// file, the tags, the broken lines, the command (its quotes upright), the
// formulas TeX cannot read (as typed) and the text after them reach the
// page, the textual citation names its entry's number, and the cells'
// pictures keep the size they ask for, never wider than the page's text.
const char lab_chapter[] = R"md(Title: Kinetics
Author: A. Chemist

## Lab 4: Kinetics

### Rate law [rate_law]

The rate follows the Arrhenius law, see [the rate law](#rate_law) and [#und_ef]:

$$ k = A e^{-E_a/RT} \tag{4.2} $$

$$\begin{split} \ln k &= \ln A - \frac{E_a}{RT} \\ &= 3.2 - 0.8 \end{split}$$

### Lines

$$\begin{aligned} x &= 1 \\ y &= 2 \end{aligned} \tag{4.3}$$

$$\begin{gathered} a + b \\ c \end{gathered}$$ and $$\begin{multlined} a + b + c \\ + d \end{multlined}$$

[#und_ef]: Und_ef, *Rates*, 2000.

### Old forms

$$M = \pmatrix{a & b \cr c & \matrix{1 \cr 2}}$$

$$ f(x) = \cases{ 1 & if $x > 0$ \cr 0 & otherwise } $$

The [>NMR] spectrum.

[>NMR]: Nuclear Magnetic Resonance

### The setup

![The setup](my%20file.png)

### The rate

![Rate two](rate%232.png)

A yield of ![Yield](50%25%20yield_a~b%26c.png width=40) here.

### Steps

| Step | Picture |
|---|---|
| - rinse the flask<br>- dry at 105 C | ![Flask](flask%20photo.png width=120) |
| - weigh<br/>- record<BR />- repeat | ![Wide](wide%20photo.png width=2000) |

```sh
sed 's/a/b/' data.txt
```

### Bold

The field $\bm{E} = -\bm{\nabla} \phi$ follows, as [#und_ef;] shows.

The apparatus: ![Apparatus](small.png) sits on the bench beside the flask, with a line that runs on past it.

The trap ![Tilde](~t.png) is named with a tilde.

### Broken formulas

Broken: $$\begin{split} a &= b \\ &= d$$ and $\frac{1}{2$ stay as typed.

| Step | Formula |
|---|---|
| mix | $\left( x$ |

### Header $\frac{a$ too

The yield was high after the broken formulas.
)md";

// Matrices nested deeper than TeX's groups allow.
const std::string deep_matrices =
    "### Deep\n\nDeep: $$" + [] {
      std::string nested = "x";
      for (int level = 0; level < 60; ++level) nested = "\\pmatrix{" + nested + "}";
      return nested;
    }() + "$$ ends.\n";

// Each picture of the lab chapter: its file, its size in pixels.
const struct {
  const char *file;
  uint32_t width, height;
} lab_pictures[] = {
    {"my file.png", 300, 150},    {"rate#2.png", 310, 150},    {"50% yield_a~b&c.png", 320, 150},
    {"flask photo.png", 120, 60}, {"wide photo.png", 200, 20},  {"small.png", 60, 30},
    {"~t.png", 70, 30},
};

TEST_F(LatexCompile, LabChapterReachesThePage) {
  ASSERT_EQ(std::system("pdfimages -v > /dev/null 2>&1"), 0) << "pdfimages is missing: run scripts/setup.sh";
  for (const auto &picture : lab_pictures) write(picture.file, red_png(picture.width, picture.height));
  for (const auto &run : every_format) {
    SCOPED_TRACE(run.name);
    const std::string name = std::string("lab-") + run.name;
    compile_finished(name, (lab_chapter + deep_matrices).c_str(), run.format);
    if (HasFailure()) return;
    const std::string log_text = log(name);
    for (const auto &picture : lab_pictures)
      EXPECT_NE(log_text.find(std::string("<use ") + (picture.file[0] == '~' ? "./" : "") + picture.file + ">"),
                std::string::npos)
          << picture.file << " is not shown:\n"
          << log_text;

    std::string text = collapsed(pdf_text(name));
    // The deep formula's slide runs on to another, titled as continued.
    for (size_t at; (at = text.find("Deep (cont.) ")) != std::string::npos;)
      text.erase(at, strlen("Deep (cont.) "));
    for (const char *shown :
         {"(4.2)", "(4.3)", "otherwise", "sed 's/a/b/' data.txt", "Nuclear Magnetic Resonance", "as [1] shows",
          "The yield was high after the broken formulas."})
      EXPECT_NE(text.find(shown), std::string::npos) << shown << " is not on the page:\n" << text;
    EXPECT_EQ(text.find("author?"), std::string::npos) << text;
    // A formula's source may break its line after a brace.
    const auto squeezed = [](std::string words) {
      words.erase(std::remove(words.begin(), words.end(), ' '), words.end());
      return words;
    };
    for (const char *typed : {"$$\\begin{split} a &= b \\\\ &= d$$ and $\\frac{1}{2$ stay", "$\\left( x$",
                              "Header $\\frac{a$ too", "Deep: $$\\pmatrix{\\pmatrix{\\pmatrix{", "}}$$ ends."})
      EXPECT_NE(squeezed(text).find(squeezed(typed)), std::string::npos) << typed << " is not on the page:\n" << text;
    // Each of a cell's lines stands under the one before.
    const std::vector<placed_word> words = pdf_words(name);
    const auto find_word = [&](const char *word) -> const placed_word * {
      for (const placed_word &placed : words)
        if (placed.text == word) return &placed;
      return nullptr;
    };
    for (const auto &lines : {std::vector<const char *>{"rinse", "dry"}, {"weigh", "record", "repeat"}})
      for (size_t line = 1; line < lines.size(); ++line) {
        const placed_word *above = find_word(lines[line - 1]), *below = find_word(lines[line]);
        ASSERT_TRUE(above && below) << lines[line] << " is not on the page:\n" << text;
        EXPECT_GT(below->y_min, above->y_max - 1) << lines[line] << " is not on a line of its own";
      }

    // The pictures in the cells: the flask as wide as it asks (120 points,
    // its 120 pixels at 72.27 an inch) where the page has room, the wide
    // one no wider than the text.
    const std::string command = "cd '" + dir + "' && pdfimages -list " + name + ".pdf > " + name + ".images";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::istringstream images(read(dir + "/" + name + ".images"));
    int flask_ppi = 0, wide_ppi = 0;
    for (std::string line; std::getline(images, line);) {
      int page = 0, number = 0, width = 0, height = 0, x_ppi = 0;
      char type[16], color[16], encoding[16], interpolate[16];
      int components = 0, bits = 0, object = 0, generation = 0;
      if (sscanf(line.c_str(), "%d %d %15s %d %d %15s %d %d %15s %15s %d %d %d", &page, &number, type, &width,
                 &height, color, &components, &bits, encoding, interpolate, &object, &generation,
                 &x_ppi) != 13)
        continue;
      if (width == 120) flask_ppi = x_ppi;
      if (width == 200) wide_ppi = x_ppi;
    }
    ASSERT_GT(flask_ppi, 0) << "the flask is not on the page";
    ASSERT_GT(wide_ppi, 0) << "the wide picture is not on the page";
    if (run.format != FORMAT_BEAMER) {
      EXPECT_EQ(flask_ppi, 72) << "the flask is not 120 points wide";
    }
    const double text_width = run.format == FORMAT_BEAMER ? 364 : 470;  // points
    EXPECT_LE(200.0 / wide_ppi * 72, text_width) << "the wide picture runs past the text";
  }
}

// Formulas that name every command and environment the preview's MathJax
// knows, each with arguments of the kinds it takes and with plain "{x}"
// ones, inline and displayed (a text command inside \text{...}), in the
// three document classes. Whatever the preamble does not define, or
// defines with other arguments, the writer shows as typed: the document
// builds without an error, and the rest of it is typeset.
std::vector<std::string> mathjax_formulas() {
  mathjax_names names;
  std::string error;
  EXPECT_TRUE(read_mathjax_names(mathjax_bundle_path(), &names, &error)) << error;
  // Each once: a command without arguments is the same either way, and
  // several tables hold some names.
  std::vector<std::string> formulas;
  std::set<std::string> seen;
  const auto add = [&](const std::string &formula) {
    if (seen.insert(formula).second) formulas.push_back(formula);
  };
  for (const mathjax_command &command : names.commands)
    for (const bool typed : {true, false}) {
      const std::string use = mathjax_use(command, typed);
      add(command.text_mode ? "\\text{" + use + "}" : use);
    }
  for (const mathjax_command &environment : names.environments)
    for (const bool typed : {true, false}) add(mathjax_environment_use(environment, typed));
  return formulas;
}

// A formula put together by chance from MathJax's commands and
// environments, characters, scripts, groups, fractions, delimiters, cells
// and rows, tags and labels, to a depth.
class random_formulas {
 public:
  random_formulas() {
    mathjax_names names;
    std::string error;
    EXPECT_TRUE(read_mathjax_names(mathjax_bundle_path(), &names, &error)) << error;
    for (const mathjax_command &command : names.commands)
      for (const bool typed : {true, false}) {
        const std::string use = mathjax_use(command, typed);
        uses_.push_back(command.text_mode ? "\\text{" + use + "}" : use);
      }
    environments_ = names.environments;
  }

  std::string formula(int depth = 0) {
    std::string text;
    const int pieces = 1 + static_cast<int>(random_() % 3);
    for (int i = 0; i < pieces; ++i) text += piece(depth);
    return text;
  }

 private:
  std::string piece(int depth) {
    static const char *const characters[] = {"x", "1", "+", "-", "=", "<", ">", "(", ")", "[",   "]",  ",",
                                             ";", ".", "!", "?", "'", "/", "*", "|", " ", "\\{", "\\}"};
    static const char *const loose[] = {"\\over ",    "\\limits", "\\tag{1}",  "\\label{a}", "\\\\", "&",
                                        "\\nonumber", "\\hline",  "\\choose ", "\\sum",      "\\int"};
    const unsigned kind = random_() % (depth >= 2 ? 3 : 10);
    switch (kind) {
      case 0: return uses_[random_() % uses_.size()];
      case 1: return characters[random_() % (sizeof characters / sizeof *characters)];
      case 2: return loose[random_() % (sizeof loose / sizeof *loose)];
      case 3:
        return (random_() % 2 ? "^" : "_") +
               std::string(random_() % 2 ? "x" : "{" + formula(depth + 1) + "}");
      case 4: return "{" + formula(depth + 1) + "}";
      case 5:
        return "\\left(" + formula(depth + 1) + (random_() % 3 ? "" : "\\middle|" + formula(depth + 1)) +
               "\\right)";
      case 6: return "\\frac{" + formula(depth + 1) + "}{" + formula(depth + 1) + "}";
      case 7: return "\\text{" + formula(depth + 1) + "}";
      default: {
        const mathjax_command &environment = environments_[random_() % environments_.size()];
        std::string use = mathjax_environment_use(environment, random_() % 4 != 0);
        std::string body;
        const int rows = 1 + static_cast<int>(random_() % 2), cells = 1 + static_cast<int>(random_() % 3);
        for (int row = 0; row < rows; ++row)
          for (int cell = 0; cell < cells; ++cell)
            body += (cell ? " & " : row ? " \\\\ " : "") + formula(depth + 1);
        const size_t x = use.rfind("x\\end");
        return use.replace(x, 1, body);
      }
    }
  }

  std::mt19937 random_{getenv("RANDOM_SEED") ? static_cast<unsigned>(atoi(getenv("RANDOM_SEED")))
                                             : 20240601u};
  std::vector<std::string> uses_;
  std::vector<mathjax_command> environments_;
};

// Pictures, code and tables that test what TeX takes: pictures of any size
// (none, next to none, beyond any page, in shares and lengths), of natural
// sizes far from square, missing or of kinds pdflatex cannot read; code
// lines of a few bytes to many thousands, with tabs and characters beyond
// ASCII; cells of hundreds of words, of one word of thousands of bytes,
// spanning columns.
class random_document_parts {
 public:
  std::string picture() {
    static const char *const files[] = {"tiny.png",
                                        "wide.png",
                                        "tall.png",
                                        "nothere.png",
                                        "nothere.jpg",
                                        "missing.svg",
                                        "tiny",
                                        "pictures/nothere.png",
                                        "http://example.com/p.png"};
    std::string text = "![picture " + std::to_string(count_++) + "](" + files[random_() % std::size(files)];
    if (random_() % 4) text += " width=" + size();
    if (random_() % 3 == 0) text += " height=" + size();
    return text + ")";
  }

  std::string code() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    static const char *const extras[] = {"\t", "\xC3\xA9", "\xE2\x88\x91", "\xF0\x9F\x98\x80", " ",
                                         "%",  "\\"};
    std::string line;
    const size_t length = random_() % 2 ? random_() % 200 : random_() % 9000;
    while (line.size() < length)
      line +=
          random_() % 16 ? std::string(1, alphabet[random_() % 64]) : extras[random_() % std::size(extras)];
    static const char *const fences[] = {"```\n", "```c\n", "~~~ base64\n"};
    const int kind = static_cast<int>(random_() % 4);
    if (kind == 3) return "    " + line + "\n";
    const std::string fence = fences[kind];
    return fence + "start\n" + line + "\n" + fence.substr(0, 3) + "\n";
  }

  std::string table() {
    std::string words;
    const int count = static_cast<int>(random_() % 900);
    for (int i = 0; i < count; ++i) words += " w" + std::to_string(i);
    const std::string long_word(random_() % 5000, 'q');
    const std::string cells[] = {words, long_word, "`" + std::string(random_() % 4000, 'c') + "`", picture(),
                                 "x"};
    std::string table = "| a | b | c |\n|---|:--|--:|\n";
    for (int row = 0; row < 3; ++row) {
      table += "|";
      for (int cell = 0; cell < 3; ++cell) {
        table += " " + cells[random_() % std::size(cells)];
        table += random_() % 5 == 0 && cell < 2 ? " ||" : " |";
        if (table.back() == '|' && table[table.size() - 2] == '|') ++cell;
      }
      table += "\n";
    }
    return table;
  }

  std::string long_word() { return std::string(random_() % 6000, 'w'); }

 private:
  std::string size() {
    static const char *const sizes[] = {
        "0",   "\"0\"", "0%",  "0px", "0.0001px", "99999999px",           "0.001%", "250%",   "99999em",
        "3em", "2cm",   "1in", "50%", "\"1e9\"",  "12345678901234567890", "0.5ex",  "16384pt"};
    if (random_() % 3 == 0) return std::to_string(random_() % 100000) + (random_() % 2 ? "px" : "");
    return sizes[random_() % std::size(sizes)];
  }

  std::mt19937 random_{getenv("RANDOM_SEED") ? static_cast<unsigned>(atoi(getenv("RANDOM_SEED")))
                                             : 20240601u};
  int count_ = 0;
};

// Formulas put together by chance, in a line, apart, in a table's cell, a
// heading and a note, and the pictures, code and tables of
// random_document_parts: each document builds without an error, twice, in
// every format, exported knowing the document's files.
TEST_F(LatexCompile, RandomDocumentsBuild) {
  write("wide.png", red_png(900, 1));
  write("tall.png", red_png(1, 900));
  write("missing.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>");
  random_formulas formulas;
  random_document_parts parts;
  std::string markdown;
  for (int i = 0; i < 400; ++i) {
    if (i % 8 == 3) markdown += parts.picture() + "\n\nA picture " + parts.picture() + " in a line.\n\n";
    if (i % 16 == 11) markdown += parts.code() + "\n- item\n\n" + parts.code() + "\n";
    if (i % 20 == 13) markdown += parts.table() + "\nA word " + parts.long_word() + " in a paragraph.\n\n";
    if (i % 20 == 0) markdown += "### Formulas $" + formulas.formula() + "$ " + std::to_string(i) + "\n\n";
    markdown += "In a line $" + formulas.formula() + "$ and apart:\n\n$$" + formulas.formula() + "$$\n\n";
    if (i % 10 == 5)
      markdown += "- item $" + formulas.formula() + "$\n- $$" + formulas.formula() + "$$\n\n> quote $" +
                  formulas.formula() + "$\n>\n> $$" + formulas.formula() + "$$\n\n![caption $" +
                  formulas.formula() + "$](tiny.png)\n\nTerm $" + formulas.formula() + "$\n: definition $$" +
                  formulas.formula() + "$$\n\n";
    if (i % 10 == 0)
      markdown += "| a | b |\n|---|---|\n| $" + formulas.formula() + "$ | $$" + formulas.formula() +
                  "$$ |\n\nA note.[^n" + std::to_string(i) + "]\n\n[^n" + std::to_string(i) + "]: $$" +
                  formulas.formula() + "$$\n\n";
  }
  markdown += "### End\n\nThe formulas end here.\n\n{{TOC}}\n";
  for (const auto &run : every_format) {
    SCOPED_TRACE(run.name);
    const std::string name = std::string("random-document-") + run.name;
    EXPECT_EQ(compile_errors(name, markdown, run.format, true), "");
    // The second run reads the headings back from the contents.
    EXPECT_EQ(compile_errors(name, markdown, run.format, true), "");
    const std::string text = collapsed(pdf_text(name));
    EXPECT_NE(text.find("The formulas end here."), std::string::npos);
    // A slide shows what fits on it, and these hold more.
    if (run.format != FORMAT_BEAMER)
      EXPECT_NE(text.find("Picture not shown: nothere.png"), std::string::npos);
  }
}

TEST_F(LatexCompile, EveryMathJaxCommandBuilds) {
  const std::vector<std::string> formulas = mathjax_formulas();
  ASSERT_GT(formulas.size(), 1500u) << "the bundle's tables were not read";
  for (const auto &run : every_format) {
    SCOPED_TRACE(run.name);
    // Slides show what stands in frames: a frame for every few formulas.
    std::string markdown;
    for (size_t i = 0; i < formulas.size(); ++i) {
      if (i % 24 == 0) markdown += "### Formulas " + std::to_string(i) + "\n\n";
      // Slides set no heading below a frame's title.
      if (run.format != FORMAT_BEAMER) markdown += "#### Heading $" + formulas[i] + "$\n\n";
      markdown += "In a line $" + formulas[i] + "$ and apart:\n\n$$" + formulas[i] + "$$\n\n";
    }
    markdown += "### End\n\nThe formulas end here.\n\n{{TOC}}\n";
    const std::string name = std::string("mathjax-") + run.name;
    EXPECT_EQ(compile_errors(name, markdown, run.format), "");
    // The second run reads the headings back from the contents.
    if (run.format == FORMAT_LATEX) {
      EXPECT_EQ(compile_errors(name, markdown, run.format), "");
    }
    EXPECT_NE(collapsed(pdf_text(name)).find("The formulas end here."), std::string::npos);
  }
}

// Lines longer than TeX reads whole: a paragraph of 390 kB typed without a
// line end, a formula of 1 MB (which TeX could not hold: it is shown as
// typed, in paragraphs), the typed source of 10,000 nested braces, and a
// code line of 250 kB. Each document builds, its text on the page.
TEST_F(LatexCompile, LongLinesBuild) {
  std::string paragraph = "Start of the paragraph.";
  for (int i = 0; paragraph.size() < 390000; ++i) paragraph += " word" + std::to_string(i % 97) + " 50% a_b";
  std::string formula = "$$";
  for (int i = 0; formula.size() < 1000000; ++i) formula += (i ? "+x_{" : "x_{") + std::to_string(i) + "}";
  const std::string cases[] = {
      paragraph + " End of the paragraph.",
      "Before the formula.\n\n" + formula + "$$\n\nAfter the formula.",
      "Deep $" + std::string(10000, '{') + "x" + std::string(10000, '}') + "$ end of the deep formula.",
      "Code:\n\n```\nstart " + std::string(250000, 'a') + " end\n```\n\nAfter the code.",
  };
  const char *const shown[][2] = {{"Start of the paragraph.", "End of the paragraph."},
                                  {"Before the formula.", "After the formula."},
                                  {"Deep", "end of the deep formula."},
                                  {"start", "After the code."}};
  for (size_t i = 0; i < sizeof cases / sizeof *cases; ++i) {
    const std::string name = "long-line-" + std::to_string(i);
    compile(name, (cases[i] + "\n").c_str(), FORMAT_LATEX, app_set);
    if (HasFailure()) return;
    const std::string text = pdf_text(name);
    for (const char *words : shown[i])
      EXPECT_NE(text.find(words), std::string::npos) << words << " is not on the page";
  }
}

// A formula written as typed stands apart from the paragraphs around it,
// as its display would: they stay two paragraphs.
TEST_F(LatexCompile, FormulaShownAsTypedKeepsParagraphsApart) {
  compile("apart", "First words before.\n$$\\frac{1}{2$$\nLast words after.\n\nText $\\foo(x)$ in a line.\n",
          FORMAT_LATEX, app_set);
  if (HasFailure()) return;
  const std::vector<placed_word> words = pdf_words("apart");
  const auto line_of = [&](const char *word) {
    for (const placed_word &placed : words)
      if (placed.text == word) return placed.y_min;
    ADD_FAILURE() << word << " is not on the page";
    return -1.0;
  };
  const double before = line_of("before."), formula = line_of("$$\\frac{1}{2$$"), after = line_of("Last");
  EXPECT_GT(formula, before + 5);
  EXPECT_GT(after, formula + 5);
  // In a line, the source stays in its line.
  EXPECT_NEAR(line_of("Text"), line_of("$\\foo(x)$"), 3);
}

// A picture pdflatex cannot read, where no copy of it can be made: the
// document builds and names the picture as not shown.
TEST_F(LatexCompile, PictureThatCannotBeReadIsNamed) {
  write("lattice.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>");
  for (const auto &run : every_format) {
    SCOPED_TRACE(run.name);
    const std::string name = std::string("svg-") + run.name;
    compile(name, "### Lattice\n\n![The lattice](lattice.svg)\n\nA dot ![dot](lattice.svg) in a line.\n",
            run.format, app_set);
    if (HasFailure()) return;
    const std::string text = collapsed(pdf_text(name));
    EXPECT_NE(text.find("Picture not shown: lattice.svg"), std::string::npos) << text;
    EXPECT_NE(text.find("A dot Picture not shown: lattice.svg in a line."), std::string::npos) << text;
  }
}

}  // namespace
