#include "TestSupport.h"
#include "preview/PreviewTestSupport.h"

#include "export/TextExports.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"

#include <QDir>
#include <QPdfDocument>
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
        // Typeset beside its copies of the document's pictures.
        QProcess tex;
        tex.setWorkingDirectory(folder.path());
        tex.start("pdflatex",
                  {"-halt-on-error", "-interaction=nonstopmode", "-output-directory", folder.path(), *latex.path});
        QVERIFY(tex.waitForFinished(300000));
        const QString log = QString::fromUtf8(tex.readAllStandardOutput());
        QVERIFY2(tex.exitCode() == 0, qPrintable(log.right(3000)));
        QVERIFY(QFileInfo(folder.filePath("Rich Sample.pdf")).size() > 0);
    }

    // An SVG drawing, which pdflatex cannot read, is drawn into a PDF beside
    // the export: the typeset page shows it, in a figure and in a line.
    void latexSvgPicture()
    {
        QTemporaryDir documents;
        QTemporaryDir folder;
        QFile drawing(documents.filePath("lattice.svg"));
        QVERIFY(drawing.open(QIODevice::WriteOnly));
        drawing.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"240\" height=\"120\">"
                      "<rect width=\"240\" height=\"120\" fill=\"#ff0000\"/></svg>");
        drawing.close();
        const QString document = documents.filePath("Lattice Notes.md");
        const auto latex =
            TextExports::writeLatex("![Lattice](lattice.svg)\n\nA small one ![dot](lattice.svg \"dot\") in a line.\n",
                                    document, folder.path(), "Lattice Notes");
        QVERIFY(latex.path);
        const QString copy = QDir(folder.path()).filePath("Lattice Notes pictures/lattice.pdf");
        QVERIFY(QFileInfo(copy).size() > 0);
        QVERIFY(QString::fromUtf8(fileContents(*latex.path)).contains("{Lattice Notes pictures/lattice.pdf}"));

        QProcess tex;
        tex.setWorkingDirectory(folder.path());
        tex.start("pdflatex",
                  {"-halt-on-error", "-interaction=nonstopmode", "-output-directory", folder.path(), *latex.path});
        QVERIFY(tex.waitForFinished(300000));
        QVERIFY2(tex.exitCode() == 0, qPrintable(QString::fromUtf8(tex.readAllStandardOutput()).right(3000)));

        // The drawing's red stands on the page: the figure's 180 by 90
        // points and the line's copy, at 72 to the inch a pixel a point.
        QPdfDocument pdf;
        QCOMPARE(pdf.load(folder.filePath("Lattice Notes.pdf")), QPdfDocument::Error::None);
        const QSizeF page = pdf.pagePointSize(0);
        const QImage image = pdf.render(0, page.toSize());
        qsizetype red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor color = image.pixelColor(x, y);
                red += color.red() > 200 && color.green() < 60 && color.blue() < 60;
            }
        QVERIFY2(red > 2 * 180 * 90 * 9 / 10, qPrintable(QString::number(red)));
    }

    // A picture larger than TeX's lengths at its resolution (24,000 pixels
    // at 96 to the inch: 18,000 points) goes beside the export with a finer
    // one, and the page builds.
    void latexVastPicture()
    {
        QTemporaryDir documents;
        QTemporaryDir folder;
        QImage vast(24000, 2, QImage::Format_RGB32);
        vast.fill(Qt::red);
        vast.setDotsPerMeterX(3780);
        vast.setDotsPerMeterY(3780);
        QVERIFY(vast.save(documents.filePath("vast.png")));
        const auto latex = TextExports::writeLatex("![Vast](vast.png)\n\nA ![v](vast.png) b.\n",
                                                   documents.filePath("Vast.md"), folder.path(), "Vast");
        QVERIFY(latex.path);
        QProcess tex;
        tex.setWorkingDirectory(folder.path());
        tex.start("pdflatex", {"-halt-on-error", "-interaction=nonstopmode", *latex.path});
        QVERIFY(tex.waitForFinished(300000));
        QVERIFY2(tex.exitCode() == 0, qPrintable(QString::fromUtf8(tex.readAllStandardOutput()).right(3000)));
    }
};

PREVIEW_TEST_MAIN(ExportValidatorsTest)
#include "ExportValidatorsTest.moc"
