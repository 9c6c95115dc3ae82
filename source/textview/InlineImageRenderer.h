#pragma once

#include "platform/Error.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QTextObjectInterface>
#include <QUrl>

class LayoutManager;

// Draws the editor's inline images. The document layout asks it, through
// Qt's text object interface, how large an image character is and to paint
// it: every inline image takes the text column's width and the image height
// the preferences give, whatever its picture, and the picture is drawn
// centred on the column with rounded corners.
//
// Pictures are loaded by the image manager in the background, scaled to the
// size they are shown at, and kept here by image URL. While a picture loads
// a placeholder shows; a load that fails leaves the error placeholder and
// its error (the inspector shows it), and is not tried again until the user
// reloads the image or inline images are switched on again. A picture made
// for a smaller view is loaded again when the view has grown.
class InlineImageRenderer : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // Placeholders are at most this wide; pictures get these corners.
    static constexpr qreal placeholderWidth = 300;
    static constexpr qreal cornerRadius = 7;

    enum class State { none, loading, loaded, failed };

    // Registers itself on the layout for image attachments.
    explicit InlineImageRenderer(LayoutManager *layout);

    // QTextObjectInterface
    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;

    // The largest a picture is shown: the text column's width by the image
    // height.
    QSizeF maximumPictureSize() const;

    State stateOf(const QUrl &url) const;
    // The error of the URL's last load; none while it loads or after it
    // loaded.
    OptionalError errorOf(const QUrl &url) const;
    // The picture drawn for the URL; null while there is none.
    QImage pictureOf(const QUrl &url) const;

    // Forgets the URL's picture or error: its next drawing loads it again.
    void reload(const QUrl &url);
    // Forgets every picture and error.
    void clear();

    // A placeholder of the size in the current theme: a picture symbol, or
    // a warning symbol for an image that could not be loaded.
    static QImage placeholder(const QSizeF &size, bool failed);

signals:
    // A load of the URL ended (the error is none when it worked).
    void loadFinished(const QUrl &url, const OptionalError &error);

private:
    struct Entry {
        State state = State::none;
        QImage picture;
        OptionalError error;
        // The maximum size the picture was made for.
        QSizeF fittedFor;
        // A larger picture is being made while this one is shown.
        bool enlarging = false;
        quint64 load = 0;
    };
    void startLoad(const QUrl &url, const QSizeF &maximum);
    void repaint();

    LayoutManager *layout_;
    QHash<QUrl, Entry> entries_;
    quint64 loads_ = 0;
};
