#pragma once

#include "markdown/KeptParse.h"

#include <vector>

inline const token *nextOf(const token *t) { return t->next; }
inline const token *childOf(const token *t) { return t->child; }

// Visits the tokens of a chain, depth first in text order, and the children
// of each token for which the visit answers true. Without recursion, so that
// deep nesting cannot overflow the stack. Walks the engine's tokens and the
// kept ones alike (nextOf and childOf give a token's neighbours).
template <typename Token, typename Visit> void walkTokens(const Token *first, Visit visit)
{
    std::vector<const Token *> pending;
    std::vector<const Token *> siblings;
    const auto pushChain = [&](const Token *chain) {
        siblings.clear();
        for (const Token *t = chain; t; t = nextOf(t))
            siblings.push_back(t);
        // Reversed, so that the walk keeps the text's order.
        pending.insert(pending.end(), siblings.rbegin(), siblings.rend());
    };
    pushChain(first);
    while (!pending.empty()) {
        const Token *t = pending.back();
        pending.pop_back();
        if (visit(t) && childOf(t))
            pushChain(childOf(t));
    }
}
