// Makes the EPUB book of a Markdown file as the app does: the preview shows
// the document and its plug-ins draw, and the export menu's EPUB screens
// make the book of the page drawn again off screen with the body a book
// holds. Prints when the page was shown and its plug-ins done, and the time
// the book took from the opening of the EPUB screens to the finished file
// (its page drawn included); copies the book to OUTPUT.
//   epub_book INPUT OUTPUT
#include "TestSupport.h"
#include "export/PreviewExporter.h"
#include "platform/UserDefaults.h"
#include "preview/PreviewTestSupport.h"
#include "settings/PreferenceKeys.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cstdio>

namespace {

class BenchEditor : public PreviewEditor {
public:
    QUrl url;
    QUrl documentURL() const override { return url; }
    QString documentTitle() const override { return QFileInfo(url.toLocalFile()).completeBaseName(); }
    std::optional<QList<QUrl>> accessIssuesList() const override { return std::nullopt; }
    PreviewTextView *previewTextView() const override { return nullptr; }
};

} // namespace

int main(int argc, char *argv[])
{
    prepareWebEngine();
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: epub_book INPUT OUTPUT\n");
        return 2;
    }
    // The app's exports, as the app installs them when it starts.
    PreviewExporter::install();
    TemporaryPreferenceStore store;
    TemporaryDataFolder data;
    // The settings of a first launch: every plug-in on.
    for (const char *key : {kMathEnabledPrefKey, kMermaidEnabled, kFlowchartEnabled, kHighlightJsEnabledPrefKey})
        UserDefaults::standard().setBool(QLatin1String(key), true);

    const QString input = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString output = QString::fromLocal8Bit(argv[2]);
    BenchEditor editor;
    editor.url = QUrl::fromLocalFile(input);
    MarkdownPreviewController preview;
    preview.setTextEditorController(&editor);
    preview.resize(900, 900);
    preview.show();
    QElapsedTimer shown;
    shown.start();
    if (!loadPage(preview, QString::fromUtf8(fileContents(input)), 300000)) {
        std::fprintf(stderr, "the page of %s did not load\n", argv[1]);
        return 1;
    }
    const double loaded = shown.nsecsElapsed() / 1e9;
    if (!waitForPlugins(preview, 900000)) {
        std::fprintf(stderr, "the plug-ins did not finish drawing\n");
        return 1;
    }
    const double drawn = shown.nsecsElapsed() / 1e9;

    QElapsedTimer clock;
    clock.start();
    const EpubExport book = exportEpub(preview, {}, 600000);
    if (!book.succeeded) {
        std::fprintf(stderr, "EPUB Creation Failed!\n");
        return 1;
    }
    const double milliseconds = clock.nsecsElapsed() / 1e6;
    QFile::remove(output);
    if (!QFile::copy(book.screen->fileURL(), output)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s: %lld bytes of Markdown; page shown in %.1f s, plug-ins done at %.1f s; book of %lld bytes "
                "made in %.0f ms\n",
                qPrintable(QFileInfo(input).fileName()), static_cast<long long>(QFileInfo(input).size()), loaded, drawn,
                static_cast<long long>(QFileInfo(output).size()), milliseconds);
    return 0;
}
