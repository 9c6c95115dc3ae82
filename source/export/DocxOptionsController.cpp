/*
 * Reads and writes the DOCX choices in the preferences and shows them as a font list, a
 * page-number switch and an alignment row. A change is stored first, and refresh() then sets the
 * controls from the store, so the widgets follow the stored values. The export button packs the
 * choices, the text and the destination into a DocxExportRequest and emits it.
 */
#include "export/DocxOptionsController.h"

#include "export/BookExportScreen.h"
#include "export/DocxPackage.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "settings/Preferences.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

QString DocxOptions::fontName(qint64 index) { return DocxPackage::fontName(index); }

std::optional<int> DocxOptions::checkedFontRow()
{
    // Compared as 64 bits before narrowing, so a huge stored number cannot wrap round into a valid
    // row.
    const qint64 stored = UserDefaults::standard().integerForKey(QString::fromLatin1(kDocxFontPrefKey));
    if (stored < 0 || stored >= fontCount)
        return std::nullopt;
    return int(stored);
}

bool DocxOptions::chooseFont(int row)
{
    // An invalid stored index matches no row: with 9 stored, a click on row 0 is still written,
    // although fontName(9) already gives the font of row 0.
    if (row < 0 || row >= fontCount || checkedFontRow() == row)
        return false;
    UserDefaults::standard().setInteger(QString::fromLatin1(kDocxFontPrefKey), row);
    return true;
}

int DocxOptions::rowCount(int section)
{
    switch (section) {
    case 0:
        return fontCount;
    case 1:
        return pageNumbersEnabled() ? 2 : 1;
    default:
        return 0;
    }
}

bool DocxOptions::pageNumbersEnabled() { return Preferences::docxPageNumbers(); }

void DocxOptions::setPageNumbersEnabled(bool enabled)
{
    UserDefaults::standard().setBool(QString::fromLatin1(kDocxPageNumbersPrefKey), enabled);
}

int DocxOptions::pageNumbersAlignment() { return Preferences::docxPageNumbersAlignment(); }

void DocxOptions::setPageNumbersAlignment(int segment) { Preferences::setDocxPageNumbersAlignment(segment); }

DocxOptionsController::DocxOptionsController(QWidget *parent) : QWidget(parent)
{
    const BookOptionsFrame frame = makeBookOptionsFrame(this, tr("DOCX Options"));
    QVBoxLayout *content = frame.content;
    closeButton_ = frame.closeButton;
    exportButton_ = frame.exportButton;
    connect(closeButton_, &QPushButton::clicked, this, &DocxOptionsController::closeRequested);

    auto *fontHeader = new QLabel(tr("FONT"), this);
    content->addWidget(fontHeader);
    fontList_ = new QListWidget(this);
    fontList_->setObjectName(QStringLiteral("fontList"));
    // Each row shows its font in that font, at the size of callout text.
    const int calloutSize = QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSize() + 1;
    for (int row = 0; row < DocxOptions::fontCount; ++row) {
        auto *item = new QListWidgetItem(DocxOptions::fontName(row), fontList_);
        QFont font(DocxOptions::fontName(row));
        font.setPointSize(calloutSize);
        item->setFont(font);
        item->setSizeHint(QSize(0, 34));
    }
    // Five rows of 34 pixels plus 4 make a list 174 pixels high; the 34 must match the size hint
    // of the rows above.
    fontList_->setFixedHeight(34 * DocxOptions::fontCount + 4);
    connect(fontList_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { fontRowSelected(fontList_->row(item)); });
    content->addWidget(fontList_);

    content->addSpacing(12);
    content->addWidget(new QLabel(tr("PAGE NUMBERS"), this));
    pageNumbersSwitch_ = new QCheckBox(tr("Page Numbers"), this);
    pageNumbersSwitch_->setObjectName(QStringLiteral("pageNumbersSwitch"));
    connect(pageNumbersSwitch_, &QCheckBox::toggled, this, &DocxOptionsController::switchStateDidChange);
    content->addWidget(pageNumbersSwitch_);

    alignmentRow_ = new QWidget(this);
    auto *alignment = new QHBoxLayout(alignmentRow_);
    alignment->setContentsMargins(0, 0, 0, 0);
    alignment->setSpacing(0);
    alignmentControl_ = new QButtonGroup(this);
    const QString segments[] = {tr("Left"), tr("Center"), tr("Right")};
    for (int index = 0; index < 3; ++index) {
        auto *segment = new QPushButton(segments[index], alignmentRow_);
        segment->setCheckable(true);
        // The button's id is the stored alignment value (0 left, 1 centre, 2 right), so ids are
        // stored and looked up without a mapping.
        alignmentControl_->addButton(segment, index);
        alignment->addWidget(segment);
    }
    connect(alignmentControl_, &QButtonGroup::idClicked, this,
            &DocxOptionsController::pageNumbersAlignmentControlDidChange);
    content->addWidget(alignmentRow_);
    content->addStretch(1);

    // The request is built at the click, so it holds the choices and the public fields as they are
    // then, not as they were at construction.
    connect(exportButton_, &QPushButton::clicked, this, [this] { emit exportRequested(exportRequest()); });

    // Needs all the controls to exist, so it comes last.
    refresh();
}

QAbstractButton *DocxOptionsController::alignmentSegment(int index) const { return alignmentControl_->button(index); }

void DocxOptionsController::refresh()
{
    const std::optional<int> checked = DocxOptions::checkedFontRow();
    for (int row = 0; row < DocxOptions::fontCount; ++row)
        fontList_->item(row)->setIcon(rowCheckmark(checked == row));
    const bool on = DocxOptions::pageNumbersEnabled();
    {
        // Changing the box from code would emit toggled, and switchStateDidChange would store the
        // value again and call refresh() a second time.
        const QSignalBlocker blocker(pageNumbersSwitch_);
        pageNumbersSwitch_->setChecked(on);
    }
    alignmentRow_->setVisible(on);
    // idClicked answers only user clicks, so checking a segment here stores nothing. A stored
    // value with no segment leaves the checked one as it was.
    if (QAbstractButton *segment = alignmentControl_->button(DocxOptions::pageNumbersAlignment()))
        segment->setChecked(true);
}

void DocxOptionsController::fontRowSelected(int row)
{
    // The checkmark icon shows the choice, so the list's own highlight is removed after a click,
    // even when the font stays the same.
    fontList_->clearSelection();
    if (DocxOptions::chooseFont(row))
        refresh();
}

void DocxOptionsController::switchStateDidChange(bool on)
{
    DocxOptions::setPageNumbersEnabled(on);
    refresh();
}

void DocxOptionsController::pageNumbersAlignmentControlDidChange(int segment)
{
    DocxOptions::setPageNumbersAlignment(segment);
    refresh();
}

DocxExportRequest DocxOptionsController::exportRequest() const
{
    DocxExportRequest request;
    // The raw stored index goes in: fontName() turns one outside the list into the default font,
    // where checkedFontRow() gives none.
    request.fontName =
        DocxOptions::fontName(UserDefaults::standard().integerForKey(QString::fromLatin1(kDocxFontPrefKey)));
    request.pageNumbersEnabled = pageNumbersSwitch_->isChecked();
    // checkedId() is -1 while no segment is checked, which becomes 0, left.
    request.pageNumbersAlignment = alignmentControl_->checkedId() < 0 ? 0 : alignmentControl_->checkedId();
    request.sourceText = sourceText;
    request.resourceFolderPath = resourceFolderPath;
    request.dstFilePath = dstFilePath;
    request.holdsBytes = holdsBytes;
    return request;
}
