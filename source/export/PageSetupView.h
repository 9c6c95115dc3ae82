#pragma once

#include "export/PaperInfo.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QToolButton;
class QWidget;

// The form on which the user edits the shared page setup: paper size, page
// numbers in the header and the footer with their alignment, and the four
// margins. Every control writes the page setup at once; the setup is
// announced and saved when the form is hidden. In printing mode the paper
// size is left out: the print dialog chooses paper itself.
class PageSetupView : public QWidget {
    Q_OBJECT

public:
    explicit PageSetupView(bool isPrinting, PaperInfo &paperInfo = PaperInfo::shared(), QWidget *parent = nullptr);

    bool isPrinting() const { return isPrinting_; }

    // Margins are edited from 0 to 1.5 inches in quarter inches.
    static constexpr double step = 0.25;

    // The controls, for tests and the print screen.
    QComboBox *paperPicker() const { return paperPicker_; }
    QCheckBox *headerNumbers() const { return headerNumbers_; }
    QComboBox *headerAlignment() const { return headerAlignment_; }
    QCheckBox *footerNumbers() const { return footerNumbers_; }
    QComboBox *footerAlignment() const { return footerAlignment_; }
    QDoubleSpinBox *marginStepper(int side) const { return marginSteppers_[side]; } // top, bottom, left, right
    QToolButton *marginsDisclosure() const { return marginsDisclosure_; }
    QWidget *marginsGroup() const { return marginsGroup_; }
    void restoreDefaultMargins();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QGroupBox *accessorySection(const QString &title, bool isHeader);
    void showPaperInfo();
    void setAccessory(bool isHeader, const PageAccessory &accessory);

    bool isPrinting_;
    PaperInfo &paperInfo_;
    QComboBox *paperPicker_ = nullptr;
    QCheckBox *headerNumbers_ = nullptr;
    QComboBox *headerAlignment_ = nullptr;
    QCheckBox *footerNumbers_ = nullptr;
    QComboBox *footerAlignment_ = nullptr;
    QDoubleSpinBox *marginSteppers_[4] = {};
    QToolButton *marginsDisclosure_ = nullptr;
    QWidget *marginsGroup_ = nullptr;
    bool showing_ = false;
};

// The form alone in a window titled "Page Setup" with a "Done" button.
class PDFPageOptionsView : public QDialog {
    Q_OBJECT

public:
    explicit PDFPageOptionsView(bool isPrinting, QWidget *parent = nullptr, PaperInfo &paperInfo = PaperInfo::shared());

    PageSetupView *form() const { return form_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    PageSetupView *form_;
};
