// The recovery copy of unsaved text, measured: a document open in the
// editor's text view (highlighted as in the app) and its TextDocument,
// wired as the editor wires them. Each run changes the text, lets the
// highlighter settle, marks the change, and records every event the GUI
// thread handles from the moment the recovery timer fires until the copy is
// on disk; a keystroke arrives while the copy is being written. Prints one
// "key=value" line.
//
//   recovery_bench --file FILE [--runs N]
//
// "take_ms": the timer's event, which hands the text to the pool.
// "gui_max_ms": the longest single event while the copy is written (the
// take, the keystroke, the write's completion): the longest the user waits.
// "key_ms" / "key_idle_ms": that keystroke, and one with no write under way.
// "write_ms": from the timer to the copy on disk.
// The peer, in the same run: the copy made on the GUI thread (the text
// built, encoded and written there), "naive_ms".
#include "documents/TextDocument.h"
#include "platform/RecoveryStore.h"
#include "platform/UserDefaults.h"
#include "textview/MarkdownHighlighter.h"
#include "textview/TextView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Times every event the GUI thread handles while recording, and notes when
// the recovery timer fires.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (depth_ > 0)
            return QApplication::notify(receiver, event);
        const bool recoveryTimer = event->type() == QEvent::Timer && isRecoveryTimer(receiver);
        ++depth_;
        QElapsedTimer timer;
        timer.start();
        const bool result = QApplication::notify(receiver, event);
        const double elapsed = timer.nsecsElapsed() / 1e6;
        --depth_;
        if (recoveryTimer) {
            fired = true;
            take = elapsed;
            firedAt.start();
        }
        if (recording || recoveryTimer)
            longest = std::max(longest, elapsed);
        return result;
    }

    static bool isRecoveryTimer(QObject *receiver)
    {
        auto *timer = qobject_cast<QTimer *>(receiver);
        return timer && timer->isSingleShot() && timer->interval() == Document::recoveryCopyMilliseconds;
    }

    bool recording = false;
    bool fired = false;
    double longest = 0;
    double take = 0;
    QElapsedTimer firedAt;

private:
    int depth_ = 0;
};

class Delegate : public TextDocumentDelegate {
public:
    explicit Delegate(TextView *view) : view_(view) {}
    void didRevertDocumentWith(bool) override {}
    void documentURLDidChange(const QUrl &) override {}
    QString getDataToSave() override { return view_->text(); }
    QString getTextToKeep() override { return view_->sharedText(); }
    void editingEnabled() override {}

private:
    TextView *view_;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

void settle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the condition holds, looking every millisecond.
bool waitFor(const std::function<bool()> &condition, int timeoutMilliseconds = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMilliseconds)
            return false;
        settle(1);
    }
    return true;
}

// A typed character, as the keyboard gives it to the view; its time on the
// GUI thread.
double typeKey(TextView &view)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QElapsedTimer timer;
    timer.start();
    QApplication::sendEvent(&view, &press);
    QApplication::sendEvent(&view, &release);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    TimedApplication app(argc, argv);
    QString file;
    int runs = 10;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--file"))
            file = args[i + 1];
        else if (args[i] == QLatin1String("--runs"))
            runs = args[i + 1].toInt();
    }
    QTemporaryDir work;
    if (file.isEmpty() || !QFile::exists(file) || !work.isValid()) {
        std::fprintf(stderr, "usage: recovery_bench --file FILE [--runs N]\n");
        return 2;
    }
    // The app's defaults, and a store of its own.
    UserDefaults::setStandardStoreFile(work.filePath(QStringLiteral("settings.ini")));
    qputenv("DIDUDUV_DATA_DIR", QFile::encodeName(work.filePath(QStringLiteral("data"))));
    RecoveryStore::setKeepsCopies(true);
    const QString path = work.filePath(QStringLiteral("Document.md"));
    QFile::copy(file, path);

    TextView view;
    view.resize(900, 700);
    view.show();
    Delegate delegate(&view);
    TextDocument document(QUrl::fromLocalFile(path));
    document.setDelegate(&delegate);
    document.setAutosaveInterval(0);
    bool opened = false;
    document.openWithCompletionHandler([&opened](bool success) { opened = success; });
    if (!waitFor([&] { return opened; }))
        return 1;
    view.setText(document.text().value_or(QString()));
    view.markdownHighlighter()->waitForParse(60000);
    settle(500);
    const QString copyPath = work.filePath(QStringLiteral("data/Recovery"));

    QList<double> takes, gui, keys, idleKeys, writes, naive;
    for (int run = 0; run < runs; ++run) {
        // A keystroke with no copy being written, then the highlighter's
        // work done, so that the window below holds the copy's work alone.
        idleKeys << typeKey(view);
        view.markdownHighlighter()->waitForParse(60000);
        settle(200);
        const qint64 size = view.text().toUtf8().size();
        const auto copied = [&] {
            for (const QFileInfo &info : QDir(copyPath).entryInfoList({QStringLiteral("*.text")}, QDir::Files))
                if (info.size() == size)
                    return true;
            return false;
        };

        app.fired = false;
        app.longest = 0;
        document.updateChangeCount(Document::ChangeKind::done);
        if (!waitFor([&] { return app.fired; }))
            return 1;
        app.recording = true;
        // Typed while the copy is made.
        keys << typeKey(view);
        app.longest = std::max(app.longest, keys.last());
        if (!waitFor(copied))
            return 1;
        writes << app.firedAt.nsecsElapsed() / 1e6;
        app.recording = false;
        takes << app.take;
        gui << app.longest;
        std::fprintf(stderr, "run %d: take %.2f key %.2f longest %.2f write %.1f\n", run, app.take, keys.last(),
                     app.longest, writes.last());
        view.markdownHighlighter()->waitForParse(60000);
        settle(200);

        // The peer: the same copy made on the GUI thread.
        QElapsedTimer timer;
        timer.start();
        const QByteArray bytes = view.text().toUtf8();
        RecoveryStore::keep(work.filePath(QStringLiteral("Peer.md")), bytes, RecoveryStore::Kind::unsaved);
        naive << timer.nsecsElapsed() / 1e6;
    }
    const double guiMax = *std::max_element(gui.begin(), gui.end());
    std::printf("bytes=%lld runs=%d take_ms_max=%.2f gui_max_ms=%.2f gui_median_ms=%.2f key_ms_max=%.2f "
                "key_idle_ms_median=%.2f key_idle_ms_max=%.2f write_ms_median=%.2f naive_ms_median=%.2f "
                "naive_over_gui_max=%.1f\n",
                static_cast<long long>(QFileInfo(path).size()), runs, *std::max_element(takes.begin(), takes.end()),
                guiMax, median(gui), *std::max_element(keys.begin(), keys.end()), median(idleKeys),
                *std::max_element(idleKeys.begin(), idleKeys.end()), median(writes), median(naive),
                guiMax > 0 ? median(naive) / guiMax : 0.0);
    return 0;
}
