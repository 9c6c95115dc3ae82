/*
 * Runs the command line tools and turns their text output into pages, words and sizes the tests
 * can compare. The queries go through run, which returns standard output, and pick out values with
 * regular expressions; qpdfChecks looks at the exit code instead. Bytes in memory are first
 * written to a temporary file, as the tools read from a path.
 */
#include "PdfTestSupport.h"

#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    // A tool that cannot be started leaves the output empty. Callers then find no match and return
    // no pages, -1 or an empty size.
    tool.waitForFinished(slowWorkTimeout);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

} // namespace

QList<QList<PdfWord>> pdfWords(const QString &path)
{
    const QString html = run("pdftotext", {"-bbox", path, "-"});
    QList<QList<PdfWord>> pages;
    // Matches page tags and words in one pass, so document order tells which page a word belongs
    // to.
    const QRegularExpression word(
        R"re(<page |<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const auto m = match.next();
        if (m.captured(0).startsWith("<page")) {
            pages.append(QList<PdfWord>());
            continue;
        }
        const QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        // pdftotext writes the words as XML text.
        QString text = m.captured(5);
        text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'");
        // The ampersand comes last: "&amp;lt;" stands for the text "&lt;" and would turn into "<"
        // if it were replaced first.
        pages.last().append(PdfWord{text.replace("&amp;", "&"), box});
    }
    return pages;
}

QList<QList<PdfWord>> pdfWords(const QByteArray &pdf)
{
    QTemporaryDir folder;
    QFile file(folder.filePath("in.pdf"));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    file.close();
    return pdfWords(file.fileName());
}

QString pdfInfo(const QString &path) { return run("pdfinfo", {path}); }

int pdfPageCount(const QString &path)
{
    const auto match = QRegularExpression("Pages:\\s+(\\d+)").match(pdfInfo(path));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QSizeF pdfPageSize(const QString &path)
{
    const auto match = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(pdfInfo(path));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

QList<QSizeF> pdfPageSizes(const QString &path)
{
    QList<QSizeF> sizes;
    // Without a page range pdfinfo gives the first page's size only.
    const QString info = run("pdfinfo", {"-f", "1", "-l", QString::number(pdfPageCount(path)), path});
    static const QRegularExpression page("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts");
    for (const QRegularExpressionMatch &match : page.globalMatch(info))
        sizes.append(QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()));
    return sizes;
}

bool qpdfChecks(const QString &path) { return QProcess::execute("qpdf", {"--check", path}) == 0; }
