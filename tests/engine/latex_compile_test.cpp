// Complete LaTeX, Beamer and Memoir documents compile with pdflatex: one
// sample that uses every construct the writers emit, and one whose text and
// metadata try to break out of their LaTeX context.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "export_test_support.h"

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
\end{verbatim}\input{injected}\begin{verbatim}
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

// A 2 by 2 red PNG image.
const unsigned char tiny_png[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd, 0xd4, 0x9a, 0x73, 0x00,
    0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x44, 0x0c, 0x10,
    0x0a, 0x00, 0x1f, 0xee, 0x03, 0xfd, 0x63, 0x5e, 0xbb, 0x5b, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e,
    0x44, 0xae, 0x42, 0x60, 0x82};

class LatexCompile : public testing::Test {
 protected:
  void SetUp() override {
    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/latex-compile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    write("tiny.png", std::string(reinterpret_cast<const char *>(tiny_png), sizeof tiny_png));
    write("injected.tex", "\\errmessage{text broke out of its context}\n");
    // The name an image reference keeps once the bytes that would leave its
    // argument are dropped.
    write("tinyinputinjected.png", std::string(reinterpret_cast<const char *>(tiny_png), sizeof tiny_png));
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
    const std::string command = "cd '" + dir + "' && pdflatex -halt-on-error -interaction=nonstopmode " + name +
                                ".tex > " + name + ".stdout 2>&1 < /dev/null";
    const int status = std::system(command.c_str());
    const std::string log = read(dir + "/" + name + ".stdout");
    std::string errors;
    for (size_t at = log.find("\n!"); at != std::string::npos && errors.size() < 2000; at = log.find("\n!", at + 1))
      errors += log.substr(at, 400);
    EXPECT_EQ(status, 0) << "pdflatex failed on " << dir << "/" << name << ".tex:" << errors;
    EXPECT_EQ(access((dir + "/" + name + ".pdf").c_str(), R_OK), 0) << "no PDF for " << name;
  }

  std::string dir;
};

constexpr uint64_t app_set = ext::full_page_set;  // complete document, notes, CriticMarkup
constexpr uint64_t smart_set = ext::full_page_set | ext::smart_typography;

TEST_F(LatexCompile, EveryConstructInEveryFormat) {
  ASSERT_EQ(std::system("pdflatex --version > /dev/null 2>&1"), 0) << "pdflatex is missing: run scripts/setup.sh";
  const struct {
    const char *name;
    int16_t format;
    uint64_t extensions;
  } runs[] = {
      {"latex", FORMAT_LATEX, smart_set},   {"beamer", FORMAT_BEAMER, smart_set}, {"memoir", FORMAT_MEMOIR, smart_set},
      {"latex-app", FORMAT_LATEX, app_set}, {"critic-accepted", FORMAT_LATEX, app_set | ext::critic_accept},
  };
  for (const auto &run : runs) compile(run.name, sample, run.format, run.extensions);
}

TEST_F(LatexCompile, TextCannotBreakOut) {
  ASSERT_EQ(std::system("pdflatex --version > /dev/null 2>&1"), 0) << "pdflatex is missing: run scripts/setup.sh";
  compile("hostile-latex", hostile, FORMAT_LATEX, smart_set);
  compile("hostile-beamer", hostile, FORMAT_BEAMER, smart_set);
  compile("hostile-memoir", hostile, FORMAT_MEMOIR, smart_set);
}

// Notes citing themselves and each other: each note's text is typeset once,
// and a mark stands for it everywhere else.
TEST_F(LatexCompile, NotesCitingNotesAreTypesetOnce) {
  ASSERT_EQ(std::system("pdflatex --version > /dev/null 2>&1"), 0) << "pdflatex is missing: run scripts/setup.sh";
  ASSERT_EQ(std::system("pdftotext -v > /dev/null 2>&1"), 0) << "pdftotext is missing: run scripts/setup.sh";
  const char notes[] =
      "### Notes\n\nBody[^a] more[^b] and[^a] again.\n\n"
      "[^a]: Alpha note cites itself[^a] and beta[^b] and gamma[^c].\n\n"
      "[^b]: Beta note cites alpha[^a].\n\n[^c]: Gamma note cites gamma[^c].\n";
  for (const auto &run : {std::make_pair("notes-latex", FORMAT_LATEX), std::make_pair("notes-beamer", FORMAT_BEAMER),
                          std::make_pair("notes-memoir", FORMAT_MEMOIR)}) {
    compile(run.first, notes, run.second, app_set);
    ASSERT_EQ(std::system(("cd '" + dir + "' && pdftotext " + run.first + ".pdf").c_str()), 0);
    const std::string text = read(dir + "/" + run.first + ".txt");
    for (const char *note : {"Alpha note", "Beta note", "Gamma note"}) {
      const size_t first = text.find(note);
      EXPECT_NE(first, std::string::npos) << run.first << " lacks " << note << ":\n" << text;
      EXPECT_EQ(text.find(note, first + 1), std::string::npos) << run.first << " repeats " << note << ":\n" << text;
    }
  }
}

}  // namespace
