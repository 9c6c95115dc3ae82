/*
 * Builds the widgets of the book export's two screens in the preview theme's colours and saves a
 * copy of the finished file. The free functions supply the theme, the title bar, the options frame
 * and the row checkmark. The export screen starts with sharing disabled and emits a signal when
 * shown; once it is handed a path, it shows the name, draws the icon and enables sharing. That
 * stored path is the state the icon and the save dialog both depend on, and while it is empty both
 * do nothing.
 */
#include "export/BookExportScreen.h"

#include "platform/Appearance.h"
#include "settings/ThemeManager.h"
#include "util/Device.h"
#include "util/Images.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

constexpr QSize iconSize(96, 120);

QString colorName(const QColor &color) { return color.name(QColor::HexArgb); }

} // namespace

void applyBookScreenTheme(QWidget *screen)
{
    applyInterfaceStyle(screen, ThemeManager::customStyleForCurrentPreviewTheme());
    const auto style = ThemeManager::previewStyle();
    QPalette palette = screen->palette();
    // The window colour has an effect only because the screen fills its own background, switched
    // on below.
    palette.setColor(QPalette::Window, style->background_color);
    palette.setColor(QPalette::WindowText, style->normal_text_color);
    screen->setPalette(palette);
    screen->setAutoFillBackground(true);
}

QString bookFileName(const QString &title, const QString &extension)
{
    QString name = title.trimmed();
    // A slash would make the title a path: "Notes 1/2" with "epub" becomes "Notes 1-2.epub".
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QObject::tr("Untitled");
    return name + QLatin1Char('.') + extension;
}

QIcon rowCheckmark(bool checked)
{
    const auto style = ThemeManager::previewStyle();
    // The pixmap is sized in device pixels, 32 by 32 at a scale of 2. With the ratio set on it,
    // the painter still works in 16 by 16 coordinates.
    QPixmap pixmap(QSize(16, 16) * Device::mainScreenScale());
    pixmap.setDevicePixelRatio(Device::mainScreenScale());
    pixmap.fill(Qt::transparent);
    if (checked) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // A theme whose highlight colour is fully transparent would draw an invisible tick, so a
        // fixed blue replaces it.
        painter.setPen(QPen(style->highlight_text_color.alpha() ? style->highlight_text_color : QColor(0, 122, 255), 2,
                            Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    }
    return QIcon(pixmap);
}

namespace {

// The sheets' big button: white on the tint, and with the keyboard on it a
// deeper blue, on which the white label keeps a contrast of 4.5:1 and more
// in every theme, ringed in the theme's text colour.
QString tintedButtonStyle()
{
    // The resting border is transparent but as wide as the focus ring, so the button keeps its
    // size when focus arrives.
    return QStringLiteral("QPushButton { background: rgb(0, 156, 255); color: white; border: 2px solid transparent;"
                          " border-radius: 7px; }"
                          "QPushButton:focus { background: rgb(0, 99, 199); border-color: %1; }"
                          "QPushButton:disabled { background: rgba(0, 156, 255, 90); }")
        .arg(colorName(ThemeManager::previewStyle()->normal_text_color));
}

} // namespace

QWidget *makeBookScreenBar(const QString &title, QPushButton **closeButton, QWidget *parent)
{
    const auto style = ThemeManager::previewStyle();
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("bookScreenBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the toolbar background off the bar's children. %1 is the background
    // and %2 the title colour, which the label, the button and its focus ring share.
    bar->setStyleSheet(QStringLiteral("#bookScreenBar { background: %1; } QLabel { color: %2; font-weight: bold; }"
                                      "QPushButton { color: %2; border: 2px solid transparent; border-radius: 6px;"
                                      " padding: 2px 6px; }"
                                      "QPushButton:focus { border-color: %2; }")
                           .arg(colorName(style->toolbar_background), colorName(style->title_text_color)));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 8, 12, 8);
    *closeButton = new QPushButton(QObject::tr("Close"), bar);
    (*closeButton)->setObjectName(QStringLiteral("closeButton"));
    auto *label = new QLabel(title, bar);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(*closeButton);
    layout->addWidget(label, 1);
    // Balances the close button, so that the title stays centred.
    auto *spacer = new QWidget(bar);
    spacer->setFixedWidth((*closeButton)->sizeHint().width());
    layout->addWidget(spacer);
    return bar;
}

BookOptionsFrame makeBookOptionsFrame(QWidget *screen, const QString &title)
{
    applyBookScreenTheme(screen);
    // The braces set all the pointers to null until the lines below fill them; the bar writes the
    // close button straight into the frame.
    BookOptionsFrame frame{};
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->addWidget(makeBookScreenBar(title, &frame.closeButton, screen));
    frame.content = new QVBoxLayout;
    frame.content->setContentsMargins(16, 8, 16, 0);
    // The stretch of 1 gives the options the spare height and keeps the export button at the
    // bottom. Adding the layout here also hands its ownership to the screen's layout.
    layout->addLayout(frame.content, 1);
    frame.exportButton = new QPushButton(QObject::tr("Export"), screen);
    frame.exportButton->setObjectName(QStringLiteral("exportButton"));
    frame.exportButton->setMinimumSize(200, 40);
    frame.exportButton->setStyleSheet(tintedButtonStyle());
    // Return exports, from anywhere on the sheet but another button.
    frame.exportButton->setDefault(true);
    layout->addWidget(frame.exportButton, 0, Qt::AlignHCenter);
    return frame;
}

BookExportScreen::BookExportScreen(const QString &title, QWidget *parent) : QWidget(parent)
{
    applyBookScreenTheme(this);
    const auto style = ThemeManager::previewStyle();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 24);
    layout->addWidget(makeBookScreenBar(title, &closeButton_, this));
    connect(closeButton_, &QPushButton::clicked, this, &BookExportScreen::closeRequested);

    // This stretch and its equal after the file name share the spare height, which centres the
    // icon and the name between the bar and the button.
    layout->addStretch(1);
    iconImageView_ = new QLabel(this);
    iconImageView_->setObjectName(QStringLiteral("iconImageView"));
    iconImageView_->setFixedSize(iconSize);
    iconImageView_->setAlignment(Qt::AlignCenter);
    layout->addWidget(iconImageView_, 0, Qt::AlignHCenter);

    filenameLabel_ = new QLabel(this);
    filenameLabel_->setObjectName(QStringLiteral("filenameLabel"));
    filenameLabel_->setAlignment(Qt::AlignCenter);
    filenameLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(colorName(style->normal_text_color)));
    filenameLabel_->setHidden(true);
    layout->addWidget(filenameLabel_);
    layout->addStretch(1);

    shareButton_ = new QPushButton(tr("Share"), this);
    shareButton_->setObjectName(QStringLiteral("shareButton"));
    shareButton_->setMinimumSize(200, 40);
    shareButton_->setEnabled(false);
    shareButton_->setStyleSheet(tintedButtonStyle());
    connect(shareButton_, &QPushButton::clicked, this, &BookExportScreen::share);
    layout->addWidget(shareButton_, 0, Qt::AlignHCenter);
}

