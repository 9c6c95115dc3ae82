#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

#include <QFileDialog>
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// What the EPUB export screen gets from the options screen. An empty or
// blank title or author counts as none.
struct EpubExportRequest {
    std::optional<QString> title;
    std::optional<QString> author;
    std::optional<QUrl> coverURL;
};

// The logic of the EPUB options: the length limit of the text fields and
// the cover choice. Nothing is stored: the choices live as long as the
// screens.
class EpubOptions : public QObject {
    Q_OBJECT

public:
    static constexpr int CharLimit = 50;

    // Whether a field may change: the new length (the current length plus
    // the replacement's minus the replaced part's, in characters as the
    // reader sees them) is at most the limit, or not more than the current
    // length, so that text already over the limit can still be shortened.
    static bool shouldChangeCharacters(qsizetype currentLength, qsizetype replacedLength, qsizetype replacementLength);
    // The same for a field whose text would change from one text to another.
    static bool shouldChangeText(const QString &current, const QString &proposed);
    // Characters as the reader sees them (grapheme clusters).
    static qsizetype characterCount(const QString &text);

    std::optional<QUrl> coverFileURL() const { return coverFileURL_; }
    void setCoverFileURL(const std::optional<QUrl> &url);
    // The first picked file becomes the cover; an empty pick changes nothing.
    void documentPickerDidPick(const QList<QUrl> &urls);
    // Cancelling the picker leaves the book without a cover.
    void documentPickerWasCancelled();

    // The "No Cover" row carries the checkmark.
    bool isNoCoverChecked() const { return !coverFileURL_; }
    // The chosen cover's file name; none (the label hidden) without a cover.
    std::optional<QString> coverFileName() const;

    static EpubExportRequest exportRequest(const QString &title, const QString &author,
                                           const std::optional<QUrl> &cover);

signals:
    void coverChanged();

private:
    std::optional<QUrl> coverFileURL_;
};

// The options screen: title, author and cover of the book, the "Export"
// button that leads to the export screen and a close button.
class EpubOptionsController : public QWidget {
    Q_OBJECT

public:
    explicit EpubOptionsController(QWidget *parent = nullptr);

    EpubOptions &options() { return options_; }
    QLineEdit *titleField() const { return titleField_; }
    QLineEdit *authorField() const { return authorField_; }
    // Row 0: no cover; row 1: choose one.
    QListWidget *coverRows() const { return coverRows_; }
    QLabel *coverFilenameLabel() const { return coverFilenameLabel_; }
    QPushButton *exportButton() const { return exportButton_; }
    QPushButton *closeButton() const { return closeButton_; }
    // The cover picker, while it is open.
    QFileDialog *coverPicker() const { return coverPicker_; }

    void openCoverPicker();
    EpubExportRequest exportRequest() const;

signals:
    void exportRequested(const EpubExportRequest &request);
    void closeRequested();

private:
    void refreshCoverRows();

    EpubOptions options_;
    QLineEdit *titleField_;
    QLineEdit *authorField_;
    QListWidget *coverRows_;
    QLabel *coverFilenameLabel_;
    QPushButton *exportButton_;
    QPushButton *closeButton_;
    QPointer<QFileDialog> coverPicker_;
};
