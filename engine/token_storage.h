// Reuse of token memory within a parse (token_storage.cpp).
#pragma once

#include <cstddef>

// Between begin and end (which nest), the tokens this thread frees are kept
// and made again by token_new before it carves new memory; end gives back
// what is left. A parse brackets itself with them, so that the lines and
// indentation it frees while building blocks fill the holes they leave
// instead of growing the slabs. No effect under the address sanitizer.
void token_recycling_begin();
void token_recycling_end();

// The length of the text this thread parses next: the slabs of a short one
// take pages as they are touched, not a huge page at once, whose clearing
// would cost a short parse more than the parse itself.
void token_storage_expect_text(size_t length);

struct token_recycling_scope {
  token_recycling_scope() { token_recycling_begin(); }
  ~token_recycling_scope() { token_recycling_end(); }
  token_recycling_scope(const token_recycling_scope &) = delete;
  token_recycling_scope &operator=(const token_recycling_scope &) = delete;
};
