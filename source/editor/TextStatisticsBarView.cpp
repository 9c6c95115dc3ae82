/*
 * Shows six text counts as large numbers over small captions, in three rows of two, and can wrap
 * them in a popup. updateValues takes a map that holds a selection value and a total for each
 * count, and shows the selection's value when there is one. The reading time is not in the map and
 * is worked out from the word count shown. Colours are set in two places: those of the values with
 * each updateValues, those of the captions in themeDidChange.
 */
#include "editor/TextStatisticsBarView.h"

#include "editor/EditorPopup.h"
#include "editor/TextCounters.h"
#include "settings/ThemeManager.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using Key = TextStatisticsObject::Key;
using TextCounters::notFound;

namespace {

// The font of the values: the platform's large title style.
QFont valueFont(const QFont &base)
{
    // The base font must be sized in points, as pointSizeF gives -1 for one sized in pixels. A
    // base of 10 points gives 19.
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * 1.9);
    return font;
}

QColor labelColor() { return ThemeManager::currentStyle()->normal_text_color; }

// The selection's value in the caret colour, or the total in the label
// colour.
void setValue(QLabel *label, const QString &text, bool selection)
{
    label->setText(text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, selection ? ThemeManager::currentStyle()->cursor_color : labelColor());
    label->setPalette(palette);
}

// Tells "nothing selected" from "selected, but zero" by notFound, which a missing key also yields.
// With three spaces selected in a longer text, the count without white space is 0 for the
// selection, and that 0 is shown in the caret colour instead of the total.
void setCount(QLabel *label, const TextStatisticsObject::Statistics &statistics, const char *selectionKey,
              const char *totalKey)
{
    const qint64 selection = statistics.value(QLatin1String(selectionKey), notFound);
    const qint64 total = statistics.value(QLatin1String(totalKey), 0);
    const bool selected = selection != notFound;
    setValue(label, QString::number(selected ? selection : total), selected);
}

} // namespace

TextStatisticsBarView::TextStatisticsBarView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TextStatisticsBarView"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(20, 16, 20, 16);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(6);
    // Makes one cell and returns its value label for the caller to keep. The caption goes into
    // captions_, through which themeDidChange finds it later.
    auto cell = [&](int row, int column, const QString &caption, const char *name) {
        auto *value = new QLabel(QStringLiteral("0"), this);
        value->setObjectName(QLatin1String(name));
        value->setFont(valueFont(font()));
        auto *title = new QLabel(caption, this);
        QFont small = font();
        small.setPointSizeF(font().pointSizeF() * 0.9);
        title->setFont(small);
        captions_.append(title);
        auto *box = new QVBoxLayout;
        box->setSpacing(0);
        box->addWidget(value);
        box->addWidget(title);
        grid->addLayout(box, row, column);
        return value;
    };
    charsLabel_ = cell(0, 0, tr("Characters"), "charsLabel");
    charsWithoutSpacesLabel_ = cell(0, 1, tr("Without White Space"), "charsWithoutSpacesLabel");
    wordsLabel_ = cell(1, 0, tr("Words"), "wordsLabel");
    sentencesLabel_ = cell(1, 1, tr("Sentences"), "sentencesLabel");
    paragraphsLabel_ = cell(2, 0, tr("Paragraphs"), "paragraphsLabel");
    avgReadingLabel_ = cell(2, 1, tr("Reading Time"), "avgReadingLabel");
    // The popup's own background shows between the labels.
    setAutoFillBackground(false);
    // Needs the captions made above. The empty map after it makes each lookup fall back to its
    // default, so a new view shows zeros and "0s" in the label colour.
    themeDidChange();
    updateValues({});
}

void TextStatisticsBarView::updateValues(const TextStatisticsObject::Statistics &statistics)
{
    setCount(charsLabel_, statistics, Key::chars, Key::totalChars);
    setCount(charsWithoutSpacesLabel_, statistics, Key::noSpacesChars, Key::noSpacesTotalChars);
    setCount(wordsLabel_, statistics, Key::words, Key::totalWords);
    setCount(sentencesLabel_, statistics, Key::sentences, Key::totalSentences);
    setCount(paragraphsLabel_, statistics, Key::paragraphs, Key::totalParagraphs);
    // Repeats the choice made in setCount, so the time belongs to the same words as the number
    // shown: the selection's, or else the whole text's.
    const qint64 selectedWords = statistics.value(QLatin1String(Key::words), notFound);
    const bool selected = selectedWords != notFound;
    const qint64 words = selected ? selectedWords : statistics.value(QLatin1String(Key::totalWords), 0);
    setValue(avgReadingLabel_, readingTimeText(words, AvgReadingSpeed), selected);
}

void TextStatisticsBarView::themeDidChange()
{
    QColor caption = labelColor();
    // Captions are the text colour at 60 percent, which sets them back behind the values.
    caption.setAlphaF(0.6f);
    for (QLabel *label : std::as_const(captions_)) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, caption);
        label->setPalette(palette);
    }
}

InterfaceStyle TextStatisticsBarView::popoverStyleForCurrentTheme()
{
    return ThemeManager::currentTheme() == ThemeType::light ? InterfaceStyle::light : InterfaceStyle::dark;
}

// Both divisions drop the remainder. At 4 words a second, 239 words give 59 and "59s", 240 give 60
// and "1m 0s", and 3 give "0s". A speed of 0 or less also gives "0s" instead of dividing by it.
// Minutes are not gathered into hours: 14400 words read "60m 0s".
QString TextStatisticsBarView::readingTimeText(qint64 words, qint64 speed)
{
    const qint64 seconds = speed > 0 ? words / speed : 0;
    QString text;
    if (seconds >= 60)
        text += QString::number(seconds / 60) + tr("m", "Short for 'minutes'.") + QLatin1Char(' ');
    text += QString::number(seconds % 60) + tr("s", "Short for 'seconds'.");
    return text;
}

// The popup belongs to the parent, and the bar to the popup, so a pointer handed out through view
// is good only as long as the popup lives. The bar still shows zeros on return; the caller fills
// it with updateValues. Passing null for view is allowed.
EditorPopup *TextStatisticsBarView::makePopover(QWidget *parent, QWidget *responder, TextStatisticsBarView **view)
{
    auto *popup = new EditorPopup(parent);
    popup->setObjectName(QStringLiteral("TextStatisticsPopover"));
    // Typing goes on in the text: the first key closes the counts.
    popup->setKeyResponder(responder);
    auto *bar = new TextStatisticsBarView(popup);
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    popup->setFixedSize(popoverSize);
    if (view)
        *view = bar;
    return popup;
}
