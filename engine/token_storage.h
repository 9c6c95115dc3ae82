// Memory for tokens. A parse makes and frees tokens by the hundred thousand,
// so they are carved from large slabs instead of one heap block each.
#pragma once

// Memory for one token, or nothing when it cannot be had.
void *token_storage_take();
// Returns a token's memory; any thread may return it.
void token_storage_give(void *memory);
