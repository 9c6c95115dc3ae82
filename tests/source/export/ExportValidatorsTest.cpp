#include "TestSupport.h"
#include "preview/PreviewTestSupport.h"

#include "export/TextExports.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#ifndef DIDUDUV_EXPORT_SAMPLES
#define DIDUDUV_EXPORT_SAMPLES ""
#endif

namespace {

QString sample() { return QDir(DIDUDUV_EXPORT_SAMPLES).filePath("Rich Sample.md"); }

} // namespace

// The text exports of a rich sample read by real tools: xmllint takes the
// HTML page, the web engine shows it, pdflatex typesets the LaTeX.
class ExportValidatorsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void htmlPage()
    {
        TemporaryPreferenceStore store;
        QTemporaryDir folder;
        const auto page = TextExports::writeHTML(QString::fromUtf8(fileContents(sample())), sample(), folder.path(),
                                                 "Rich Sample", TextExports::htmlCSS());
        QVERIFY(page.path);

        QProcess lint;
        lint.start("xmllint", {"--html", "--noout", *page.path});
        QVERIFY(lint.waitForFinished(slowWorkTimeout));
        QCOMPARE(lint.exitCode(), 0);
        // libxml2's HTML parser knows HTML 4 only: it names the elements
        // HTML5 added as unknown, and nothing else may be reported.
        const QRegularExpression newElement("HTML parser error : Tag (figure|figcaption|section|nav|mark) invalid");
        QStringList errors;
        for (const QString &line : QString::fromUtf8(lint.readAllStandardError()).split('\n'))
            if (line.contains("error") && !newElement.match(line).hasMatch())
                errors << line;
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));

        QWebEngineProfile profile;
        QWebEnginePage view(&profile);
        QSignalSpy loaded(&view, &QWebEnginePage::loadFinished);
        view.load(QUrl::fromLocalFile(*page.path));
        QVERIFY(loaded.wait(webEngineTimeout));
        QVERIFY(loaded.first().first().toBool());
        QCOMPARE(evaluateIn(view, QStringLiteral("document.querySelector('h1').textContent + '|' + document.title"))
                     .toString(),
                 QStringLiteral("Exports of a Rich Sample|A <Rich> & \"Sample\""));
        // The page draws no diagrams: a diagram shows its source, line by
        // line as written.
        QCOMPARE(
            evaluateIn(view, QStringLiteral("document.querySelector('div.mermaid').innerText")).toString().trimmed(),
            QStringLiteral("graph LR\n    Text --> Engine --> Page\n    Page --> PDF"));
    }

    void latexSource()
    {
        QTemporaryDir folder;
        const auto latex =
            TextExports::writeLatex(QString::fromUtf8(fileContents(sample())), sample(), folder.path(), "Rich Sample");
        QVERIFY(latex.path);
        // Typeset where the document's pictures are.
        QProcess tex;
        tex.setWorkingDirectory(DIDUDUV_EXPORT_SAMPLES);
        tex.start("pdflatex",
                  {"-halt-on-error", "-interaction=nonstopmode", "-output-directory", folder.path(), *latex.path});
        QVERIFY(tex.waitForFinished(300000));
        const QString log = QString::fromUtf8(tex.readAllStandardOutput());
        QVERIFY2(tex.exitCode() == 0, qPrintable(log.right(3000)));
        QVERIFY(QFileInfo(folder.filePath("Rich Sample.pdf")).size() > 0);
    }
};

PREVIEW_TEST_MAIN(ExportValidatorsTest)
#include "ExportValidatorsTest.moc"
