#include "shell/ConflictResolverViewController.h"

#include "platform/Appearance.h"
#include "platform/BackgroundWork.h"
#include "settings/ThemeManager.h"
#include "util/Dates.h"
#include "widgets/FocusRing.h"
#include "widgets/TypingPassThrough.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

ConflictResolverViewController::ConflictResolverViewController(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("conflictResolver"));
    auto *bar = new QWidget(this);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 6, 8, 6);
    auto *cancelButton = new QPushButton(tr("Cancel"), bar);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Return presses Done, once a row is marked; Cancel only when it has
    // the keyboard.
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, &ConflictResolverViewController::cancel);
    auto *title = new QLabel(tr("Resolve Conflict"), bar);
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    doneButton_ = new QPushButton(tr("Done"), bar);
    doneButton_->setObjectName(QStringLiteral("doneButton"));
    doneButton_->setEnabled(false);
    doneButton_->setDefault(true);
    connect(doneButton_, &QPushButton::clicked, this, &ConflictResolverViewController::done);
    barLayout->addWidget(cancelButton);
    barLayout->addWidget(title, 1);
    barLayout->addWidget(doneButton_);

    table_ = new QTableWidget(0, 2, this);
    table_->setObjectName(QStringLiteral("conflictVersions"));
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the buttons.
    table_->setTabKeyNavigation(false);
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int) { selectRow(row); });
    // Up and Down mark the row they come to. Not the table's current cell:
    // the table sets one by itself as it gets the keyboard, which would
    // choose a side for a writer who only turned to the screen.
    table_->installEventFilter(this);
    setFocusProxy(table_);
    new FocusRing(table_);

    noteLabel_ = new QLabel(this);
    noteLabel_->setObjectName(QStringLiteral("conflictNote"));
    noteLabel_->setWordWrap(true);
    noteLabel_->setContentsMargins(10, 6, 10, 6);
    noteLabel_->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(noteLabel_);
    layout->addWidget(table_, 1);
}

PresentationSheet *ConflictResolverViewController::makeResolverSheet(const QUrl &fileURL,
                                                                     ConflictResolverControllerDelegate *delegate,
                                                                     QWidget *presenter,
                                                                     const ConflictInEditor &conflict)
{
    auto *resolver = new ConflictResolverViewController;
    auto *sheet = new PresentationSheet(new NavigationDelegatingController(resolver), presenter);
    sheet->setObjectName(QStringLiteral("resolveConflictSheet"));
    sheet->setWindowTitle(resolver->tr("Resolve Conflict"));
    // Ended by Done or Cancel only.
    sheet->setModalInPresentation(true);
    resolver->setConflictInEditor(conflict);
    sheet->resize(460, resolver->note().isEmpty() ? 260 : 340);
    if (conflict.overEditorText) {
        sheet->passTypingBelow();
        auto *hint = new QLabel(resolver->tr("Typing goes on in your text until you turn here: press Esc in the "
                                             "text, or click this window."),
                                resolver);
        hint->setObjectName(QStringLiteral("typingHint"));
        hint->setWordWrap(true);
        hint->setContentsMargins(10, 4, 10, 6);
        resolver->layout()->addWidget(hint);
        QObject::connect(sheet->typingPassThrough(), &TypingPassThrough::turnedTo, hint, &QWidget::hide);
    }
    resolver->setFileURL(fileURL);
    resolver->setDelegate(delegate, presenter);
    return sheet;
}

ConflictResolverControllerDelegate *ConflictResolverViewController::delegate() const { return delegate_.get(); }

void ConflictResolverViewController::setDelegate(ConflictResolverControllerDelegate *delegate, QObject *lifetime)
{
    delegate_.set(delegate, lifetime);
}

