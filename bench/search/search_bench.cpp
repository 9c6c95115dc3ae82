// The editor's search, measured: searching and counting a string in the
// editor's text view (highlighted as in the app) holding the file, and
// Replace All of every match, each through the search bar's controller, the
// editor's search delegate and the text view's marks as the editor wires
// them. Prints one "key=value" line per measurement.
//
//   search_bench --file FILE --mode search --string STRING [--runs N]
//   search_bench --file FILE --mode replace --string STRING --replacement TEXT [--runs N]
//   search_bench --file FILE --mode statistics --string any [--runs N]
//   search_bench --file FILE --mode far --string STRING [--runs N]
//
// "gui_max_ms" is the longest the GUI thread spent on one event while the
// search (or the replacement) was under way: the longest the user waits.
// The peer is Qt's own QTextDocument::find over the same document on the GUI
// thread, and, for Replace All, one replacement per match through the
// view's cursor (each its own undo step).
#include "editor/EditorSearchDelegate.h"
#include "editor/LiteralSearch.h"
#include "editor/TextSearchController.h"
#include "editor/TextSearchView.h"
#include "editor/TextStatisticsObject.h"
#include "editor/TextViewSearchMarks.h"
#include "platform/UserDefaults.h"
#include "textview/LayoutManager.h"
#include "textview/TextView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Times every event the GUI thread handles while recording.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!recording || depth_ > 0)
            return QApplication::notify(receiver, event);
        ++depth_;
        QElapsedTimer timer;
        timer.start();
        const bool result = QApplication::notify(receiver, event);
        longest = std::max(longest, timer.nsecsElapsed() / 1e6);
        --depth_;
        return result;
    }

    bool recording = false;
    double longest = 0;

private:
    int depth_ = 0;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Runs the event loop until the controller took a search's result.
bool waitForResult(TextSearchController &controller)
{
    QEventLoop loop;
    QObject::connect(&controller, &TextSearchController::searchResultTaken, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, [&loop] { loop.exit(1); });
    return loop.exec() == 0;
}

void settle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

qsizetype peerFindCount(QTextDocument *document, const QString &string)
{
    qsizetype count = 0;
    for (QTextCursor cursor = document->find(string); !cursor.isNull(); cursor = document->find(string, cursor))
        ++count;
    return count;
}

// The view on the screen with the text, once what its showing set off is
// done.
void showText(TextView &view, const QString &text)
{
    view.resize(900, 700);
    view.setText(text);
    view.show();
    settle(1000);
}

