/*
 * Checks the small helpers around Qt's widgets and text documents: alerts, escaping and clearing
 * of formatted text, text positions, rectangles and hiding of views. Each test builds its own
 * documents or widgets and reads the result back through Qt's own interface. Tests that depend on
 * a theme write the preference first and then look at what the helper makes of it. Several need
 * laid out widgets, so the program runs with a full QApplication.
 */
#include "TestSupport.h"

#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "util/Device.h"
#include "widgets/UiHelpers.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

class UITest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void alerts();
    void escapeKeepsFormatsWithoutDoubleEscaping();
    void clearMarkup();
    void textViewPositions();
    void rectsDevicesAndViews();
};

void UITest::alerts()
{
    TemporaryPreferenceStore temporary;
    // Set before the alert is built, because the alert's palette is expected to follow the theme.
    UserDefaults::standard().setInteger(theme_pref_key, 3);
    // The caller owns the returned box, which is deleted here at the end of the test.
    std::unique_ptr<QMessageBox> box(
        Alerts::alertViewWithTitle(QStringLiteral("Export Error."), QStringLiteral("Disk full")));
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->buttons().first()->text(), QStringLiteral("OK"));
    // The only button has the reject role even though it reads OK.
    QCOMPARE(box->buttonRole(box->buttons().first()), QMessageBox::RejectRole);
    QCOMPARE(box->text(), QStringLiteral("Export Error."));
    QCOMPARE(box->informativeText(), QStringLiteral("Disk full"));
    QVERIFY(box->palette().color(QPalette::Window).lightnessF() < 0.5); // Night is dark

    int handled = 0;
    // Title and message may both be absent. The handler runs from the click alone, without the box
    // being shown, and runs once.
    std::unique_ptr<QMessageBox> custom(
        Alerts::alertViewWithTitle(std::nullopt, std::nullopt, QStringLiteral("Close"), [&] { ++handled; }));
    QCOMPARE(custom->buttons().first()->text(), QStringLiteral("Close"));
    custom->buttons().first()->click();
    QCOMPARE(handled, 1);
}

void UITest::escapeKeepsFormatsWithoutDoubleEscaping()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    // The text goes in as separate runs, so that the bold of the ampersand can be told from the
    // plain start.
    cursor.insertText(QStringLiteral("a<"));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("&"), bold);
    cursor.insertText(QStringLiteral("\tb>"));

    AttributedText::escapeXMLSymbols(document);
    // The ampersands of the new entities must not be escaped again, or "&lt;" would end as
    // "&amp;lt;". The tab turns into four spaces.
    QCOMPARE(document.toPlainText(), QStringLiteral("a&lt;&amp;    b&gt;"));
    QTextCursor probe(&document);
    // A cursor reports the format of the character before it. "&amp;" fills places 5 to 9, so
    // position 6 reads its first character, which must have kept the bold.
    probe.setPosition(6); // inside "&amp;"
    QCOMPARE(probe.charFormat().fontWeight(), int(QFont::Bold));
    probe.setPosition(2); // inside "&lt;"
    QVERIFY(probe.charFormat().fontWeight() != int(QFont::Bold));
}

void UITest::clearMarkup()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat marked;
    marked.setForeground(Qt::red);
    marked.setBackground(Qt::yellow);
    marked.setFontStrikeOut(true);
    marked.setFontUnderline(true);
    marked.setAnchorHref(QStringLiteral("https://example.org"));
    marked.setFontItalic(true);
    cursor.insertText(QStringLiteral("abcdef"), marked);

    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(21);
    QTextBlockFormat paragraph;
    paragraph.setTopMargin(7);
    // The range is a start and a length: {1, 3} covers "bcd". The paragraph format reaches the
    // whole block even though the range is only part of it.
    AttributedText::clearMarkupFor(document, {1, 3}, {QColor(Qt::blue), paragraph, std::nullopt});

    QTextCursor probe(&document);
    // Position 3 reads the "c", in the middle of the range.
    probe.setPosition(3);
    const QTextCharFormat cleared = probe.charFormat();
    QCOMPARE(cleared.foreground().color(), QColor(Qt::blue));
    QCOMPARE(cleared.background().style(), Qt::NoBrush);
    QVERIFY(!cleared.fontStrikeOut());
    QVERIFY(!cleared.fontUnderline());
    QVERIFY(cleared.anchorHref().isEmpty());
    QVERIFY(cleared.fontItalic()); // other attributes stay
    QCOMPARE(document.firstBlock().blockFormat().topMargin(), 7.0);
    probe.setPosition(6); // outside the range
    QCOMPARE(probe.charFormat().foreground().color(), QColor(Qt::red));

    // The "a" was outside the first range and is still red. Without a colour given, its foreground
    // is removed rather than kept.
    AttributedText::clearMarkupFor(document, {0, 1}, {std::nullopt, std::nullopt, font});
    probe.setPosition(1);
    QCOMPARE(probe.charFormat().font().pointSize(), 21);
    QVERIFY(probe.charFormat().foreground().style() == Qt::NoBrush);
}

