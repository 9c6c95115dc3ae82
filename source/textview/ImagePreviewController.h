#pragma once

#include "settings/SettingsAppearanceViewController.h"

#include <QDialog>
#include <QPointer>
#include <QUrl>

#include <memory>

#include <optional>

class FilePreviewController;
class ImageInspector;
class QLabel;
class QLineEdit;
class QMenu;
class QMessageBox;
class QToolButton;
class TextView;

// The image inspector: the window that opens when the user clicks an inline
// image. It shows the picture (a click on it shows the whole image), the
// reference's address and alternative text, and its width and height once
// it has them or the user asks for them; each field rewrites the reference
// when its editing ends. Its menu previews, reloads, adds the size fields
// and deletes the image (and, when the document may, its file).
//
// It is a settings page in the current theme's colours; ImageInspector does
// the work.
class ImagePreviewController : public SettingsAppearanceViewController {
    Q_OBJECT

public:
    ImagePreviewController(ImageInspector *inspector, QWidget *parent = nullptr);
    ~ImagePreviewController() override;

    // Opens the inspector of the image at the position in a window of its
    // own over the parent; the window goes when it closes.
    static QDialog *present(TextView *textView, int position, const std::optional<QUrl> &baseURL, QWidget *parent);

    ImageInspector *inspector() const { return inspector_; }
    QLabel *imageView() const { return imageView_; }
    QLineEdit *urlTextField() const { return urlTextField_; }
    QLineEdit *titleTextField() const { return titleTextField_; }
    QLineEdit *widthTextField() const { return widthTextField_; }
    QLineEdit *heightTextField() const { return heightTextField_; }
    SettingsSection *sizeSection() const { return sizeSection_; }
    QMenu *menu() const { return menu_; }
    // The question or the message shown last, while it is shown.
    QMessageBox *alert() const { return alert_; }
    FilePreviewController *filePreview() const;

    // The menu's actions.
    void preview();
    void reload();
    void showSizeAttributes();
    // Asks before deleting the image (and its file).
    void deleteImage();

    void updateCellAppearance(SettingsRow *row, const TextEditorStyle &style) override;

signals:
    // The image left the text: the window may go.
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    void showFields();
    void showPicture();
    void showAlert(QMessageBox *alert);

    ImageInspector *inspector_;
    QLabel *imageView_;
    QLineEdit *urlTextField_;
    QLineEdit *titleTextField_;
    QLineEdit *widthTextField_;
    QLineEdit *heightTextField_;
    SettingsSection *sizeSection_;
    QMenu *menu_;
    QPointer<QMessageBox> alert_;
    // The image's file is being moved to the trash.
    bool deletingFile_ = false;
    QPointer<FilePreviewController> filePreview_;
    class PreviewSource;
    std::unique_ptr<PreviewSource> previewSource_;
};
