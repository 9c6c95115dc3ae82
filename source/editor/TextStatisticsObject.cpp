/*
 * Counts the text view's characters, words, sentences and paragraphs, for the selection and for
 * the whole text, either at once or on a worker. Both ways go through the static count, which uses
 * only the text and range it is given and no member. Each run takes a new number from generation_,
 * and a background result is stored and reported only while its number is still the newest.
 */
#include "editor/TextStatisticsObject.h"

#include "editor/TextCounters.h"
#include "platform/BackgroundWork.h"
#include "textview/MarkdownHighlighter.h"
#include "textview/TextView.h"

#include <QPointer>

using TextCounters::notFound;

namespace {

// The editor's text view gives the copy of a long text that it keeps in step
// with its document, without copying it out of the document: its pieces,
// which the count joins off the GUI thread.
TextPieces textToCount(const EditorTextView &view)
{
    if (auto *textView = qobject_cast<TextView *>(view.widget()))
        return textView->markdownHighlighter()->text();
    return view.text();
}

} // namespace

TextStatisticsObject::TextStatisticsObject(QObject *parent) : QObject(parent) {}

TextStatisticsObject::~TextStatisticsObject() = default;

// The values for no text and no selection: notFound marks a selection count as absent, while a
// total is simply 0.
TextStatisticsObject::Statistics TextStatisticsObject::defaultStatistics()
{
    return {
        {Key::chars, notFound},       {Key::totalChars, 0},     {Key::noSpacesChars, notFound},
        {Key::noSpacesTotalChars, 0}, {Key::words, notFound},   {Key::totalWords, 0},
        {Key::sentences, notFound},   {Key::totalSentences, 0}, {Key::paragraphs, notFound},
        {Key::totalParagraphs, 0},
    };
}

// An empty selection counts as none. For "a b c" with "a b" selected, the characters are 3 of 5
// and the white space 1 of 2, which leaves 2 of 3 without spaces.
TextStatisticsObject::Statistics TextStatisticsObject::count(QStringView text, TextRange selection)
{
    Statistics statistics = defaultStatistics();
    const qint64 selected = selection.length >= 1 ? selection.length : notFound;
    statistics[Key::chars] = selected;
    // Sizes are in UTF-16 units, so a character outside the basic plane, such as many emoji,
    // counts as two.
    statistics[Key::totalChars] = text.size();
    const TextCounters::Count spaces = TextCounters::countWhitespace(text, selection);
    // notFound is a marker and not a number to subtract, so it is passed on as it is.
    statistics[Key::noSpacesChars] = spaces.selection == notFound ? notFound : selected - spaces.selection;
    statistics[Key::noSpacesTotalChars] = text.size() - spaces.total;
    const TextCounters::Count words = TextCounters::countWords(text, selection);
    statistics[Key::words] = words.selection;
    statistics[Key::totalWords] = words.total;
    const TextCounters::Count sentences = TextCounters::countSentences(text, selection);
    statistics[Key::sentences] = sentences.selection;
    statistics[Key::totalSentences] = sentences.total;
    const TextCounters::Count paragraphs = TextCounters::countParagraphs(text, selection);
    statistics[Key::paragraphs] = paragraphs.selection;
    statistics[Key::totalParagraphs] = paragraphs.total;
    return statistics;
}

// Counts on the calling thread and returns when done. Without a text view it returns the defaults
// and leaves the stored result alone.
TextStatisticsObject::Statistics TextStatisticsObject::update()
{
    if (textView_.isNull())
        return defaultStatistics();
    ++generation_; // an update in the background that is still running is older
    statsDictionary_ = count(textView_.text(), textView_.selectedRange());
    return *statsDictionary_;
}

// Without a text view the completion runs before this returns. Otherwise it runs later, and not at
// all if a newer update or the end of this object comes first. It may be empty.
void TextStatisticsObject::updateInBackground(std::function<void(const Statistics &statistics)> completion)
{
    if (textView_.isNull()) {
        if (completion)
            completion(defaultStatistics());
        return;
    }
    // Text and selection are both read before the work starts, so they belong to the same state
    // and the worker need not touch the view.
    TextPieces text = textToCount(textView_);
    const TextRange selection = textView_.selectedRange();
    const quint64 generation = ++generation_;
    QPointer<TextStatisticsObject> guard(this);
    // The joined text stays alive until count returns, which the string view over it relies on.
    runInBackground([text = std::move(text), selection] { return count(text.joined(), selection); },
                    [guard, generation, completion = std::move(completion)](const Statistics &statistics) {
                        // The guard is tested first, since the number can be read only from a
                        // living object. If run 6 starts while 5 is counting, the result of 5 ends
                        // here.
                        if (!guard || guard->generation_ != generation)
                            return;
                        // Stored before the completion is called, so a completion that asks this
                        // object already finds the new counts.
                        guard->statsDictionary_ = statistics;
                        if (completion)
                            completion(statistics);
                    });
}