void ConflictResolverViewController::setFileURL(const QUrl &url)
{
    fileURL_ = url;
    followFile();
    // Only the answer to the last assignment counts.
    const int listing = ++listing_;
    QPointer<ConflictResolverViewController> self(this);
    runInBackground(
        [url] {
            QList<FileVersion> versions;
            if (const std::optional<FileVersion> current = FileVersions::currentVersionOfItemAtURL(url))
                versions << *current;
            versions << FileVersions::unresolvedConflictVersionsOfItemAtURL(url);
            QStringList excerpts;
            for (const FileVersion &version : versions)
                excerpts << FileVersions::excerptOf(version);
            return std::make_pair(versions, excerpts);
        },
        [self, listing](std::pair<QList<FileVersion>, QStringList> listed) {
            if (!self || self->listing_ != listing)
                return;
            self->setVersions(listed.first, listed.second);
        });
}

void ConflictResolverViewController::setVersions(QList<FileVersion> versions, QStringList excerpts)
{
    // The text in the editor, which no version holds, is this side.
    if (conflict_.textNotKept && !fileURL_.isEmpty()) {
        versions << FileVersion::inMemory(fileURL_, conflict_.found);
        excerpts << conflict_.textExcerpt;
    }
    versions_ = versions;
    excerpts_ = excerpts;
    reloadData();
    emit versionsChanged();
}

void ConflictResolverViewController::setConflictInEditor(const ConflictInEditor &conflict)
{
    conflict_ = conflict;
    noteLabel_->setText(note());
    noteLabel_->setVisible(!noteLabel_->text().isEmpty());
}

void ConflictResolverViewController::lookAgainAtKeptTextsPlaces()
{
    // A side kept since (the app's data folder takes files again) is no
    // longer told.
    if (conflict_.lookAtSidesKept && !note().isEmpty()) {
        conflict_.lookAtSidesKept(conflict_);
        if (const QString said = note(); said != noteLabel_->text()) {
            noteLabel_->setText(said);
            noteLabel_->setVisible(!said.isEmpty());
        }
    }
    // Only a text no version holds is saved in a file.
    if (!conflict_.lookAtKeptTextsPlaces || note().isEmpty() || lookingAtPlaces_)
        return;
    lookingAtPlaces_ = true;
    QPointer<ConflictResolverViewController> self(this);
    runInBackground(
        [conflict = conflict_] {
            ConflictInEditor now = conflict;
            now.lookAtKeptTextsPlaces(now);
            return now;
        },
        [self](ConflictInEditor now) {
            if (!self)
                return;
            self->lookingAtPlaces_ = false;
            ConflictInEditor &conflict = self->conflict_;
            conflict.keptTextsFolder = now.keptTextsFolder;
            conflict.keptTextsDiskFull = now.keptTextsDiskFull;
            conflict.keptTextsFolderRefuses = now.keptTextsFolderRefuses;
            conflict.keptTextsFolderFull = now.keptTextsFolderFull;
            if (const QString said = self->note(); said != self->noteLabel_->text())
                self->noteLabel_->setText(said);
        });
}

