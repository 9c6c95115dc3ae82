/*
 * Passes the text view's events on to the next delegate and, after a change, replaces an
 * abbreviation just before the caret with its snippet's text. The snippets come from the service's
 * source through a request with its own identifier, answered either at once or later by a callback
 * URL. Both ways end in the same step, which closes the request and stores the list that expansion
 * searches.
 */
#include "editor/SnippetExpansion.h"

#include "textview/TextView.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QUrlQuery>
#include <QUuid>

SnippetServiceController::SnippetServiceController(TextView *textView) : textView_(textView) {}

void SnippetServiceController::getSnippets()
{
    const std::shared_ptr<SnippetSource> source = SnippetService::source();
    if (!source)
        return;
    // A new identifier replaces the one before, so a late answer to an earlier request no longer
    // matches.
    outstandingRequest_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    source->requestSnippets(outstandingRequest_);
    if (source->answersAtOnce())
        takeSnippets();
}

void SnippetServiceController::takeSnippets()
{
    // Cleared even when the source is gone, so the same callback URL is not accepted twice.
    outstandingRequest_.clear();
    if (const std::shared_ptr<SnippetSource> source = SnippetService::source())
        snippets_ = source->snippets();
}

void SnippetServiceController::handleGetSnippetsCallbackURL(const QUrl &url)
{
    // Only the answer to our own request: anyone can open a URL of the
    // scheme.
    if (url.scheme() != getSnippetsScheme_ || outstandingRequest_.isEmpty()
        || QUrlQuery(url).queryItemValue(QStringLiteral("request")) != outstandingRequest_)
        return;
    takeSnippets();
}

void SnippetServiceController::handleFillCallbackURL(const QUrl &)
{
    // The stand-in expands plain snippets in place and never asks for a
    // fill, so no fill answer is ever awaited.
}

// With no next delegate editing may not begin, while ending it and changing text are allowed.
bool SnippetServiceController::textViewShouldBeginEditing() { return next_ && next_->textViewShouldBeginEditing(); }

void SnippetServiceController::textViewDidBeginEditing()
{
    if (next_)
        next_->textViewDidBeginEditing();
}

bool SnippetServiceController::textViewShouldEndEditing() { return !next_ || next_->textViewShouldEndEditing(); }

void SnippetServiceController::textViewDidEndEditing()
{
    if (next_)
        next_->textViewDidEndEditing();
}

bool SnippetServiceController::shouldChangeText(TextRange range, const QString &replacement)
{
    return !next_ || next_->shouldChangeText(range, replacement);
}

void SnippetServiceController::textViewDidChange()
{
    if (next_)
        next_->textViewDidChange();
    // The replacement is itself a change of the text; the flag keeps it from setting off another
    // expansion.
    if (!expanding_)
        expandBeforeCaret();
}

void SnippetServiceController::textViewDidChangeSelection()
{
    if (next_)
        next_->textViewDidChangeSelection();
}

bool SnippetServiceController::shouldInteractWithURL(const QUrl &url, TextRange range)
{
    return next_ && next_->shouldInteractWithURL(url, range);
}

// The first snippet in list order that fits wins, not the longest. Only the caret's own block is
// searched, so an abbreviation cannot span two lines.
void SnippetServiceController::expandBeforeCaret()
{
    if (!textView_ || snippets_.isEmpty() || textView_->textCursor().hasSelection())
        return;
    const QTextCursor caret = textView_->textCursor();
    const QString line = caret.block().text().left(caret.positionInBlock());
    for (const Snippet &snippet : std::as_const(snippets_)) {
        if (snippet.abbreviation.isEmpty() || !line.endsWith(snippet.abbreviation))
            continue;
        // A whole abbreviation, not the end of a longer word.
        const qsizetype start = line.size() - snippet.abbreviation.size();
        // With "sig" as the abbreviation, "desig" gives start 2 and the "e" before it rules the
        // match out; "(sig" expands.
        if (start > 0 && line.at(start - 1).isLetterOrNumber())
            continue;
        // An ordinary edit of the user's, as the snippet's text is typed.
        expanding_ = true;
        textView_->replaceRange({caret.position() - snippet.abbreviation.size(), snippet.abbreviation.size()},
                                snippet.text);
        expanding_ = false;
        return;
    }
}
