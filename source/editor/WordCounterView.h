#pragma once

#include <QLabel>

// A small rounded capsule that shows the number of words ("12 Words", or
// "12 w" in its compact form). No screen shows it yet; it is kept for a
// place that wants a word count at a glance.
class WordCounterView : public QLabel {
    Q_OBJECT

public:
    explicit WordCounterView(QWidget *parent = nullptr);

    // The characters do not change the text.
    void updateWith(qint64 words, qint64 characters, bool compact);
    // Background and text colour for the current theme.
    void updateAppearance();

protected:
    void paintEvent(QPaintEvent *event) override;
};
