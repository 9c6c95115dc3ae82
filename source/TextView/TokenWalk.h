#pragma once

#include "token.h"

#include <vector>

// Visits the tokens of a chain, depth first in text order, and the children
// of each token for which the visit answers true. Without recursion, so that
// deep nesting cannot overflow the stack.
template <typename Visit>
void walkTokens(const token *first, Visit visit)
{
    std::vector<const token *> pending;
    std::vector<const token *> siblings;
    const auto pushChain = [&](const token *chain) {
        siblings.clear();
        for (const token *t = chain; t; t = t->next)
            siblings.push_back(t);
        // Reversed, so that the walk keeps the text's order.
        pending.insert(pending.end(), siblings.rbegin(), siblings.rend());
    };
    pushChain(first);
    while (!pending.empty()) {
        const token *t = pending.back();
        pending.pop_back();
        if (visit(t) && t->child)
            pushChain(t->child);
    }
}