// The last match of a text on one line (a megabyte of minified data), from
// a view just opened at its top, as the editor wires the search: from the
// search's start to the match selected and on the screen, and the GUI
// thread's longest wait on the way (the search's answer and the jump to it
// are one event). Each run in a new view, whose paragraph is laid out only
// as far as it was looked at.
int runFar(TimedApplication &app, const QString &text, const QString &string, int runs)
{
    QList<double> totals, gui;
    bool shown = true;
    qsizetype matches = 0;
    for (int run = 0; run < runs; ++run) {
        TextView view;
        showText(view, text);
        TextViewSearchMarks marks(&view);
        // The bar opened: the long paragraph is laid out ahead while the
        // user types the string.
        view.layoutManager()->setLaysOutLongBlocksAhead(true);
        settle(TextSearchController::searchTimerInterval);
        EditorSearchDelegate::Hooks hooks;
        hooks.scrollTextRangeToVisible = [&view](TextRange range, bool) { view.centreRangeIfHidden(range); };
        EditorSearchDelegate delegate(EditorTextView(&view), &marks, hooks);
        // Goes with its view.
        auto &controller = *new TextSearchController;
        controller.setTextView(EditorTextView(&view));
        controller.setDelegate(&delegate);
        app.longest = 0;
        app.recording = true;
        QElapsedTimer timer;
        timer.start();
        controller.performSearchAction(string);
        app.longest = std::max(app.longest, timer.nsecsElapsed() / 1e6);
        if (!waitForResult(controller))
            return 1;
        totals << timer.nsecsElapsed() / 1e6;
        settle(50); // the paint of the place jumped to
        app.recording = false;
        gui << app.longest;
        matches = controller.searchResultsArray().size();
        const TextRange match = controller.searchResultsArray().value(controller.selectedMatchIndex() - 1);
        shown = shown && EditorTextView(&view).selectedRange() == match
            && view.viewport()->rect().contains(view.caretRectForPosition(int(match.location)));
        delete controller.view();
    }
    // The peer: Qt's own text edit finding the last match from the end and
    // bringing it into view.
    QTextEdit peer;
    peer.resize(900, 700);
    peer.setPlainText(text);
    peer.show();
    settle(1000);
    QElapsedTimer timer;
    timer.start();
    peer.moveCursor(QTextCursor::End);
    peer.find(string, QTextDocument::FindBackward);
    QCoreApplication::processEvents();
    const double peerMs = timer.nsecsElapsed() / 1e6;
    std::printf("mode=far string=%s bytes=%lld matches=%lld search_to_shown_ms=%.2f gui_max_ms=%.2f shown=%s "
                "peer_find_and_show_ms=%.2f\n",
                qPrintable(string), static_cast<long long>(text.toUtf8().size()), static_cast<long long>(matches),
                median(totals), *std::max_element(gui.begin(), gui.end()), shown ? "yes" : "no", peerMs);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    TimedApplication app(argc, argv);
    QString file, mode = QStringLiteral("search"), string, replacement;
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--file"))
            file = args[i + 1];
        else if (args[i] == QLatin1String("--mode"))
            mode = args[i + 1];
        else if (args[i] == QLatin1String("--string"))
            string = args[i + 1];
        else if (args[i] == QLatin1String("--replacement"))
            replacement = args[i + 1];
        else if (args[i] == QLatin1String("--runs"))
            runs = args[i + 1].toInt();
    }
    QFile input(file);
    if (string.isEmpty() || !input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "usage: search_bench --file FILE --mode search|replace --string S [--replacement R]\n");
        return 2;
    }
    const QString text = QString::fromUtf8(input.readAll());

    // The app's defaults, not the user's settings.
    QTemporaryDir settings;
    UserDefaults::setStandardStoreFile(settings.filePath(QStringLiteral("settings.ini")));
    if (mode == QLatin1String("far"))
        return runFar(app, text, string, runs);
    TextView view;
    showText(view, text);
    TextViewSearchMarks marks(&view);
    EditorSearchDelegate delegate(EditorTextView(&view), &marks, {});
    auto *controller = new TextSearchController;
    controller->setTextView(EditorTextView(&view));
    controller->setDelegate(&delegate);
    controller->searchField()->setText(string);
    controller->replaceField()->setText(replacement);
    controller->view()->show();
    settle(TextSearchController::searchTimerInterval + 200);
    if (controller->isSearching() && !waitForResult(*controller))
        return 1;

    std::printf("mode=%s string=%s bytes=%lld", qPrintable(mode), qPrintable(string),
                static_cast<long long>(text.toUtf8().size()));
    if (mode == QLatin1String("statistics")) {
        // The counts the statistics popup shows, made on the GUI thread as
        // the update does, and the GUI thread's share when they are made in
        // the background.
        TextStatisticsObject statistics;
        statistics.setTextView(EditorTextView(&view));
        QList<double> counts, background;
        qint64 words = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            words = statistics.update().value(QLatin1String(TextStatisticsObject::Key::totalWords));
            counts << timer.nsecsElapsed() / 1e6;
            app.longest = 0;
            app.recording = true;
            bool done = false;
            timer.restart();
            statistics.updateInBackground([&done](const TextStatisticsObject::Statistics &) { done = true; });
            app.longest = std::max(app.longest, timer.nsecsElapsed() / 1e6);
            while (!done)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            app.recording = false;
            background << app.longest;
        }
        std::printf(" words=%lld update_ms=%.2f background_gui_max_ms=%.2f\n", static_cast<long long>(words),
                    median(counts), *std::max_element(background.begin(), background.end()));
        delete controller->view();
        return 0;
    }
    if (mode == QLatin1String("search")) {
        QList<double> totals, workers, peers, gui;
        qsizetype matches = 0, peerMatches = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            matches = LiteralSearch::findAll(text, string, Qt::CaseInsensitive)->size();
            workers << timer.nsecsElapsed() / 1e6;

            app.longest = 0;
            app.recording = true;
            timer.restart();
            // Called here, outside an event: its own time counts as one.
            controller->performSearchAction(string);
            app.longest = std::max(app.longest, timer.nsecsElapsed() / 1e6);
            if (!waitForResult(*controller))
                return 1;
            totals << timer.nsecsElapsed() / 1e6;
            settle(50); // the repaint of the marks
            app.recording = false;
            gui << app.longest;

            timer.restart();
            peerMatches = peerFindCount(view.document(), string);
            peers << timer.nsecsElapsed() / 1e6;
        }
        std::printf(" matches=%lld counter=%s peer_matches=%lld worker_ms=%.2f search_to_result_ms=%.2f "
                    "gui_max_ms=%.2f peer_find_ms=%.2f\n",
                    static_cast<long long>(matches), qPrintable(controller->counterLabel()->text().trimmed()),
                    static_cast<long long>(peerMatches), median(workers), median(totals),
                    *std::max_element(gui.begin(), gui.end()), median(peers));
        return 0;
    }

    // Replace All: the bar's button, then one undo.
    QList<double> replaces, gui, undos, peers;
    qsizetype matches = 0;
    bool restored = true;
    for (int run = 0; run < runs; ++run) {
        controller->performSearchAction(string);
        if (!waitForResult(*controller))
            return 1;
        matches = controller->searchResultsArray().size();
        app.longest = 0;
        app.recording = true;
        QElapsedTimer timer;
        timer.start();
        controller->replaceAll();
        replaces << timer.nsecsElapsed() / 1e6;
        app.longest = std::max(app.longest, replaces.last());
        settle(100); // layout and repaint of the changed text
        app.recording = false;
        gui << app.longest;
        timer.restart();
        view.undo();
        undos << timer.nsecsElapsed() / 1e6;
        restored = restored && EditorTextView(&view).text() == text;
        settle(TextSearchController::searchTimerInterval + 100);
    }
    // The peer: each match replaced through the view's cursor on its own.
    {
        const QList<TextRange> ranges = *LiteralSearch::findAll(text, string, Qt::CaseInsensitive);
        QElapsedTimer timer;
        timer.start();
        qsizetype shift = 0;
        for (const TextRange &range : ranges) {
            QTextCursor cursor = view.textCursor();
            cursor.setPosition(int(range.location + shift));
            cursor.setPosition(int(range.end() + shift), QTextCursor::KeepAnchor);
            view.setTextCursor(cursor);
            view.insertPlainText(replacement);
            shift += replacement.size() - range.length;
        }
        peers << timer.nsecsElapsed() / 1e6;
    }
    std::printf(" matches=%lld replace_all_ms=%.2f gui_max_ms=%.2f undo_ms=%.2f undo_restores=%s "
                "peer_one_by_one_ms=%.2f\n",
                static_cast<long long>(matches), median(replaces), *std::max_element(gui.begin(), gui.end()),
                median(undos), restored ? "yes" : "no", median(peers));
    delete controller->view();
    return 0;
}
