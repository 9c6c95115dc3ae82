/*
 * Builds the form that edits a PaperInfo, and the dialog around it. Data runs in a circle: a
 * control writes to PaperInfo, which signals when the value differs, and showPaperInfo copies the
 * whole setup back into the controls. The showing_ flag breaks the circle for controls whose
 * signals also fire when code sets them. Edits take effect at once but are stored when the form is
 * hidden, which also posts a notification.
 */
#include "export/PageSetupView.h"

#include "platform/Appearance.h"
#include "platform/NotificationCenter.h"
#include "settings/PreferenceKeys.h"
#include "widgets/UiHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Left is the fallback for a value that is neither center nor right. When the icon theme lacks the
// name the icon is null and the entry shows its text alone.
QIcon alignmentIcon(PageNumbersAlignment alignment)
{
    const char *name = alignment == PageNumbersAlignment::center ? "format-justify-center"
        : alignment == PageNumbersAlignment::right               ? "format-justify-right"
                                                                 : "format-justify-left";
    return QIcon::fromTheme(QLatin1String(name));
}

} // namespace

// Keeps a reference to the page setup, which must outlive the form. The controls are filled at the
// very end, because showPaperInfo uses both sections and all four steppers.
PageSetupView::PageSetupView(bool isPrinting, PaperInfo &paperInfo, QWidget *parent)
    : QWidget(parent),
      isPrinting_(isPrinting),
      paperInfo_(paperInfo)
{
    setObjectName(QStringLiteral("pageSetupView"));
    auto *layout = new QVBoxLayout(this);

    // When printing, paperPicker_ stays null, so whoever uses it has to test it first.
    if (!isPrinting_) {
        auto *paper = new QGroupBox(tr("Paper Size"), this);
        auto *paperLayout = new QFormLayout(paper);
        paperPicker_ = new QComboBox(paper);
        paperPicker_->setObjectName(QStringLiteral("paperPicker"));
        for (PaperSize size : PaperSizes::allCases()) {
            // The raw value travels as the item's data, so reading and selecting a paper do not
            // depend on its position in the list.
            const qint64 raw = qint64(size);
            paperPicker_->addItem(PaperSizes::name(raw), int(raw));
            paperPicker_->setItemData(paperPicker_->count() - 1, PaperSizes::description(raw), Qt::ToolTipRole);
        }
        paperLayout->addRow(tr("Format"), paperPicker_);
        // activated comes from the user's choice and not from setCurrentIndex, so this handler
        // needs no test of showing_.
        connect(paperPicker_, &QComboBox::activated, this,
                [this](int index) { paperInfo_.setPaperSize(PaperSize(paperPicker_->itemData(index).toInt())); });
        layout->addWidget(paper);
    }

    layout->addWidget(accessorySection(tr("Page Header"), true));
    layout->addWidget(accessorySection(tr("Page Footer"), false));

    // Margins: a disclosure group, collapsed when the form opens.
    marginsDisclosure_ = new QToolButton(this);
    marginsDisclosure_->setObjectName(QStringLiteral("marginsDisclosure"));
    marginsDisclosure_->setText(tr("Margins"));
    marginsDisclosure_->setCheckable(true);
    marginsDisclosure_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    marginsDisclosure_->setArrowType(Qt::RightArrow);
    marginsDisclosure_->setAutoRaise(true);
    layout->addWidget(marginsDisclosure_);
    marginsGroup_ = new QWidget(this);
    auto *marginsLayout = new QFormLayout(marginsGroup_);
    // This order is shared with the fields array below and the values array in showPaperInfo;
    // change all three together. The untranslated word also names the control, "Top" giving
    // "topMargin", while the label is translated.
    const char *sides[] = {QT_TR_NOOP("Top"), QT_TR_NOOP("Bottom"), QT_TR_NOOP("Left"), QT_TR_NOOP("Right")};
    for (int side = 0; side < 4; ++side) {
        auto *stepper = new QDoubleSpinBox(marginsGroup_);
        stepper->setObjectName(QLatin1String(sides[side]).toString().toLower() + QStringLiteral("Margin"));
        // A value loaded outside the range is shown as it is.
        stepper->setRange(Margins::minimum, Margins::maximum);
        stepper->setSingleStep(step);
        // The stepper rounds to two decimals, enough for quarter inches. A stored 0.333 shows as
        // 0.33 and stays 0.333 in the setup, as showing_ stops the write back; one step up then
        // writes 0.58.
        stepper->setDecimals(2);
        stepper->setSuffix(QStringLiteral(" in"));
        stepper->setAlignment(Qt::AlignRight);
        // The value changes only by its steps.
        if (auto *field = stepper->findChild<QLineEdit *>())
            field->setReadOnly(true);
        marginSteppers_[side] = stepper;
        marginsLayout->addRow(tr(sides[side]), stepper);
        connect(stepper, &QDoubleSpinBox::valueChanged, this, [this, side](double value) {
            if (showing_)
                return;
            // Margins are set as a whole, so the current ones are copied and one side replaced;
            // the other three go back untouched.
            Margins margins = paperInfo_.margins();
            double *fields[] = {&margins.top, &margins.bottom, &margins.left, &margins.right};
            *fields[side] = value;
            paperInfo_.setMargins(margins);
        });
    }
    auto *restore = new QPushButton(tr("Restore Defaults"), marginsGroup_);
    restore->setObjectName(QStringLiteral("restoreDefaults"));
    connect(restore, &QPushButton::clicked, this, &PageSetupView::restoreDefaultMargins);
    auto *restoreRow = new QHBoxLayout;
    restoreRow->addStretch();
    restoreRow->addWidget(restore);
    restoreRow->addStretch();
    marginsLayout->addRow(restoreRow);
    // Matches the unchecked button and its right arrow. toggled fires on a change, so the starting
    // state has to be set by hand.
    marginsGroup_->setVisible(false);
    layout->addWidget(marginsGroup_);
    connect(marginsDisclosure_, &QToolButton::toggled, this, [this](bool open) {
        marginsDisclosure_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        marginsGroup_->setVisible(open);
    });
    layout->addStretch();

    // Any of the four changes refreshes the entire form, including changes made elsewhere. With
    // the form as receiver the connections end when it is destroyed, though the page setup lives
    // on.
    for (auto signal : {&PaperInfo::paperSizeChanged, &PaperInfo::headerChanged, &PaperInfo::footerChanged,
                        &PaperInfo::marginsChanged})
        connect(&paperInfo_, signal, this, &PageSetupView::showPaperInfo);
    // No signal announces the values already there, so the first filling is done directly.
    showPaperInfo();
}

