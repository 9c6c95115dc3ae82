// Types characters into an editor widget holding a document and reports,
// per keystroke, the time the GUI thread spends from the key event to the
// restyled repaint. One widget and one document per run; memory is the
// process's resident size once typing is done (what it holds between
// changes; also its anonymous part alone, without the pages mapped from
// files) and its peak (which a parse in progress sets); bench/typing.sh runs
// the combinations.
//
//   typing_bench --widget textview|textview-plain|qtextedit|qplaintextedit
//                --file FILE [--at middle|end] [--keys 200] [--serve]
//
// --serve shows the widget with the caret in place, says "ready" on
// standard output and waits for keys from outside (bench/typing/xkeys.py
// types them through the X server and times each until the window is
// painted), until it is ended.
//
// textview is the editor's text view with highlighting; textview-plain the
// same widget with its highlighter off (the floor); qtextedit and
// qplaintextedit are Qt's own widgets, for the choice of widget.
//
// For the text view, a keystroke costs the GUI thread two slices when its
// parse runs on a worker: the key event (edit, layout, repaint) and, when
// the parse is in, applying it (restyle, repaint). Both are timed; "latency"
// is the wall time from the key to the restyled repaint, the worker
// included. Keystrokes come one at a time, each after the last one's parse
// is in, as a typist's would at these sizes.
#include "markdown/MarkdownParse.h"
#include "platform/MemoryPolicy.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "textview/MarkdownHighlighter.h"
#include "textview/TextView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(fraction * double(values.size() - 1) + 0.5));
    return values[index];
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long currentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : 0;
}

// The resident memory that is the process's own data: not the pages of its
// code, libraries and fonts, which it maps from files.
long anonymousKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLong();
    return 0;
}

void typeKey(QWidget *target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

void report(const char *name, const std::vector<double> &values)
{
    std::printf(" %s_median=%.3f %s_p99=%.3f %s_max=%.3f", name, percentile(values, 0.5), name,
                percentile(values, 0.99), name, percentile(values, 1.0));
}

} // namespace

