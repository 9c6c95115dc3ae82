/*
 * Shows a word count as text on a translucent, rounded background. The palette links the two
 * halves: updateAppearance stores the colours there and paintEvent reads the background from it.
 * Nothing here listens for theme changes, so updateAppearance has to be called after one.
 */
#include "editor/WordCounterView.h"

#include "settings/ThemeManager.h"

#include <QCoreApplication>
#include <QPainter>

WordCounterView::WordCounterView(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setContentsMargins(10, 2, 10, 2);
    updateAppearance();
}

// Gives "1 Word", "0 Words" or, when compact, "5 w".
QString WordCounterView::counterText(qint64 words, bool compact)
{
    QString title;
    if (compact)
        title = tr("w", "Word counter title for compact presentation.");
    else
        title = words == 1 ? tr("Word", "Word counter title.") : tr("Words", "Word counter title.");
    return QString::number(words) + QLatin1Char(' ') + title;
}

void WordCounterView::updateWith(qint64 words, qint64 characters, bool compact)
{
    (void)characters;
    setText(counterText(words, compact));
}

void WordCounterView::updateAppearance()
{
    // The platform's materials: dark ones with white text for the themes
    // Sunset to Dark, a light one with black text for Light.
    const bool dark = ThemeManager::currentTheme() != ThemeType::light;
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
    palette.setColor(QPalette::Window, dark ? QColor(30, 30, 30, 215) : QColor(245, 245, 245, 215));
    setPalette(palette);
    update();
}

void WordCounterView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Window));
    // Half the height makes the ends round; a height of 25 gives 12.
    const qreal radius = int(height() / 2);
    painter.drawRoundedRect(rect(), radius, radius);
    // QLabel opens its own painter on this widget, and two may not be active at once. Its text
    // must also come after the background.
    painter.end();
    QLabel::paintEvent(event);
}
