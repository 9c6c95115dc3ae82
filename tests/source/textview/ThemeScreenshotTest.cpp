// Screenshots of the text view showing a rich sample in each of the five
// themes, taken from the X display (run under Xvfb by
// textview_screenshot_test.sh). Each must show the theme's background, link,
// heading-marker and code-background colours, and each theme must look
// different from the others. The PNGs are kept in the folder named by
// TEXTVIEW_SCREENSHOTS.
#include "TestSupport.h"

#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "settings/ThemeManager.h"
#include "textview/MarkdownHighlighter.h"
#include "textview/TextView.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

namespace {

// The sample must hold the constructs whose colours are counted later: links, headings, and two
// code blocks, one fenced as mermaid and one indented. In a raw string the four leading spaces and
// the quotes reach the parser as written.
const char *const sample = R"(Title: A rich sample
Author: Someone

# Heading one

Some *emphasis*, **strong** text, `inline code`, a [link](https://example.com)
and an ![image](https://example.com/i.png). ~~Struck~~ and $x_1^2$ math.

## A list with tasks

- [x] done task
- [ ] open task
1. first
2. second

> A quoted paragraph that goes on long enough to wrap onto a second line
> in the view.

```mermaid
graph TD
A --> B %% a comment
```

    indented code

<div class="note">HTML <b>block</b></div>

| a | b |
|---|---|
| 1 | 2 |
)";

} // namespace

class ThemeScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so no picture is taken from
        // another platform.
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "run under Xvfb with the xcb platform");
        folder = qEnvironmentVariable("TEXTVIEW_SCREENSHOTS", QDir::currentPath());
        QDir().mkpath(folder);
    }

    void theme_data()
    {
        // The row's number serves three times: as the stored preference, as the argument of
        // styleFor() and in the picture's file name.
        QTest::addColumn<int>("theme");
        const char *names[] = {"Light", "Sunset", "Dusk", "Night", "Dark"};
        for (int theme = 0; theme < 5; ++theme)
            QTest::newRow(names[theme]) << theme;
    }
    void theme()
    {
        QFETCH(int, theme);
        // Declared before the view, so the view is destroyed first, while the temporary
        // preferences still exist.
        TemporaryPreferenceStore preferences;
        UserDefaults &store = UserDefaults::standard();
        store.setInteger(QString::fromLatin1(theme_pref_key), theme);
        store.setFloat(QString::fromLatin1(kTextFontSizePrefKey), 16);
        store.setBool(QString::fromLatin1(kSyntaxHighlightPrefKey), true);
        TextView view;
        view.setWindowTitle(QStringLiteral("Theme %1").arg(theme));
        view.resize(900, 860);
        view.move(0, 0);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setText(QString::fromUtf8(sample));
        // The sample's colours depend on the parse, so the picture is taken only after it has
        // finished.
        QVERIFY(view.markdownHighlighter()->waitForParse());
        const QImage image = grabFromScreen(view.viewport());
        // Saved before the pixel counts are checked, so a theme that fails them still leaves its
        // picture to look at.
        QVERIFY(image.save(QDir(folder).filePath(QStringLiteral("textview-theme-%1.png").arg(theme))));

        const TextEditorStyle &style = *ThemeManager::styleFor(theme);
        const int area = image.width() * image.height();
        const int background = pixelsNear(image, style.background_color, 2);
        const int codeBackground = pixelsNear(image, style.code_bk_color, 2);
        const int links = pixelsNear(image, style.link_title_color);
        const int markers = pixelsNear(image, style.highlight_text_color);
        qInfo("theme %d: background %d, code background %d, link %d, markers %d of %d pixels", theme, background,
              codeBackground, links, markers, area);
        // A viewport of the full 900 by 860 would have 774000 pixels, of which more than 258000
        // must then be background.
        QVERIFY(background > area / 3);
        // Two code blocks across the column.
        QVERIFY(codeBackground > 20000);
        QVERIFY(links > 20);
        QVERIFY(markers > 20);
        // Reached only when each check above held, since a failing QVERIFY returns from the
        // function.
        shots.append(image);
    }

    void themesDiffer()
    {
        // Qt Test runs the slots in declaration order, so the rows of theme() have filled the list
        // by now. One failed row leaves fewer than five pictures and fails here too, as does
        // running this function alone.
        QCOMPARE(shots.size(), 5);
        for (int a = 0; a < shots.size(); ++a)
            for (int b = a + 1; b < shots.size(); ++b)
                QVERIFY2(shots[a] != shots[b],
                         qPrintable(QStringLiteral("themes %1 and %2 look the same").arg(a).arg(b)));
    }

private:
    QString folder;
    // Appended in row order, so with all five present the index is the theme's number.
    QList<QImage> shots;
};

QTEST_MAIN(ThemeScreenshotTest)
#include "ThemeScreenshotTest.moc"