int main(int argc, char **argv)
{
    MemoryPolicy::returnLargeBlocksToTheSystem(); // as the program does
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("widget"), QStringLiteral("widget"), QStringLiteral("name")});
    parser.addOption({QStringLiteral("file"), QStringLiteral("document"), QStringLiteral("path")});
    parser.addOption(
        {QStringLiteral("at"), QStringLiteral("middle or end"), QStringLiteral("where"), QStringLiteral("end")});
    parser.addOption(
        {QStringLiteral("keys"), QStringLiteral("keystrokes"), QStringLiteral("count"), QStringLiteral("200")});
    parser.addOption({QStringLiteral("serve"), QStringLiteral("wait for keys from outside")});
    parser.process(application);

    QTemporaryDir settings;
    UserDefaults::setStandardStoreFile(settings.filePath(QStringLiteral("settings.ini")));
    UserDefaults::standard().setBool(QString::fromLatin1(kSyntaxHighlightPrefKey), true);

    QFile file(parser.value(QStringLiteral("file")));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
        return 2;
    }
    const QString text = QString::fromUtf8(file.readAll());
    const QString widgetName = parser.value(QStringLiteral("widget"));
    const int keys = parser.value(QStringLiteral("keys")).toInt();
    const bool atEnd = parser.value(QStringLiteral("at")) != QLatin1String("middle");

    const long beforeWidget = currentKilobytes();
    QElapsedTimer timer;
    timer.start();
    QWidget *editor = nullptr;
    QTextDocument *document = nullptr;
    TextView *textView = nullptr;
    if (widgetName.startsWith(QLatin1String("textview"))) {
        textView = new TextView;
        if (widgetName == QLatin1String("textview-plain"))
            textView->markdownHighlighter()->deactivate();
        textView->resize(1000, 700);
        textView->show();
        textView->setText(text);
        textView->markdownHighlighter()->waitForParse(30000);
        editor = textView;
        document = textView->document();
    } else if (widgetName == QLatin1String("qtextedit")) {
        auto *edit = new QTextEdit;
        edit->setAcceptRichText(false);
        edit->resize(1000, 700);
        edit->show();
        edit->setPlainText(text);
        editor = edit;
        document = edit->document();
    } else if (widgetName == QLatin1String("qplaintextedit")) {
        auto *edit = new QPlainTextEdit;
        edit->resize(1000, 700);
        edit->show();
        edit->setPlainText(text);
        editor = edit;
        document = edit->document();
    } else {
        std::fprintf(stderr, "unknown widget %s\n", qPrintable(widgetName));
        return 2;
    }
    QWidget *viewport = static_cast<QAbstractScrollArea *>(editor)->viewport();
    QCoreApplication::processEvents();
    viewport->repaint();
    const double openMilliseconds = double(timer.nsecsElapsed()) / 1e6;
    const long afterOpen = currentKilobytes();

    // The caret at the end of the text, or at the end of the line in the
    // middle of it (in the middle of a line that is most of the text),
    // scrolled into view.
    QTextCursor cursor(document);
    if (atEnd) {
        cursor.movePosition(QTextCursor::End);
    } else {
        cursor.setPosition(document->characterCount() / 2);
        if (cursor.block().length() < document->characterCount() / 2)
            cursor.movePosition(QTextCursor::EndOfBlock);
    }
    if (auto *edit = qobject_cast<QTextEdit *>(editor)) {
        edit->setTextCursor(cursor);
        edit->ensureCursorVisible();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(editor)) {
        plain->setTextCursor(cursor);
        plain->ensureCursorVisible();
    }
    QCoreApplication::processEvents();
    viewport->repaint();
    if (textView)
        textView->markdownHighlighter()->waitForParse(30000);
    if (parser.isSet(QStringLiteral("serve"))) {
        editor->setFocus();
        editor->activateWindow();
        std::printf("ready\n");
        std::fflush(stdout);
        return application.exec();
    }

    std::vector<double> keySlices, applySlices, busy, latency;
    for (int i = 0; i < keys; ++i) {
        QElapsedTimer key;
        key.start();
        typeKey(editor);
        QCoreApplication::sendPostedEvents();
        viewport->repaint();
        const double keySlice = double(key.nsecsElapsed()) / 1e6;
        double applySlice = 0;
        MarkdownHighlighter *highlighter = textView ? textView->markdownHighlighter() : nullptr;
        if (highlighter && highlighter->isActive()) {
            while (!highlighter->currentParse()) {
                QElapsedTimer slice;
                slice.start();
                QCoreApplication::processEvents();
                if (highlighter->currentParse()) {
                    viewport->repaint();
                    applySlice = double(slice.nsecsElapsed()) / 1e6;
                    break;
                }
                QThread::usleep(200);
            }
        }
        latency.push_back(double(key.nsecsElapsed()) / 1e6);
        keySlices.push_back(keySlice);
        applySlices.push_back(applySlice);
        busy.push_back(keySlice + applySlice);
    }
    // What the process holds between changes: once the worker, if any, has
    // freed what the last parse left.
    if (MarkdownHighlighter *highlighter = textView ? textView->markdownHighlighter() : nullptr)
        while (highlighter->isParsing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::printf("widget=%s file=%s chars=%lld at=%s keys=%d open_ms=%.1f", qPrintable(widgetName),
                qPrintable(QFileInfo(file).fileName()), static_cast<long long>(text.size()), atEnd ? "end" : "middle",
                keys, openMilliseconds);
    report("key_ms", keySlices);
    report("apply_ms", applySlices);
    report("busy_ms", busy);
    report("latency_ms", latency);
    std::printf(" widget_kb=%ld resident_kb=%ld anonymous_kb=%ld peak_kb=%ld\n", afterOpen - beforeWidget,
                currentKilobytes(), anonymousKilobytes(), peakKilobytes());
    return 0;
}
