#pragma once

#include "editor/EditorTextView.h"
#include "util/TextRange.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The counts of the statistics: characters, characters without white
// space, words, sentences and paragraphs of the whole text and of the
// selection. A selection value is TextCounters::notFound while nothing is
// selected.
class TextStatisticsObject : public QObject {
    Q_OBJECT

public:
    // The keys of the statistics; each selection key has a total twin.
    struct Key {
        static constexpr char chars[] = "kChars";
        static constexpr char totalChars[] = "kTotalChars";
        static constexpr char noSpacesChars[] = "kNoSpacesChars";
        static constexpr char noSpacesTotalChars[] = "kNoSpacesTotalChars";
        static constexpr char words[] = "kWords";
        static constexpr char totalWords[] = "kTotalWords";
        static constexpr char sentences[] = "kSentenses";
        static constexpr char totalSentences[] = "kTotalSentenses";
        static constexpr char paragraphs[] = "kParagraphs";
        static constexpr char totalParagraphs[] = "kTotalParagraphs";
    };
    using Statistics = QMap<QString, qint64>;

    explicit TextStatisticsObject(QObject *parent = nullptr);
    ~TextStatisticsObject() override;

    // None until the first update with a text view.
    const std::optional<Statistics> &statsDictionary() const { return statsDictionary_; }
    EditorTextView textView() const { return textView_; }
    void setTextView(const EditorTextView &textView) { textView_ = textView; }

    // Counts the text view's text and selection now, keeps the result and
    // returns it; without a text view, the empty counts (and nothing kept).
    Statistics update();
    // The same counted on a worker thread (a long text takes a while): the
    // completion gets the result on the GUI thread, unless a later update
    // came first.
    void updateInBackground(std::function<void(const Statistics &statistics)> completion);

    // Every selection value notFound, every total 0.
    static Statistics defaultStatistics();
    static Statistics count(QStringView text, TextRange selection);

private:
    std::optional<Statistics> statsDictionary_;
    EditorTextView textView_;
    quint64 generation_ = 0;
};
