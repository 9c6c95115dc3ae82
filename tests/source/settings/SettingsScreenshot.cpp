// Shows the settings window on one page in one theme, for screenshots:
//   settings_screenshot THEME PAGE [--grab FILE]
// THEME is an editor theme number (0..4); PAGE names the page ("editor",
// "theme", "typography", "textfont", "fontpicker", "codefont", "layout", "structure",
// "editing", "help", "preview", "previewfont", "previewtheme",
// "previewlayout", "plugins"). The settings live in a temporary folder.
// With --grab the window is painted into the file and the program ends;
// otherwise it stays on screen until it is closed, and prints the colour of
// the list's background.
#include "platform/UserDefaults.h"
#include "settings/EditingOptionsViewController.h"
#include "settings/FontFamilyViewController.h"
#include "settings/PreferenceKeys.h"
#include "settings/PreviewOptionsViewController.h"
#include "settings/SettingsViewController.h"
#include "settings/SettingsWindow.h"
#include "settings/TypographyViewController.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Opens the page the way a user would, by the rows that lead to it.
bool openPage(SettingsWindow &window, const QString &page)
{
    using Editor = SettingsViewController::Destination;
    using Preview = PreviewOptionsViewController::Destination;
    auto editor = [&](Editor d) { emit window.editorRoot()->row(d)->activated(); };
    auto preview = [&](Preview d) {
        window.setRoot(SettingsWindow::Root::preview);
        emit window.previewRoot()->row(d)->activated();
    };
    auto typography = [&](TypographyViewController::Destination d) {
        editor(Editor::typography);
        auto *page = qobject_cast<TypographyViewController *>(window.topViewController());
        emit page->destinationRequested(d);
    };
    auto advanced = [&](AdvancedOptionsViewController::Destination d) {
        editor(Editor::advanced);
        emit qobject_cast<AdvancedOptionsViewController *>(window.topViewController())->row(d)->activated();
    };
    if (page == QLatin1String("editor"))
        return true;
    if (page == QLatin1String("theme"))
        editor(Editor::theme);
    else if (page == QLatin1String("typography"))
        editor(Editor::typography);
    else if (page == QLatin1String("textfont"))
        typography(TypographyViewController::Destination::textFont);
    else if (page == QLatin1String("fontpicker")) {
        typography(TypographyViewController::Destination::textFont);
        qobject_cast<FontFamilyViewController *>(window.topViewController())->showFontPicker();
    } else if (page == QLatin1String("codefont"))
        typography(TypographyViewController::Destination::codeFont);
    else if (page == QLatin1String("layout"))
        editor(Editor::layout);
    else if (page == QLatin1String("structure"))
        advanced(AdvancedOptionsViewController::Destination::structure);
    else if (page == QLatin1String("editing"))
        advanced(AdvancedOptionsViewController::Destination::editing);
    else if (page == QLatin1String("help"))
        editor(Editor::help);
    else if (page == QLatin1String("preview"))
        window.setRoot(SettingsWindow::Root::preview);
    else if (page == QLatin1String("previewfont"))
        preview(Preview::font);
    else if (page == QLatin1String("previewtheme"))
        preview(Preview::theme);
    else if (page == QLatin1String("previewlayout"))
        preview(Preview::layout);
    else if (page == QLatin1String("plugins"))
        preview(Preview::plugins);
    else
        return false;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 3) {
        QTextStream(stderr) << "usage: settings_screenshot THEME PAGE [--grab FILE]\n";
        return 2;
    }
    QTemporaryDir folder;
    UserDefaults::setStandardStoreFile(folder.filePath(QStringLiteral("preferences.ini")));
    UserDefaults &store = UserDefaults::standard();
    // The settings of a first launch.
    store.setInteger(theme_pref_key, arguments[1].toInt());
    store.setFloat(kTextFontSizePrefKey, 16);
    store.setInteger(kLineWidthPrefKey, 64);
    store.setDouble(kLineHeightPrefKey, 1.6);
    store.setInteger(kTabWidthPrefKey, 4);
    store.setInteger(kIndentWidthPrefKey, 4);
    store.setBool(kSyntaxHighlightPrefKey, true);
    store.setBool(autocapitalization_pref_key, true);
    store.setBool(autocorrection_pref_key, true);
    for (const char *key : {kMathEnabledPrefKey, kMermaidEnabled, kFlowchartEnabled, kHighlightJsEnabledPrefKey,
                            kPreviewScrollSyncPrefKey})
        store.setBool(QLatin1String(key), true);

    SettingsWindow window;
    if (!openPage(window, arguments[2])) {
        QTextStream(stderr) << "unknown page: " << arguments[2] << "\n";
        return 2;
    }
    window.setAttribute(Qt::WA_DontShowOnScreen, arguments.contains(QLatin1String("--grab")));
    window.show();
    const qsizetype grab = arguments.indexOf(QLatin1String("--grab"));
    if (grab > 0 && grab + 1 < arguments.size()) {
        for (int pass = 0; pass < 5; ++pass)
            QApplication::processEvents();
        return window.grab().save(arguments[grab + 1]) ? 0 : 1;
    }
    // What the screenshot must show where the list has no rows.
    QTextStream(stdout) << "background " << window.colors().tableBackground.name() << Qt::endl;
    QObject::connect(&window, &QDialog::finished, &application, &QApplication::quit);
    return application.exec();
}
