// The Beamer and Memoir variants of the LaTeX writer: Beamer turns headers
// into parts, sections, frames and article-mode blocks, and puts the text
// that stands outside frames into frames of its own; Memoir indents code
// blocks. Everything else is the LaTeX writer's.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "labels.h"
#include "latex_texts.h"
#include "latex_writer.h"
#include "md_engine.h"
#include "reference_lookup.h"
#include "token_types.h"
#include "utf8.h"
#include "writer_shared.h"
#include "writers.h"

namespace {

constexpr int PART_LEVEL = 1;
constexpr int SECTION_LEVEL = 2;
constexpr int FRAME_LEVEL = 3;
constexpr int ARTICLE_BLOCK_LEVEL = 4;
// The frame of text under a part or a section ends at the next header.
constexpr int16_t ANY_HEADER = INT16_MAX;

int effective_level(const token *header, const scratch_pad *pad) {
  return header ? header_level(header->type) + pad->header_level_base - 1 : 0;
}

struct name_range {
  const char *text;
  size_t length;
};

template <size_t N>
bool name_in(const char *const (&names)[N], name_range name) {
  for (const char *known : names)
    if (strlen(known) == name.length && memcmp(known, name.text, name.length) == 0) return true;
  return false;
}

// Whether a frame's text shows step by step: a command that steps, or one
// that takes an overlay followed by one.
bool shows_steps(const char *text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '[' && i + 1 < length && text[i + 1] == '<') return true;
    if (text[i] != '\\') continue;
    size_t end = i + 1;
    while (end < length && ascii_is_letter(static_cast<unsigned char>(text[end]))) ++end;
    const name_range name = {text + i + 1, end - i - 1};
    if (name_in(beamer_stepping_commands, name)) return true;
    size_t after = end;
    if (name.length == 5 && memcmp(name.text, "begin", 5) == 0 && after < length && text[after] == '{') {
      const void *close = memchr(text + after, '}', length - after);
      if (!close) return false;
      after = static_cast<size_t>(static_cast<const char *>(close) - text) + 1;
    } else if (!name_in(beamer_overlay_commands, name)) {
      i = end - 1;
      continue;
    }
    if (after < length && text[after] == '*') ++after;
    while (after < length && (text[after] == ' ' || text[after] == '\n')) ++after;
    if (after < length && text[after] == '<') return true;
    i = end - 1;
  }
  return false;
}

void open_frame(DString *out, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  latex_put(out, beamer_frame_opening);
  pad->beamer_frame_breaks_at = out->length;
  latex_put(out, beamer_frame_breaks_option);
  latex_put(out, "]\n");
  pad->trailing_newlines = 1;
}

void close_frame(DString *out, scratch_pad *pad) {
  constexpr size_t option_length = sizeof beamer_frame_breaks_option - 1;
  const uint64_t at = pad->beamer_frame_breaks_at;
  pad->beamer_frame_breaks_at = 0;
  if (at && at + option_length <= out->length &&
      memcmp(out->buffer + at, beamer_frame_breaks_option, option_length) == 0 &&
      shows_steps(out->buffer + at + option_length, out->length - at - option_length)) {
    memmove(out->buffer + at, out->buffer + at + option_length, out->length - at - option_length + 1);
    out->length -= option_length;
  }
  pad_newlines(out, 1, pad);
  latex_put(out, "\\end{frame}\n\n");
  pad->trailing_newlines = 2;
}

// Closes what the header ends and opens what it begins (with none, closes
// everything). A header that is no part, section or frame, met where no
// frame is open, opens a frame of its own: true when it is that frame's
// title.
bool update_frames(DString *out, const token *header, scratch_pad *pad) {
  const int level = effective_level(header, pad);
  if (pad->beamer_loose_frame_level && (!header || level <= pad->beamer_loose_frame_level)) {
    close_frame(out, pad);
    pad->beamer_loose_frame_level = 0;
  }
  while (pad->open_sections->count) {
    const int open = effective_level(static_cast<const token *>(stack_peek(pad->open_sections)), pad);
    if (open < level) break;
    stack_pop(pad->open_sections);
    if (open == FRAME_LEVEL) {
      close_frame(out, pad);
    } else if (open == ARTICLE_BLOCK_LEVEL) {
      pad_newlines(out, 1, pad);
      latex_put(out, "}\n\n");
      pad->trailing_newlines = 2;
      --pad->latex_argument_depth;
    }
  }
  if (!header || level == PART_LEVEL || level == SECTION_LEVEL) return false;
  // Only frames are left open, at the level above.
  const bool in_frame = pad->open_sections->count || pad->beamer_loose_frame_level;
  if (level == FRAME_LEVEL) {
    open_frame(out, pad);
    stack_push(pad->open_sections, const_cast<token *>(header));
  } else if (level == ARTICLE_BLOCK_LEVEL && pad->open_sections->count) {
    pad_newlines(out, 2, pad);
    latex_put(out, "\\mode<article>{");
    pad->trailing_newlines = 0;
    stack_push(pad->open_sections, const_cast<token *>(header));
    // The block is the argument of \mode: no verbatim text inside.
    ++pad->latex_argument_depth;
  } else if (!in_frame) {
    // Slides show only what stands in frames. Parts, sections and frames
    // (level 3 and above) end this one.
    open_frame(out, pad);
    pad->beamer_loose_frame_level = static_cast<int16_t>(level > FRAME_LEVEL ? level : FRAME_LEVEL);
    return true;
  }
  return false;
}