QString ConflictResolverViewController::note() const
{
    // The store's own message names its internal files; the writer needs
    // only why nothing could be kept.
    const auto reason = [](const OptionalError &error) {
        if (!error)
            return QString();
        switch (error->code) {
        case FileErrorCode::writeOutOfSpace:
            return tr("the disk that holds the app’s data is full.");
        case FileErrorCode::writeNoPermission:
        case FileErrorCode::writeVolumeReadOnly:
            return tr("the app’s data folder refuses writes.");
        default:
            return error->localizedDescription;
        }
    };
    const OptionalError &other = conflict_.otherSideNotKept;
    const OptionalError &text = conflict_.textNotKept;
    const QString folder = QDir::toNativeSeparators(conflict_.keptTextsFolder);
    // What is said when the store failed for both sides (its reasons may
    // name each copy), for the other program's, and for the writer's: why
    // (%1), then where a file holds the side not kept, or why none can (%2).
    struct Sentences {
        QString both;
        QString otherSide;
        QString textSide;
    };
    Sentences said;
    QString place;
    if (!folder.isEmpty() && conflict_.keptTextsFolderRefuses) {
        // Nor can a file hold it: choosing the side it is not fails, and
        // says so, until a file can.
        place = (conflict_.keptTextsDiskFull ? tr("the disk that holds the document is full")
                                             : tr("the document’s folder takes no new files"))
            + tr(" and ")
            + (conflict_.keptTextsFolderFull ? tr("“%1” has no room either").arg(folder)
                                             : tr("“%1” takes no new files either").arg(folder));
        said = {tr("No version of either text could be kept: %1 Nor can the one you do not keep be saved in a file, "
                   "as %2: choosing a text fails until one of them takes it."),
                tr("No version of the other program’s text could be kept: %1 Nor can it be saved in a file, as %2: "
                   "keeping your text fails until one of them takes it."),
                tr("No version of your text could be kept: %1 Nor can it be saved in a file, as %2: keeping the other "
                   "program’s fails until one of them takes it.")};
    } else {
        // Beside the document, unless its folder takes no new files or its
        // disk is full.
        place = folder.isEmpty() ? tr("in a file beside the document")
            : conflict_.keptTextsDiskFull
            ? tr("in a file in “%1”, as the disk that holds the document is full").arg(folder)
            : tr("in a file in “%1”, as the document’s folder takes no new files").arg(folder);
        said = {tr("No version of either text could be kept: %1 The one you do not keep is saved %2."),
                tr("No version of the other program’s text could be kept: %1 If you keep your text, the other "
                   "program’s is saved %2."),
                tr("No version of your text could be kept: %1 If you keep the other program’s, yours is saved %2.")};
    }
    if (other && text)
        return said.both.arg(reason(other), place);
    QStringList sentences;
    if (other)
        sentences << said.otherSide.arg(reason(other), place);
    if (text)
        sentences << said.textSide.arg(reason(text), place);
    return sentences.join(QLatin1Char(' '));
}

int ConflictResolverViewController::numberOfRows() const { return versions_ ? int(versions_->size()) : 0; }

ConflictResolverViewController::Cell ConflictResolverViewController::cellForRow(int row) const
{
    Cell cell;
    if (!versions_ || row < 0 || row >= versions_->size())
        return cell;
    const FileVersion &version = versions_->at(row);
    if (version.isCurrent() && version.origin == FileVersion::Origin::halfWritten) {
        // A save cut off in the middle: no text to keep.
        cell.title = tr("Half written by a save that was cut off (the file on disk)");
    } else if (version.isCurrent()) {
        // In a conflict the file holds what another program wrote.
        cell.title = tr("Changed outside Diduduv (the file on disk)");
    } else if (version.isInMemory()) {
        cell.title = tr("Unsaved changes in Diduduv (the text in the window)");
    } else if (!version.localizedOrigin().isEmpty()) {
        cell.title = version.localizedOrigin();
    } else {
        const QString computer =
            version.localizedNameOfSavingComputer.value_or(tr("Unknown", "Unknown computer name."));
        cell.title = tr("Modified on %1", "AlertView title").arg(computer);
    }
    if (version.modificationDate)
        cell.detail = Dates::relativeText(*version.modificationDate);
    cell.excerpt = excerpts_.value(row);
    cell.hasCheckmark = selectedRow_ == row;
    return cell;
}

bool ConflictResolverViewController::shouldHighlightRow(int row) const
{
    return selectedRow_ != row && isChoosable(row);
}

bool ConflictResolverViewController::isChoosable(int row) const
{
    // A half-written file is never kept as if it were a whole text.
    return versions_ && row >= 0 && row < versions_->size()
        && !(versions_->at(row).isCurrent() && versions_->at(row).origin == FileVersion::Origin::halfWritten);
}

void ConflictResolverViewController::selectRow(int row)
{
    if (row < 0 || row >= numberOfRows() || !isChoosable(row))
        return;
    selectedRow_ = row;
    doneButton_->setEnabled(true);
    reloadData();
}

