#pragma once

#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QFileDialog>
class QLabel;
class QPushButton;

// The second screen of the DOCX and EPUB exports: it shows the finished
// file's name and icon and offers to share it (on the desktop: to save a
// copy where the user chooses). Painted in the preview theme. The two
// exports derive from it and make the file when the screen appears.
class BookExportScreen : public QWidget {
    Q_OBJECT

public:
    explicit BookExportScreen(const QString &title, QWidget *parent = nullptr);

    QPushButton *shareButton() const { return shareButton_; }
    QLabel *filenameLabel() const { return filenameLabel_; }
    QLabel *iconImageView() const { return iconImageView_; }
    QPushButton *closeButton() const { return closeButton_; }

    // The finished file, once there is one.
    QString fileURL() const { return fileURL_; }
    // The dialog that saves a copy, while it is open.
    QFileDialog *shareDialog() const { return shareDialog_; }

    // Shows the finished file: its name, its icon, and sharing enabled.
    void fileReadyAt(const QString &path);
    // Offers to save a copy of the file; nothing before there is one.
    void share();

    // An icon of a document of the file's kind, drawn at the size.
    static QImage documentIcon(const QString &path, const QSize &size);

signals:
    // The screen has come on screen (every time it does).
    void appeared();
    void closeRequested();
    // A copy of the file was saved at the path.
    void shared(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void generateIcon();

    QPushButton *closeButton_;
    QLabel *iconImageView_;
    QLabel *filenameLabel_;
    QPushButton *shareButton_;
    QString fileURL_;
    QPointer<QFileDialog> shareDialog_;
};

// The frame of an options screen: the themed bar with its close button, a
// layout for the options, and the "Export" button below them.
struct BookOptionsFrame {
    class QVBoxLayout *content;
    QPushButton *closeButton;
    QPushButton *exportButton;
};
BookOptionsFrame makeBookOptionsFrame(QWidget *screen, const QString &title);

// The bar at the top of both export screens: a title and a close button,
// in the preview theme's toolbar colours.
QWidget *makeBookScreenBar(const QString &title, QPushButton **closeButton, QWidget *parent);
// The preview theme's palette and look for a book screen.
void applyBookScreenTheme(QWidget *screen);
// The checkmark of a chosen row, or an empty icon of its size.
QIcon rowCheckmark(bool checked);
// The name of a book file for the document's title: the title with the
// extension, with no folder separator in it ("Untitled" for no title).
QString bookFileName(const QString &title, const QString &extension);
