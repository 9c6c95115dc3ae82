#pragma once

#include <QLabel>

// A small rounded capsule that shows the number of words ("12 Words", or
// "12 w" in its compact form). The editor's statistics button shows the
// same text.
class WordCounterView : public QLabel {
    Q_OBJECT

public:
    explicit WordCounterView(QWidget *parent = nullptr);

    // "1 Word", "12 Words", "12 w".
    static QString counterText(qint64 words, bool compact);

    // The characters do not change the text.
    void updateWith(qint64 words, qint64 characters, bool compact);
    // Background and text colour for the current theme.
    void updateAppearance();

protected:
    void paintEvent(QPaintEvent *event) override;
};
