#pragma once

#include "documents/TextDocument.h"
#include "platform/FileVersions.h"
#include "shell/VersionTextView.h"
#include "widgets/NavigationDelegatingController.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class AppRootViewController;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class VersionPreviewViewController;

// The versions of a document: the file as it is now, and the versions kept
// of it (newest first once every source has answered), each with its name
// and date. Choosing an earlier version shows it in a preview, from which
// it can be saved as a new document. Nothing here changes the document or
// its versions.
class VersionsBrowserController : public QWidget {
    Q_OBJECT

public:
    enum Section { currentVersionSection = 0, previousVersionsSection = 1 };

    // What a row shows.
    struct Cell {
        QString name;
        // Where the version came from ("As opened in Diduduv", "Saved by
        // Diduduv", "Changed outside Diduduv"...); empty when not known.
        QString origin;
        QString date;
        // Earlier versions lead on to their preview.
        bool hasDisclosureIndicator = false;
        // The current version's thumbnail, once drawn, with its frame.
        std::optional<QImage> thumbnail;
        bool hasThumbnailFrame = false;
    };

    explicit VersionsBrowserController(QWidget *parent = nullptr);

    // The sheet the "Versions" action presents for the file, over the
    // presenter (the document browser).
    static QDialog *makeVersionsBrowser(const QUrl &url, QWidget *presenter);

    QUrl url() const { return url_; }
    // Set before the screen loads.
    void setUrl(const QUrl &url) { url_ = url; }
    // Lists the versions; an alert when there is no file.
    void viewDidLoad();

    const std::optional<QList<FileVersion>> &versions() const { return versions_; }
    const std::optional<FileVersion> &currentVersion() const { return currentVersion_; }

    int numberOfSections() const { return 2; }
    int numberOfRowsInSection(int section) const;
    std::optional<QString> titleForHeaderInSection(int section) const;
    Cell cellForRow(int section, int row) const;
    bool shouldHighlightRow(int section, int row) const;

    // The user chose the row: an earlier version opens in its preview.
    void selectRow(int section, int row);
    // Ends the sheet.
    void cancel();

signals:
    // The list changed: the local versions came, or every source answered.
    void versionsChanged();

private:
    void reloadData();
    void requestThumbnail();
    void presentAlert(const QString &title, const std::optional<QString> &message);
    void addRows(QTreeWidgetItem *header, int section);

    QUrl url_;
    std::optional<QList<FileVersion>> versions_;
    std::optional<FileVersion> currentVersion_;
    std::optional<QImage> thumbnail_;
    bool thumbnailRequested_ = false;
    QTreeWidget *table_;
};

// One earlier version's text, read from the version and shown in a text
// view. Save writes the text view's text (with whatever the user typed) to
// a new file that the document browser imports, and ends the sheet; Cancel,
// Escape and closing the window end it writing nothing.
class VersionPreviewViewController : public QWidget {
    Q_OBJECT

public:
    explicit VersionPreviewViewController(QWidget *parent = nullptr);
    ~VersionPreviewViewController() override;

    QUrl url() const { return url_; }
    void setUrl(const QUrl &url) { url_ = url; }
    // The title and the name of the saved copy.
    std::optional<QString> filename() const { return filename_; }
    void setFilename(const std::optional<QString> &filename) { filename_ = filename; }
    // Reads the version; made on first use.
    TextDocument *document();

    QPlainTextEdit *textView() const { return textView_; }
    QProgressBar *loadingIndicator() const { return loadingIndicator_; }

    // Reads the version into the text view.
    void viewDidLoad();
    // Saves the text as a new document and ends the sheet.
    void save();
    // Ends the sheet, writing nothing (also Escape and closing the window).
    void cancel();

private:
    AppRootViewController *browserRoot() const;

    QUrl url_;
    std::optional<QString> filename_;
    std::unique_ptr<TextDocument> document_;
    QLabel *titleLabel_;
    QPushButton *saveButton_;
    VersionTextView *textView_;
    QProgressBar *loadingIndicator_;
};