void ConflictResolverViewController::followFile()
{
    if (!fileWatcher_) {
        fileWatcher_ = new QFileSystemWatcher(this);
        relistTimer_ = new QTimer(this);
        relistTimer_->setSingleShot(true);
        // Once the writes of a change settled (a temporary file renamed over
        // the file, a write in several steps).
        relistTimer_->setInterval(250);
        connect(relistTimer_, &QTimer::timeout, this, [this] { setFileURL(fileURL_); });
        connect(fileWatcher_, &QFileSystemWatcher::fileChanged, relistTimer_, qOverload<>(&QTimer::start));
        connect(fileWatcher_, &QFileSystemWatcher::directoryChanged, relistTimer_, qOverload<>(&QTimer::start));
    }
    const QStringList watched = fileWatcher_->files() + fileWatcher_->directories();
    if (!watched.isEmpty())
        fileWatcher_->removePaths(watched);
    if (!fileURL_.isLocalFile())
        return;
    // The folder too: a file renamed over the document is another file.
    const QString path = fileURL_.toLocalFile();
    fileWatcher_->addPaths({path, QFileInfo(path).absolutePath()});
}

void ConflictResolverViewController::markNextRow(int step)
{
    int row = selectedRow_ ? *selectedRow_ + step : 0;
    while (row >= 0 && row < numberOfRows() && !isChoosable(row))
        row += step;
    if (row < 0 || row >= numberOfRows())
        return;
    selectRow(row);
    table_->setCurrentCell(row, 0);
}

bool ConflictResolverViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && key->modifiers() == Qt::NoModifier) {
            markNextRow(key->key() == Qt::Key_Down ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ConflictResolverViewController::cancel()
{
    if (ConflictResolverControllerDelegate *delegate = this->delegate())
        delegate->conflictResolverControllerCanceled(this);
}

void ConflictResolverViewController::done()
{
    if (!versions_ || !selectedRow_ || *selectedRow_ >= versions_->size())
        return;
    if (ConflictResolverControllerDelegate *delegate = this->delegate())
        delegate->conflictResolverControllerDidChooseVersion(this, versions_->at(*selectedRow_));
}

void ConflictResolverViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // What the note says of a file for a text follows the disks while the
    // screen shows: room may come back, or go.
    if ((conflict_.lookAtKeptTextsPlaces || conflict_.lookAtSidesKept) && !note().isEmpty()) {
        if (!placesTimer_) {
            placesTimer_ = new QTimer(this);
            placesTimer_->setInterval(1000);
            connect(placesTimer_, &QTimer::timeout, this, &ConflictResolverViewController::lookAgainAtKeptTextsPlaces);
        }
        placesTimer_->start();
        lookAgainAtKeptTextsPlaces();
    }
    QWidget *styled = PresentationSheet::containing(this);
    applyInterfaceStyle(styled ? styled : this, ThemeManager::customStyleForCurrentTheme());
}

void ConflictResolverViewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (placesTimer_)
        placesTimer_->stop();
}

void ConflictResolverViewController::reloadData()
{
    table_->setRowCount(numberOfRows());
    for (int row = 0; row < numberOfRows(); ++row) {
        const Cell cell = cellForRow(row);
        // The origin in bold, the beginning of the text under it.
        // The label draws the text; the item keeps it for accessibility.
        auto *title = new QTableWidgetItem;
        title->setData(Qt::AccessibleTextRole, cell.title + QLatin1Char('\n') + cell.excerpt);
        title->setToolTip(cell.excerpt);
        table_->setItem(row, 0, title);
        const QString grey = table_->palette().color(QPalette::PlaceholderText).name();
        auto *label = new QLabel(QStringLiteral("<b>%1</b><br><span style=\"color:%2\">%3</span>")
                                     .arg(cell.title.toHtmlEscaped(), grey, cell.excerpt.toHtmlEscaped()));
        label->setObjectName(QStringLiteral("versionLabel"));
        label->setWordWrap(true);
        label->setContentsMargins(6, 4, 6, 4);
        // Taps reach the table.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        table_->setCellWidget(row, 0, label);
        auto *detail = new QTableWidgetItem(cell.hasCheckmark ? cell.detail + QStringLiteral("  ✓") : cell.detail);
        detail->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(row, 1, detail);
    }
    // The row drawn current is the marked one; none is drawn current before
    // one is marked (the table would make its first current as it gets the
    // keyboard, and Down would then mark that one): a ring shows where the
    // keyboard is meanwhile.
    if (!selectedRow_)
        table_->setCurrentIndex(QModelIndex());
    table_->resizeRowsToContents();
}
