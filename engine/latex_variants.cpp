// The Beamer and Memoir variants of the LaTeX writer: Beamer turns headers
// into parts, sections, frames and article-mode blocks; Memoir indents code
// blocks. Everything else is the LaTeX writer's.
#include <cstdlib>
#include <cstring>

#include "labels.h"
#include "latex_texts.h"
#include "latex_writer.h"
#include "md_engine.h"
#include "reference_lookup.h"
#include "token_types.h"
#include "writer_shared.h"
#include "writers.h"

namespace {

constexpr int FRAME_LEVEL = 3;
constexpr int ARTICLE_BLOCK_LEVEL = 4;
// The body's blocks are written two walks deep: the root's chain and its children.
constexpr uint16_t TOP_LEVEL_DEPTH = 2;

int effective_level(const token *header, const scratch_pad *pad) {
  return header ? header_level(header->type) + pad->header_level_base - 1 : 0;
}

void beamer_header(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  // Frames open and close with the document's own headers; a header
  // inside a quote or a list cannot end the frame around it.
  const bool top_level = pad->depth <= TOP_LEVEL_DEPTH;
  if (top_level) beamer_update_frames(out, t, pad);
  const int index = header_level(t->type) + pad->header_level_base - 2;
  constexpr int commands = sizeof beamer_header_commands / sizeof *beamer_header_commands;
  latex_export_header_command(
      out, source, t, pad,
      top_level && index >= 0 && index < commands ? beamer_header_commands[index] : "\\emph{", false);
}

void memoir_code(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  if (t->type == BLOCK_CODE_INDENTED) {
    latex_put(out, "\\begin{adjustwidth}{2.5em}{2.5em}");
    latex_export_code_lines(out, source, t->child, pad, nullptr);
  } else {
    token *fence = t->child;
    char *language = fence_language(fence, source);
    if (language && strncmp(language, "{=", 2) == 0) {
      if (raw_filter_matches_format(language, FORMAT_MEMOIR)) raw_fenced_block_copy(out, source, t, pad);
      free(language);
      return;
    }
    latex_put(out, "\\begin{adjustwidth}{2.5em}{2.5em}\n");
    latex_export_code_lines(out, source, fence ? fence->next : nullptr, pad, language);
    free(language);
  }
  latex_put(out, "\n\\end{adjustwidth}");
  pad->trailing_newlines = 0;
}

}  // namespace

void beamer_update_frames(DString *out, token *header, scratch_pad *pad) {
  const int level = effective_level(header, pad);
  while (pad->open_sections->count) {
    const int open = effective_level(static_cast<const token *>(stack_peek(pad->open_sections)), pad);
    if (open < level) break;
    stack_pop(pad->open_sections);
    if (open == FRAME_LEVEL) {
      pad_newlines(out, 1, pad);
      latex_put(out, "\\end{frame}\n\n");
      pad->trailing_newlines = 2;
    } else if (open == ARTICLE_BLOCK_LEVEL) {
      pad_newlines(out, 1, pad);
      latex_put(out, "}\n\n");
      pad->trailing_newlines = 2;
      --pad->latex_argument_depth;
    }
  }
  if (level == FRAME_LEVEL) {
    pad_newlines(out, 2, pad);
    latex_put(out, "\\begin{frame}[fragile]\n");
    pad->trailing_newlines = 1;
    stack_push(pad->open_sections, header);
  } else if (level == ARTICLE_BLOCK_LEVEL) {
    pad_newlines(out, 2, pad);
    latex_put(out, "\\mode<article>{");
    pad->trailing_newlines = 0;
    stack_push(pad->open_sections, header);
    // The block is the argument of \mode: no verbatim text inside.
    ++pad->latex_argument_depth;
  }
}

void beamer_export_token(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (!t) return;
  switch (t->type) {
    case BLOCK_H1:
    case BLOCK_H2:
    case BLOCK_H3:
    case BLOCK_H4:
    case BLOCK_H5:
    case BLOCK_H6:
    case BLOCK_SETEXT_1:
    case BLOCK_SETEXT_2: beamer_header(out, source, t, pad); break;
    default: latex_export_token(out, source, t, pad); break;
  }
}

void memoir_export_token(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (!t) return;
  switch (t->type) {
    case BLOCK_CODE_FENCED:
    case BLOCK_CODE_INDENTED: memoir_code(out, source, t, pad); break;
    default: latex_export_token(out, source, t, pad); break;
  }
}
