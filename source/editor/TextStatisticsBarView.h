#pragma once

#include "editor/TextStatisticsObject.h"
#include "platform/Appearance.h"

#include <QWidget>

class EditorPopup;
class QLabel;

// The statistics: characters, characters without white space, words,
// sentences, paragraphs and the reading time, each for the selection (in
// the theme's caret colour) or, while nothing is selected, for the whole
// text.
class TextStatisticsBarView : public QWidget {
    Q_OBJECT

public:
    // Words read per second.
    static constexpr int AvgReadingSpeed = 4;
    // The size of the statistics popup.
    static constexpr QSize popoverSize{380, 240};

    explicit TextStatisticsBarView(QWidget *parent = nullptr);

    QLabel *charsLabel() const { return charsLabel_; }
    QLabel *charsWithoutSpacesLabel() const { return charsWithoutSpacesLabel_; }
    QLabel *wordsLabel() const { return wordsLabel_; }
    QLabel *sentencesLabel() const { return sentencesLabel_; }
    QLabel *paragraphsLabel() const { return paragraphsLabel_; }
    QLabel *avgReadingLabel() const { return avgReadingLabel_; }

    // Fills the labels; a missing key counts as none selected, or 0 in all.
    void updateValues(const TextStatisticsObject::Statistics &statistics);
    void themeDidChange();
    // Dark for the themes Sunset to Dark, light for Light.
    static InterfaceStyle popoverStyleForCurrentTheme();
    // "59s", "1m 0s": words ÷ speed seconds, whole seconds.
    static QString readingTimeText(qint64 words, qint64 speed);

    // The popup of the statistics: a new bar view in a popup of the size
    // above, in the popover style of the theme; the keys typed over it go on
    // to the responder (the editor's text).
    static EditorPopup *makePopover(QWidget *parent, QWidget *responder, TextStatisticsBarView **view = nullptr);

private:
    QLabel *charsLabel_;
    QLabel *charsWithoutSpacesLabel_;
    QLabel *wordsLabel_;
    QLabel *sentencesLabel_;
    QLabel *paragraphsLabel_;
    QLabel *avgReadingLabel_;
    QList<QLabel *> captions_;
};
