// The preview's Export button shows clearly that it has the keyboard, and
// the Export buttons' label reads as well with the keyboard on it as without, in each of the
// five themes: whatever marks the focus (a ring, a highlight) stands out
// and keeps the label's contrast against what is behind it at 4.5:1 or
// more.
#include "TestSupport.h"
#include "export/DocxExportController.h"
#include "export/DocxExportMenu.h"
#include "export/DocxOptionsController.h"
#include "export/PDFPreviewView.h"
#include "platform/UserDefaults.h"
#include "preview/MarkdownPreviewController.h"
#include "preview/PreviewSchemeHandler.h"
#include "settings/PreferenceKeys.h"
#include "settings/ThemeManager.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// The colour most of the picture has, what the label stands on: the
// average of the largest group of like colours (a style's fills are
// gradients).
QColor background(const QImage &image)
{
    struct Group {
        int count = 0;
        qint64 red = 0, green = 0, blue = 0;
    };
    QHash<int, Group> groups;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel(image.pixel(x, y));
            Group &group = groups[(pixel.red() / 32) << 16 | (pixel.green() / 32) << 8 | pixel.blue() / 32];
            ++group.count;
            group.red += pixel.red();
            group.green += pixel.green();
            group.blue += pixel.blue();
        }
    Group largest;
    for (const Group &group : std::as_const(groups))
        if (group.count > largest.count)
            largest = group;
    if (largest.count == 0)
        return QColor();
    return QColor(int(largest.red / largest.count), int(largest.green / largest.count),
                  int(largest.blue / largest.count));
}

// What the button's window shows where the button is.
QImage shownAt(QAbstractButton *button)
{
    QWidget *window = button->window();
    return window->grab(QRect(button->mapTo(window, QPoint()), button->size())).toImage();
}

// The button given the keyboard as Tab gives it, and what its window then
// shows where it is.
QImage shownFocused(QAbstractButton *button)
{
    QWidget *window = button->window();
    window->activateWindow();
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    button->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([button] { return button->hasFocus(); }, slowWorkTimeout))
        return {};
    settle();
    return shownAt(button);
}

struct Label {
    QAbstractButton *button;
    QColor colour;
};

using Screen = std::function<Label(QList<QPointer<QWidget>> &keep)>;

} // namespace

Q_DECLARE_METATYPE(Screen)

class ExportLabelContrastTest : public QObject {
    Q_OBJECT

private slots:
    void theFocusedLabelKeepsItsContrast_data();
    void theFocusedLabelKeepsItsContrast();
};

void ExportLabelContrastTest::theFocusedLabelKeepsItsContrast_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<Screen>("screen");
    const QList<std::pair<const char *, Screen>> screens = {
        {"preview bar",
         [](QList<QPointer<QWidget>> &keep) {
             auto *preview = new MarkdownPreviewController;
             keep << preview;
             preview->resize(720, 400);
             preview->show();
             return Label{preview->exportButton(), ThemeManager::previewStyle()->toolbar_tint};
         }},
        {"PDF sheet",
         [](QList<QPointer<QWidget>> &keep) {
             auto *sheet = new PDFPreviewView(QStringLiteral("Text.\n"), QStringLiteral("Notes"), ContentParameters(),
                                              QDir::tempPath());
             keep << sheet;
             sheet->show();
             QAbstractButton *exportButton = nullptr;
             for (QPushButton *button : sheet->findChildren<QPushButton *>())
                 if (button->text() == QLatin1String("Export"))
                     exportButton = button;
             return Label{exportButton, exportButton->palette().color(QPalette::ButtonText)};
         }},
        {"DOCX sheet",
         [](QList<QPointer<QWidget>> &keep) {
             DocxExportMenu *menu =
                 DocxExportMenu::present(nullptr, QStringLiteral("Text.\n"), QString(), QStringLiteral("Notes"));
             keep << menu;
             return Label{menu->optionsController()->exportButton(), QColor(Qt::white)};
         }},
    };
    for (int theme = 0; theme < 5; ++theme)
        for (const auto &[name, screen] : screens)
            QTest::newRow(QByteArray(name) + ", theme " + QByteArray::number(theme)) << theme << screen;
}

void ExportLabelContrastTest::theFocusedLabelKeepsItsContrast()
{
    QFETCH(int, theme);
    QFETCH(Screen, screen);
    TemporaryPreferenceStore preferences;
    UserDefaults::standard().setInteger(QLatin1String(theme_pref_key), theme);
    QList<QPointer<QWidget>> keep;
    const Label label = screen(keep);
    QVERIFY(label.button);
    QVERIFY(QTest::qWaitForWindowExposed(label.button->window()));
    settle();
    const QImage unfocused = shownAt(label.button);
    const QImage focused = shownFocused(label.button);
    QVERIFY(!focused.isNull());
    // The keyboard there shows clearly (the preview's bar rings it).
    if (QTest::currentDataTag() == QByteArray("preview bar, theme ") + QByteArray::number(theme)) {
        const QString unclear = unclearFocusMark(focused, unfocused);
        QVERIFY2(unclear.isEmpty(), qPrintable(unclear));
    }
    takeScreenshot(QStringLiteral("focused-export-")
                   + QString::fromUtf8(QTest::currentDataTag())
                         .replace(QRegularExpression(QStringLiteral("\\W+")), QStringLiteral("-")));
    // The label is drawn in its colour, and stands on a colour it reads on.
    QVERIFY2(pixelsNear(focused, label.colour, 24) > 0, qPrintable(label.colour.name()));
    const QColor behind = background(focused);
    const double ratio = contrastRatio(label.colour, behind);
    QVERIFY2(
        ratio >= 4.5,
        qPrintable(QStringLiteral("%1 on %2: %3:1").arg(label.colour.name(), behind.name()).arg(ratio, 0, 'f', 2)));
    for (const QPointer<QWidget> &window : keep)
        delete window.data();
}

int main(int argc, char *argv[])
{
    PreviewSchemeHandler::registerSchemes();
    QApplication application(argc, argv);
    ExportLabelContrastTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ExportLabelContrastTest.moc"