// Builds one group for the header or the footer and stores its two controls in the matching
// members; isHeader is captured so that the handlers write to the same side. The caller puts the
// group into the layout.
QGroupBox *PageSetupView::accessorySection(const QString &title, bool isHeader)
{
    auto *section = new QGroupBox(title, this);
    auto *form = new QFormLayout(section);
    auto *numbers = new QCheckBox(tr("Page Numbers"), section);
    auto *alignment = new QComboBox(section);
    const QString prefix = isHeader ? QStringLiteral("header") : QStringLiteral("footer");
    numbers->setObjectName(prefix + QStringLiteral("Numbers"));
    alignment->setObjectName(prefix + QStringLiteral("Alignment"));
    for (auto value : {PageNumbersAlignment::left, PageNumbersAlignment::center, PageNumbersAlignment::right})
        alignment->addItem(alignmentIcon(value), PageNumbersAlignments::name(value), int(value));
    form->addRow(numbers);
    form->addRow(tr("Alignment"), alignment);
    (isHeader ? headerNumbers_ : footerNumbers_) = numbers;
    (isHeader ? headerAlignment_ : footerAlignment_) = alignment;

    // toggled also fires from setChecked, hence the test of showing_, which keeps a refresh from
    // writing to the setup.
    connect(numbers, &QCheckBox::toggled, this, [this, isHeader](bool on) {
        if (showing_)
            return;
        // The alignment and format stay as they are.
        PageAccessory accessory = isHeader ? paperInfo_.header() : paperInfo_.footer();
        accessory.type = on ? PageAccessoryType::pageNumber : PageAccessoryType::none;
        setAccessory(isHeader, accessory);
    });
    connect(alignment, &QComboBox::activated, this, [this, isHeader, alignment](int index) {
        PageAccessory accessory = isHeader ? paperInfo_.header() : paperInfo_.footer();
        accessory.alignment = PageNumbersAlignment(alignment->itemData(index).toInt());
        setAccessory(isHeader, accessory);
    });
    return section;
}