void BookExportScreen::showEvent(QShowEvent *event)
{
    // Show events also arrive when a minimised window is restored, so whoever listens to the
    // signal must cope with hearing it again for the same screen.
    QWidget::showEvent(event);
    emit appeared();
}

void BookExportScreen::fileReadyAt(const QString &path)
{
    shareButton_->setEnabled(true);
    filenameLabel_->setText(QFileInfo(path).fileName());
    filenameLabel_->setHidden(false);
    // Must be set before the icon is generated, which reads the path from here.
    fileURL_ = path;
    generateIcon();
}

void BookExportScreen::generateIcon()
{
    if (fileURL_.isEmpty())
        return;
    // The label has a fixed size, so the icon is right even before the layout has run.
    iconImageView_->setPixmap(QPixmap::fromImage(documentIcon(fileURL_, iconImageView_->size())));
    // The label owns the effect, and setting a new one deletes the one before, so repeated calls
    // do not pile up shadows.
    auto *shadow = new QGraphicsDropShadowEffect(iconImageView_);
    shadow->setOffset(0, 10);
    shadow->setBlurRadius(10);
    // 0.15 of 255 is 38.25, cut to an alpha of 38.
    shadow->setColor(QColor(0, 0, 0, int(0.15 * 255)));
    iconImageView_->setGraphicsEffect(shadow);
}

void BookExportScreen::share()
{
    if (fileURL_.isEmpty())
        return;
    const QString name = QFileInfo(fileURL_).fileName();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    auto *dialog = new QFileDialog(this, tr("Save a Copy"), folder + QLatin1Char('/') + name);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The dialog deletes itself when closed, and the guarded pointer to it then becomes null
    // without further code.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    shareDialog_ = dialog;
    // The path is copied into the handler, so a file that becomes ready while the dialog is open
    // does not change which one is saved.
    const QString source = fileURL_;
    connect(dialog, &QFileDialog::fileSelected, this, [this, source](const QString &target) {
        // With the source itself as the target, the removal below would delete the file before it
        // could be copied.
        if (target == source)
            return;
        QFile::remove(target); // the dialog asked before replacing it
        // QFile::copy refuses to overwrite, which is why the target is removed first. The signal
        // is sent only after the copy succeeded.
        if (QFile::copy(source, target))
            emit shared(target);
    });
    // Returns at once; the choice comes later through the connection above.
    dialog->open();
}

QImage BookExportScreen::documentIcon(const QString &path, const QSize &size)
{
    const qreal scale = Device::mainScreenScale();
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    // The kind is matched by extension alone, so the file's contents are not read. The icon is
    // null if the desktop theme has none for that kind, and the page below is drawn instead.
    const QIcon themed =
        QIcon::fromTheme(QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).iconName());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!themed.isNull()) {
        themed.paint(&painter, QRect(QPoint(), size));
        return image;
    }
    // A page with a folded corner and the file's kind on it.
    const QRectF page(4, 2, size.width() - 8, size.height() - 4);
    // For a size of 96 by 120 the page is 88 by 116 at (4, 2), and the fold is 22.
    const qreal fold = page.width() / 4;
    const QPainterPath outline = Images::foldedPageOutline(page, fold);
    painter.fillPath(outline, Qt::white);
    painter.setPen(QPen(QColor(160, 160, 160), 1));
    painter.drawPath(outline);
    // These two lines are the crease of the fold: at 96 by 120 it runs from (70, 2) down to (70,
    // 24) and right to (92, 24).
    painter.drawLine(QPointF(page.right() - fold, page.top()), QPointF(page.right() - fold, page.top() + fold));
    painter.drawLine(QPointF(page.right() - fold, page.top() + fold), QPointF(page.right(), page.top() + fold));
    const QString suffix = QFileInfo(path).suffix().toUpper();
    const QColor band = suffix == QLatin1String("EPUB") ? QColor(230, 120, 30) : QColor(40, 90, 200);
    // The band starts a third of the page's height above its bottom and is a fifth of that height:
    // 23.2 for a page of 116, which gives the text 13 pixels.
    const QRectF label(page.left(), page.bottom() - page.height() / 3, page.width(), page.height() / 5);
    painter.fillRect(label, band);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(int(label.height() * 0.6));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(label, Qt::AlignCenter, suffix);
    return image;
}
