#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QListWidget;
class QPushButton;

// What the DOCX export screen needs from the options screen.
struct DocxExportRequest {
    QString fontName;
    bool pageNumbersEnabled = false;
    int pageNumbersAlignment = 0;
    QString sourceText;
    QString resourceFolderPath;
    QString dstFilePath;
    // The text holds bytes of its file (TextReading::holdsBytes).
    bool holdsBytes = false;
};

// The logic of the DOCX options: the body fonts and the page numbers, each
// choice stored at once in the preferences. No copy of a setting is kept;
// every answer reads the store.
class DocxOptions {
public:
    // The body fonts by their stored index; the default (0) for any other.
    enum class DocxFontType : int { avenirNext = 0, cochin = 1, helveticaNeue = 2, optima = 3, timesNewRoman = 4 };
    static constexpr int fontCount = 5;
    static QString fontName(qint64 index);

    // The row showing the stored font; none when the stored index is no row.
    static std::optional<int> checkedFontRow();
    // Stores the font of the row; false (nothing stored) when it is the
    // stored one already or no row.
    static bool chooseFont(int row);

    // Section 0: the fonts; section 1: the page-number switch and, while page
    // numbers are on, the alignment.
    static int rowCount(int section);

    static bool pageNumbersEnabled();
    static void setPageNumbersEnabled(bool enabled);
    static int pageNumbersAlignment();
    // Segments outside 0 to 2 store 0.
    static void setPageNumbersAlignment(int segment);
};

// The options screen: the font list and the page-number controls, the
// "Export" button that leads to the export screen and a close button.
class DocxOptionsController : public QWidget {
    Q_OBJECT

public:
    explicit DocxOptionsController(QWidget *parent = nullptr);

    QString sourceText;
    QString resourceFolderPath;
    QString dstFilePath;
    bool holdsBytes = false;

    QListWidget *fontList() const { return fontList_; }
    QCheckBox *pageNumbersSwitch() const { return pageNumbersSwitch_; }
    // The segments: left, centre, right.
    QAbstractButton *alignmentSegment(int index) const;
    QWidget *alignmentRow() const { return alignmentRow_; }
    QPushButton *exportButton() const { return exportButton_; }
    QPushButton *closeButton() const { return closeButton_; }

    // What the export screen gets: the choices as shown, the text and where
    // the file goes.
    DocxExportRequest exportRequest() const;

    // Shows the stored choices again.
    void refresh();

signals:
    void exportRequested(const DocxExportRequest &request);
    void closeRequested();

private:
    void fontRowSelected(int row);
    void switchStateDidChange(bool on);
    void pageNumbersAlignmentControlDidChange(int segment);

    QListWidget *fontList_;
    QCheckBox *pageNumbersSwitch_;
    QWidget *alignmentRow_;
    QButtonGroup *alignmentControl_;
    QPushButton *exportButton_;
    QPushButton *closeButton_;
};