void beamer_header(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  // Frames open and close with the body's own headers; a header inside a
  // quote or a list cannot end the frame around it.
  const char *command = "\\emph{";
  if (pad->beamer_body_block == t) {
    const int level = effective_level(t, pad);
    if (update_frames(out, t, pad))
      command = "\\frametitle{";
    else if (level >= PART_LEVEL && level <= FRAME_LEVEL)
      command = beamer_header_commands[level - PART_LEVEL];
    pad->beamer_heading_above =
        static_cast<int8_t>(level == PART_LEVEL || level == SECTION_LEVEL ? level : 0);
  }
  latex_export_header_command(out, source, t, pad, command, false);
}

bool is_header(const token *t) {
  return (t->type >= BLOCK_H1 && t->type <= BLOCK_H6) || t->type == BLOCK_SETEXT_1 ||
         t->type == BLOCK_SETEXT_2;
}

bool is_raw_block(const token *t, const char *source) {
  if (t->type != BLOCK_CODE_FENCED) return false;
  char *language = fence_language(t->child, source);
  const bool raw = language && strncmp(language, "{=", 2) == 0;
  free(language);
  return raw;
}

bool holds_frames(const token *t, const char *source) {
  const char *text = source + t->start;
  for (const char *at = text; (at = static_cast<const char *>(memchr(at, '\\', text + t->len - at)));) {
    ++at;
    if (static_cast<size_t>(text + t->len - at) >= 5 && memcmp(at, "frame", 5) == 0) return true;
    if (static_cast<size_t>(text + t->len - at) >= 12 && memcmp(at, "begin{frame}", 12) == 0) return true;
  }
  return false;
}

bool is_blank(const DString *text) {
  for (uint64_t i = 0; i < text->length; ++i)
    if (text->buffer[i] != '\n' && text->buffer[i] != ' ' && text->buffer[i] != '\t') return false;
  return true;
}

// A block of the body where no frame is open: in a frame of its own, which
// takes the title of the part or section right above it. A block that
// writes nothing opens none.
void export_in_a_frame(DString *out, const char *source, token *block, scratch_pad *pad) {
  DString *text = dstring_new(nullptr);
  const int16_t newlines_before = pad->trailing_newlines;
  // Its code is written as in a frame.
  pad->beamer_loose_frame_level = ANY_HEADER;
  beamer_export_token(text, source, block, pad);
  if (is_blank(text)) {
    pad->beamer_loose_frame_level = 0;
    dstring_append_bytes(out, text->buffer, text->length);
  } else {
    const int16_t newlines_after = pad->trailing_newlines;
    pad->trailing_newlines = newlines_before;
    open_frame(out, pad);
    if (pad->beamer_heading_above == PART_LEVEL) latex_put(out, "\\frametitle{\\insertpart}\n");
    if (pad->beamer_heading_above == SECTION_LEVEL) latex_put(out, "\\frametitle{\\insertsection}\n");
    pad->beamer_heading_above = 0;
    uint64_t start = 0;
    while (start < text->length && text->buffer[start] == '\n') ++start;
    dstring_append_bytes(out, text->buffer + start, text->length - start);
    pad->trailing_newlines = newlines_after;
  }
  dstring_free(text, true);
}

// The body's blocks, each noted as such while it is written. Raw LaTeX is
// the writer's own: it opens no frame, and one that holds frames of its own
// ends the frame of text around it.
void export_body(DString *out, const char *source, token *root, scratch_pad *pad) {
  writer_walk_siblings(root->child, pad, [&](token *block) {
    const token *outer = pad->beamer_body_block;
    pad->beamer_body_block = block;
    const bool raw = is_raw_block(block, source);
    if (raw && pad->beamer_loose_frame_level && holds_frames(block, source)) {
      close_frame(out, pad);
      pad->beamer_loose_frame_level = 0;
    }
    if (raw || is_header(block) || pad->open_sections->count || pad->beamer_loose_frame_level)
      beamer_export_token(out, source, block, pad);
    else
      export_in_a_frame(out, source, block, pad);
    pad->beamer_body_block = outer;
  });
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

void beamer_update_frames(DString *out, token *header, scratch_pad *pad) { update_frames(out, header, pad); }

bool beamer_frame_open(const scratch_pad *pad) {
  if (pad->beamer_loose_frame_level) return true;
  for (uint64_t i = 0; i < pad->open_sections->count; ++i)
    if (effective_level(static_cast<const token *>(pad->open_sections->items[i]), pad) == FRAME_LEVEL)
      return true;
  return false;
}

void beamer_export_token(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (!t) return;
  switch (t->type) {
    case DOCUMENT: export_body(out, source, t, pad); break;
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