void UITest::textViewPositions()
{
    QPlainTextEdit view;
    view.resize(400, 300);
    view.setPlainText(QStringLiteral("first line\nsecond line"));
    const QTextDocument &document = *view.document();

    QTextCursor cursor = view.textCursor();
    cursor.setPosition(2);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    // Start and length, not start and end: from 2 to 7 is a length of 5.
    QCOMPARE(TextViews::rangeFrom(cursor), (TextRange{2, 5}));

    // The text has 10 + 1 + 11 = 22 characters, so 22 is the position after the last one and still
    // valid, while 23 is not.
    QCOMPARE(TextViews::textPositionFor(document, 22), std::optional<int>(22));
    QVERIFY(!TextViews::textPositionFor(document, 23));
    QVERIFY(!TextViews::textPositionFor(document, -1));
    QVERIFY(!TextViews::isPositionAtEndOfDocument(document, std::nullopt));

    cursor.movePosition(QTextCursor::End);
    view.setTextCursor(cursor);
    QVERIFY(TextViews::isCursorAtEndOfDocument(view));
    cursor.setPosition(3);
    // The selection stops at 21, one short of the end.
    cursor.setPosition(21, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    QVERIFY(!TextViews::isCursorAtEndOfDocument(view));

    const QRect word = TextViews::frameOf(view, {0, 5});
    QVERIFY(word.width() > 0 && word.height() > 0);
    // The second line starts at 11, after the ten letters and spaces of the first and its line
    // break.
    const QRect second = TextViews::frameOf(view, {11, 6});
    QVERIFY(second.top() > word.top());
    // 20 + 10 runs past the 22 characters, which gives an empty rectangle instead of a shortened
    // one.
    QCOMPARE(TextViews::frameOf(view, {20, 10}), QRect());
}

void UITest::rectsDevicesAndViews()
{
    // Half the size is taken off each way: 10 - 2 = 8 and 20 - 3 = 17.
    QCOMPARE(Rects::rectWithCenter(QPointF(10, 20), QSizeF(4, 6)), QRectF(8, 17, 4, 6));
    QCOMPARE(Rects::center(QRectF(8, 17, 4, 6)), QPointF(10, 20));
    QVERIFY(!Device::platform().isEmpty());
    QVERIFY(!Device::isPad() && !Device::isPhone());

    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *left = new QPushButton(QStringLiteral("left"));
    auto *right = new QPushButton(QStringLiteral("right"));
    // The layout gives both buttons to the window, which deletes them with itself.
    layout->addWidget(left);
    layout->addWidget(right);
    window.resize(400, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    Views::setHidden(left, true); // invisible, keeps its place
    QApplication::processEvents();
    // Positions change only when the layout runs, so it is run at once before x() is read.
    layout->activate();
    QVERIFY(!left->isVisible());
    QVERIFY(right->x() > 100);
    Views::setHidden(left, true, true); // gives up its place
    layout->activate();
    // With the left button's place given up, the right one starts near the window's edge.
    QVERIFY(right->x() < 50);
    // Showing again also restores the place given up before.
    Views::setHidden(left, false);
    layout->activate();
    QVERIFY(left->isVisible());

    TemporaryPreferenceStore temporary;
    // The theme is read from the preference on each call: 4 gives dark, and 2 gives light right
    // after it.
    UserDefaults::standard().setInteger(kPreviewThemePrefKey, 4);
    QCOMPARE(ColorScheme::previewTheme(), InterfaceStyle::dark);
    UserDefaults::standard().setInteger(kPreviewThemePrefKey, 2);
    QCOMPARE(ColorScheme::previewTheme(), InterfaceStyle::light);
}

QTEST_MAIN(UITest)
#include "UITest.moc"
