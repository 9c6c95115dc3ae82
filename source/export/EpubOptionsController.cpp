/*
 * Gathers title, author and cover for a book and hands them over as one request when Export is
 * clicked. Each edit of a text field passes a validator that asks EpubOptions whether the new
 * length is allowed. Cover choices go from the row list or the file picker into EpubOptions, whose
 * coverChanged signal redraws the rows and the file name label. Title and author are read from
 * their fields only when the request is built.
 */
#include "export/EpubOptionsController.h"

#include "export/BookExportScreen.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// Judges every edit of a field before it is made, against the text the
// field held before it.
class LengthLimit : public QValidator {
public:
    explicit LengthLimit(QLineEdit *field) : QValidator(field), before_(field->text())
    {
        // The signal comes after a change has gone through, so during validate before_ still holds
        // the text being replaced. It also comes for text set from code, which makes an overlong
        // preset the new baseline.
        connect(field, &QLineEdit::textChanged, this, [this](const QString &text) { before_ = text; });
    }
    State validate(QString &input, int &) const override
    {
        return EpubOptions::shouldChangeText(before_, input) ? Acceptable : Invalid;
    }

private:
    QString before_;
};

} // namespace

bool EpubOptions::shouldChangeCharacters(qsizetype currentLength, qsizetype replacedLength, qsizetype replacementLength)
{
    // With 50 characters of which 3 are selected, pasting 3 gives 50 and passes, while pasting 4
    // gives 51 and is refused. With 60, deleting one gives 59, which passes by the second test.
    const qsizetype newLength = currentLength + replacementLength - replacedLength;
    return newLength <= CharLimit || newLength <= currentLength;
}

bool EpubOptions::shouldChangeText(const QString &current, const QString &proposed)
{
    const qsizetype newLength = characterCount(proposed);
    const qsizetype currentLength = characterCount(current);
    return newLength <= CharLimit || newLength <= currentLength;
}

qsizetype EpubOptions::characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder starts at 0 and returns -1 past the end, so each step counts one cluster and an
    // empty text gives 0. A letter followed by a combining accent counts once, though it takes two
    // QChars.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

void EpubOptions::setCoverFileURL(const std::optional<QUrl> &url)
{
    coverFileURL_ = url;
    emit coverChanged();
}

void EpubOptions::documentPickerDidPick(const QList<QUrl> &urls)
{
    if (!urls.isEmpty())
        setCoverFileURL(urls.first());
}

void EpubOptions::documentPickerWasCancelled() { setCoverFileURL(std::nullopt); }

std::optional<QString> EpubOptions::coverFileName() const
{
    if (!coverFileURL_)
        return std::nullopt;
    // QUrl::path() decodes percent escapes, so a name with a space is shown with the space and not
    // as %20.
    return QFileInfo(coverFileURL_->path()).fileName();
}

EpubExportRequest EpubOptions::exportRequest(const QString &title, const QString &author,
                                             const std::optional<QUrl> &cover)
{
    // Surrounding white space is dropped as well: "  Lattice " becomes "Lattice", and three spaces
    // become none.
    auto given = [](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return std::nullopt;
        return text.trimmed();
    };
    return EpubExportRequest{given(title), given(author), cover};
}

EpubOptionsController::EpubOptionsController(QWidget *parent) : QWidget(parent)
{
    const BookOptionsFrame frame = makeBookOptionsFrame(this, tr("EPUB Options"));
    QVBoxLayout *content = frame.content;
    closeButton_ = frame.closeButton;
    exportButton_ = frame.exportButton;
    connect(closeButton_, &QPushButton::clicked, this, &EpubOptionsController::closeRequested);

    content->addWidget(new QLabel(tr("BOOK"), this));
    auto *fields = new QFormLayout;
    titleField_ = new QLineEdit(this);
    titleField_->setObjectName(QStringLiteral("titleField"));
    titleField_->setPlaceholderText(tr("Title"));
    authorField_ = new QLineEdit(this);
    authorField_->setObjectName(QStringLiteral("authorField"));
    authorField_->setPlaceholderText(tr("Author"));
    fields->addRow(tr("Title"), titleField_);
    fields->addRow(tr("Author"), authorField_);
    content->addLayout(fields);
    // The validator copies the field's text when it is built and belongs to the field as its
    // child, so it lives as long as the field does.
    titleField_->setValidator(new LengthLimit(titleField_));
    authorField_->setValidator(new LengthLimit(authorField_));
    // Return gives up the keyboard and inserts nothing.
    connect(titleField_, &QLineEdit::returnPressed, titleField_, &QWidget::clearFocus);
    connect(authorField_, &QLineEdit::returnPressed, authorField_, &QWidget::clearFocus);

    content->addSpacing(12);
    content->addWidget(new QLabel(tr("COVER"), this));
    coverRows_ = new QListWidget(this);
    coverRows_->setObjectName(QStringLiteral("coverRows"));
    for (const QString &title : {tr("No Cover"), tr("Choose Cover Image…")}) {
        auto *item = new QListWidgetItem(title, coverRows_);
        item->setSizeHint(QSize(0, 34));
    }
    // Two rows of 34 pixels and 4 to spare make 72. Another row needs more height here and its own
    // case in the click handler, which treats every row but 0 as the picker.
    coverRows_->setFixedHeight(34 * 2 + 4);
    connect(coverRows_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // The checkmark shows the choice, so the highlight of the clicked row is removed at once.
        coverRows_->clearSelection();
        if (coverRows_->row(item) == 0)
            options_.setCoverFileURL(std::nullopt);
        else
            openCoverPicker();
    });
    content->addWidget(coverRows_);
    coverFilenameLabel_ = new QLabel(this);
    coverFilenameLabel_->setObjectName(QStringLiteral("coverFilenameLabel"));
    content->addWidget(coverFilenameLabel_);
    content->addStretch(1);

    connect(exportButton_, &QPushButton::clicked, this, [this] { emit exportRequested(exportRequest()); });

    connect(&options_, &EpubOptions::coverChanged, this, &EpubOptionsController::refreshCoverRows);
    // No coverChanged has been emitted yet, so the first state is drawn by a direct call.
    refreshCoverRows();
}

void EpubOptionsController::refreshCoverRows()
{
    coverRows_->item(0)->setIcon(rowCheckmark(options_.isNoCoverChecked()));
    // Row 1 is a command and not a state, so it is never checked; a chosen cover shows in the
    // label below instead.
    coverRows_->item(1)->setIcon(rowCheckmark(false));
    const std::optional<QString> name = options_.coverFileName();
    coverFilenameLabel_->setText(name.value_or(QString()));
    coverFilenameLabel_->setHidden(!name);
}

void EpubOptionsController::openCoverPicker()
{
    auto *picker = new QFileDialog(this, tr("Choose Cover Image"));
    picker->setFileMode(QFileDialog::ExistingFile);
    picker->setNameFilter(tr("Images (*.png *.jpg *.jpeg *.gif *.svg)"));
    picker->setOption(QFileDialog::DontUseNativeDialog);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once and the result arrives through the two signals. The QPointer goes
    // null when the closed picker deletes itself.
    coverPicker_ = picker;
    connect(picker, &QFileDialog::urlsSelected, this,
            [this](const QList<QUrl> &urls) { options_.documentPickerDidPick(urls); });
    connect(picker, &QDialog::rejected, this, [this] { options_.documentPickerWasCancelled(); });
    picker->open();
}

EpubExportRequest EpubOptionsController::exportRequest() const
{
    return EpubOptions::exportRequest(titleField_->text(), authorField_->text(), options_.coverFileURL());
}
