// Times the preview's body refresh: from the refresh timer's firing (the
// editor's call of refreshWithFullReload with NO) to the new body shown in
// the page, plug-ins included, and the longest time the GUI thread did not
// answer meanwhile (a 1 ms heartbeat's largest gap). The first refresh after
// the page loads sends the whole body, the later ones (one edit each) the
// blocks that changed.
//   preview_refresh FILE[:BYTES]...
// BYTES takes the first bytes of the file, cut at a line end.
#include "TestSupport.h"
#include "platform/UserDefaults.h"
#include "preview/MarkdownPreviewController.h"
#include "preview/PreviewSchemeHandler.h"
#include "settings/PreferenceKeys.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

class BenchEditor : public PreviewEditor {
public:
    QUrl url;
    QUrl documentURL() const override { return url; }
    QString documentTitle() const override { return QStringLiteral("bench"); }
    std::optional<QList<QUrl>> accessIssuesList() const override { return std::nullopt; }
    PreviewTextView *previewTextView() const override { return nullptr; }
};

struct Measure {
    double milliseconds;
    double longestGap;
};

// One refresh, timed, with the GUI thread's heartbeat.
Measure refresh(MarkdownPreviewController &preview, const QString &text)
{
    QElapsedTimer beat;
    double longest = 0;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longest = std::max(longest, beat.nsecsElapsed() / 1e6);
        beat.restart();
    });
    QSignalSpy shown(&preview, &MarkdownPreviewController::bodyShown);
    preview.setSourceText(text);
    QElapsedTimer clock;
    beat.start();
    heartbeat.start();
    clock.start();
    preview.refreshWithFullReload(false);
    const bool done = shown.wait(60000);
    const double elapsed = clock.nsecsElapsed() / 1e6;
    heartbeat.stop();
    longest = std::max(longest, beat.nsecsElapsed() / 1e6);
    return {done ? elapsed : -1, longest};
}

QString readInput(const QString &argument)
{
    const QString path = argument.section(QLatin1Char(':'), 0, 0);
    const qsizetype limit =
        argument.contains(QLatin1Char(':')) ? argument.section(QLatin1Char(':'), 1).toLongLong() : -1;
    QByteArray bytes = fileContents(path);
    if (limit > 0 && bytes.size() > limit) {
        bytes.truncate(limit);
        bytes.truncate(bytes.lastIndexOf('\n') + 1);
    }
    return QString::fromUtf8(bytes);
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    PreviewSchemeHandler::registerSchemes();
    QApplication application(argc, argv);
    TemporaryPreferenceStore store;
    TemporaryDataFolder data;
    // The settings of a first launch: every plug-in on.
    for (const char *key : {kMathEnabledPrefKey, kMermaidEnabled, kFlowchartEnabled, kHighlightJsEnabledPrefKey,
                            kPreviewScrollSyncPrefKey})
        UserDefaults::standard().setBool(QLatin1String(key), true);

    std::printf("| input | bytes | first refresh ms | its GUI gap ms | later refreshes median ms | max ms | "
                "their GUI gap ms |\n");
    std::printf("|---|--:|--:|--:|--:|--:|--:|\n");
    for (int index = 1; index < argc; ++index) {
        const QString argument = QString::fromLocal8Bit(argv[index]);
        const QString text = readInput(argument);
        QTemporaryDir folder;
        BenchEditor editor;
        editor.url = QUrl::fromLocalFile(QDir(folder.path()).filePath(QStringLiteral("bench.md")));
        MarkdownPreviewController preview;
        preview.setTextEditorController(&editor);
        preview.resize(900, 900);
        preview.show();
        QSignalSpy loaded(&preview, &MarkdownPreviewController::pageLoadFinished);
        preview.setSourceText(text);
        preview.refreshWithFullReload(true);
        if (!loaded.wait(120000)) {
            std::fprintf(stderr, "the first page of %s did not load\n", qPrintable(argument));
            return 1;
        }
        QTest::qWait(3000); // the plug-ins' first drawing
        // The first refresh after a page load sends the whole body; the
        // later ones only the blocks that changed.
        std::vector<Measure> measures;
        for (int edit = 0; edit < 8; ++edit) {
            const Measure measure = refresh(preview, text + QStringLiteral("\n\nEdit %1.\n").arg(edit));
            if (measure.milliseconds < 0) {
                std::fprintf(stderr, "a refresh of %s did not finish\n", qPrintable(argument));
                return 1;
            }
            measures.push_back(measure);
            // Refreshes come no closer than the editor's timer, 1.5 s after
            // the last change.
            QTest::qWait(1500);
        }
        std::vector<double> later;
        double laterGap = 0;
        for (size_t at = 1; at < measures.size(); ++at) {
            later.push_back(measures[at].milliseconds);
            laterGap = std::max(laterGap, measures[at].longestGap);
        }
        std::sort(later.begin(), later.end());
        const QString name = QFileInfo(argument.section(':', 0, 0)).fileName()
            + (argument.contains(':') ? QStringLiteral(" (first part)") : QString());
        std::printf("| %s | %lld | %.0f | %.1f | %.0f | %.0f | %.1f |\n", qPrintable(name),
                    static_cast<long long>(text.toUtf8().size()), measures[0].milliseconds, measures[0].longestGap,
                    later[later.size() / 2], later.back(), laterGap);
        std::fflush(stdout);
    }
    return 0;
}
