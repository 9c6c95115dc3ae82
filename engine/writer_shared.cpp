#include "writer_shared.h"

#include "html_texts.h"
#include "md_engine.h"
#include "token_types.h"

namespace {

void trim_code_edge(token *t, const char *source, bool leading) {
  if (!t) return;
  if (token_is_space_run(t->type) || t->type == LINE_END) {
    t->type = SKIPPED;
  } else if (t->type == TEXT) {
    if (leading) {
      while (t->len && (source[t->start] == ' ' || source[t->start] == '\t')) ++t->start, --t->len;
    } else {
      while (t->len && (source[t->start + t->len - 1] == ' ' || source[t->start + t->len - 1] == '\t')) --t->len;
    }
  }
}

void hide_markers(token *pair) {
  if (!pair->child) return;
  pair->child->type = SKIPPED;
  if (pair->child->mate) pair->child->mate->type = SKIPPED;
}

bool stands_before_mate(const token *t) { return t->mate && t->start < t->mate->start; }

}  // namespace

void hide_pair_markers(token *pair) { hide_markers(pair); }

const char *typographic_entity(const token *t, const scratch_pad *pad) {
  if (!pad_has_bit(pad, ext::smart_typography)) return nullptr;
  const int style = pad->quotes_language >= 0 && pad->quotes_language <= 6 ? pad->quotes_language : 0;
  const auto quote = [style](int kind) { return quote_entities[style][kind - QUOTE_LEFT_SINGLE]; };
  switch (t->type) {
    case APOSTROPHE: return "&#8217;";
    case EM_DASH: return "&#8212;";
    case EN_DASH: return "&#8211;";
    case ELLIPSIS: return "&#8230;";
    case SINGLE_QUOTE: return t->mate ? quote(stands_before_mate(t) ? QUOTE_LEFT_SINGLE : QUOTE_RIGHT_SINGLE) : nullptr;
    case DOUBLE_QUOTE: return t->mate ? quote(stands_before_mate(t) ? QUOTE_LEFT_DOUBLE : QUOTE_RIGHT_DOUBLE) : nullptr;
    case DOUBLE_APOSTROPHE: return t->mate ? quote(QUOTE_RIGHT_DOUBLE) : nullptr;
    case BACKTICK_RUN: return t->mate && t->mate->type == DOUBLE_APOSTROPHE ? quote(QUOTE_LEFT_DOUBLE) : nullptr;
    default: return nullptr;
  }
}

bool code_span_prepare(token *span, const char *source) {
  token *open = span->child;
  token *close = open ? open->mate : nullptr;
  if (!open || !close) return false;
  if (open->next != close) {
    trim_code_edge(open->next, source, true);
    trim_code_edge(close->prev, source, false);
  }
  open->type = SKIPPED;
  close->type = SKIPPED;
  return true;
}

bool image_stands_alone(const token *image, int16_t skip) {
  if (image->prev) return false;
  const token *after = image->next;
  for (int16_t i = 0; i < skip && after; ++i) after = after->next;
  if (!after) return true;
  if (after->type != LINE_END) return false;
  const token *rest = after->next;
  return !rest || (rest->type == HARD_LINE_BREAK && !rest->next);
}

critic_action critic_markup_action(token *t, const scratch_pad *pad) {
  const bool markup = pad_has_bit(pad, ext::critic_markup);
  const bool accept = pad_has_bit(pad, ext::critic_accept);
  const bool reject = pad_has_bit(pad, ext::critic_reject);
  switch (t->type) {
    case PAIR_CRITIC_ADD:
      if (reject) return CRITIC_OMIT;
      if (!markup) return CRITIC_CHILDREN;
      hide_markers(t);
      return accept ? CRITIC_CHILDREN : CRITIC_WRAPPED;
    case PAIR_CRITIC_DELETE:
      if (accept) return CRITIC_OMIT;
      if (!markup) return CRITIC_CHILDREN;
      hide_markers(t);
      return reject ? CRITIC_CHILDREN : CRITIC_WRAPPED;
    case PAIR_CRITIC_COMMENT:
      if (accept || reject) return CRITIC_OMIT;
      if (!markup) return CRITIC_CHILDREN;
      hide_markers(t);
      return CRITIC_WRAPPED;
    case PAIR_CRITIC_SUBSTITUTE_DELETE:
      if (!markup || !t->next || t->next->type != PAIR_CRITIC_SUBSTITUTE_INSERT) return CRITIC_CHILDREN;
      hide_markers(t);
      if (accept) return CRITIC_OMIT;
      return reject ? CRITIC_CHILDREN : CRITIC_WRAPPED;
    case PAIR_CRITIC_SUBSTITUTE_INSERT:
      if (!markup || !t->prev || t->prev->type != PAIR_CRITIC_SUBSTITUTE_DELETE) return CRITIC_CHILDREN;
      hide_markers(t);
      if (reject) return CRITIC_OMIT;
      return accept ? CRITIC_CHILDREN : CRITIC_WRAPPED;
    default:  // highlight
      if (accept || reject) {
        hide_markers(t);
        return CRITIC_CHILDREN;
      }
      if (!markup) return CRITIC_CHILDREN;
      hide_markers(t);
      return CRITIC_WRAPPED;
  }
}

void raw_fenced_block_copy(DString *out, const char *source, const token *block, scratch_pad *pad) {
  const token *fence = block->child;
  const token *content = fence ? fence->next : nullptr;
  if (!content) return;
  const token *last = fence->tail;  // the head of a chain knows its last token
  if (last != fence && last->type >= LINE_FENCE_3 && last->type <= LINE_FENCE_N) {
    if (last->start > content->start) dstring_append_bytes(out, source + content->start, last->start - content->start);
    pad->trailing_newlines = 1;
  } else {
    uint64_t from = fence->start + fence->len, to = block->start + block->len;
    if (to > from) dstring_append_bytes(out, source + from, to - from);
    pad->trailing_newlines = 0;
  }
}