// An accessory equal to the stored one is ignored by PaperInfo, so picking the same alignment
// again signals nothing.
void PageSetupView::setAccessory(bool isHeader, const PageAccessory &accessory)
{
    isHeader ? paperInfo_.setHeader(accessory) : paperInfo_.setFooter(accessory);
}

// Runs after each change, also one made by this form. Writing a margin leads back here while the
// stepper is still signalling; its value is already the stored one, so the circle ends.
void PageSetupView::showPaperInfo()
{
    showing_ = true;
    if (paperPicker_)
        paperPicker_->setCurrentIndex(paperPicker_->findData(int(paperInfo_.paperSize())));
    for (bool isHeader : {true, false}) {
        const PageAccessory accessory = isHeader ? paperInfo_.header() : paperInfo_.footer();
        QCheckBox *numbers = isHeader ? headerNumbers_ : footerNumbers_;
        QComboBox *alignment = isHeader ? headerAlignment_ : footerAlignment_;
        const bool on = accessory.type == PageAccessoryType::pageNumber;
        numbers->setChecked(on);
        alignment->setCurrentIndex(alignment->findData(int(accessory.alignment)));
        // The alignment row shows only while page numbers are on.
        auto *form = static_cast<QFormLayout *>(alignment->parentWidget()->layout());
        // Hides the label together with the field. The alignment is still set above, so it is
        // right when the row comes back.
        form->setRowVisible(alignment, on);
    }
    const Margins margins = paperInfo_.margins();
    const double values[] = {margins.top, margins.bottom, margins.left, margins.right};
    for (int side = 0; side < 4; ++side) {
        // A stored value outside the stepper's range is still shown.
        QDoubleSpinBox *stepper = marginSteppers_[side];
        // The range goes first, or setValue would cut the value to the old limits. With limits of
        // 0 and 1.5, a stored 2 widens the range to 2; stepped down to 1.75, it narrows to 1.75,
        // so the way back up is closed.
        stepper->setRange(std::min(Margins::minimum, values[side]), std::max(Margins::maximum, values[side]));
        stepper->setValue(values[side]);
    }
    showing_ = false;
}

// The steppers are not touched here; they follow through marginsChanged.
void PageSetupView::restoreDefaultMargins() { paperInfo_.setMargins(Margins::defaultMargins()); }

// Posted before saving, so a listener must read the PaperInfo and not the stored data. QDialog
// hides before it emits finished, so handlers of finished find the setup already saved.
void PageSetupView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    NotificationCenter::defaultCenter().post(QLatin1String(NotificationName::pageOptionsUpdated));
    paperInfo_.save();
}

// There is no way to cancel: edits reach the page setup as they are made, and closing by Escape
// keeps them just as "Done" does.
PDFPageOptionsView::PDFPageOptionsView(bool isPrinting, QWidget *parent, PaperInfo &paperInfo) : QDialog(parent)
{
    setObjectName(QStringLiteral("pdfPageOptionsView"));
    setWindowTitle(tr("Page Setup"));
    setMinimumWidth(360);
    auto *layout = new QVBoxLayout(this);
    form_ = new PageSetupView(isPrinting, paperInfo, this);
    layout->addWidget(form_);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *done = buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole);
    QFont bold = done->font();
    bold.setBold(true);
    done->setFont(bold);
    done->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    applyInterfaceStyle(this, ColorScheme::previewTheme());
}

void PDFPageOptionsView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The form is filled in by the keyboard from its first control, which
    // shows that it has the keyboard before any Tab.
    setAttribute(Qt::WA_KeyboardFocusChange);
    // Without a paper picker, the header's check box is the first control.
    QWidget *first = form_->paperPicker() ? static_cast<QWidget *>(form_->paperPicker()) : form_->headerNumbers();
    first->setFocus(Qt::TabFocusReason);
}
