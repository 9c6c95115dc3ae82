#include "export/WebEnginePrintFormatter.h"

#include <QFile>

#include <memory>

namespace {

// The script that lays the page out for paper (tables fitted to the line,
// headings kept with what follows), a function of the line's width.
const QString &paperLayoutScript()
{
    static const QString script = [] {
        QFile file(QStringLiteral(":/preview/paper-layout.js"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return script;
}

} // namespace

void WebEnginePrintFormatter::printToPdf(const QPageLayout &layout, std::function<void(const QByteArray &pdf)> done)
{
    if (!page_) {
        done({});
        return;
    }
    // The engine calls back once, with empty data on failure; a page that
    // goes away first calls it empty too. The guard keeps it to one call
    // whatever the engine does.
    auto once = std::make_shared<std::function<void(const QByteArray &)>>(std::move(done));
    const auto finish = [once](const QByteArray &pdf) {
        if (!*once)
            return;
        auto call = std::move(*once);
        *once = nullptr;
        call(pdf);
    };
    QPointer<QWebEnginePage> page = page_;
    const auto print = [page, layout, finish](const QVariant &) {
        if (page)
            page->printToPdf(finish, layout);
        else
            finish({});
    };
    // The page is laid out for the paper's line first, in CSS pixels (96
    // an inch); a script that fails leaves it as it was.
    const QMarginsF margins = layout.marginsPoints();
    const qreal line = (layout.fullRectPoints().width() - margins.left() - margins.right()) * 96 / 72;
    if (paperLayoutScript().isEmpty()) {
        print({});
        return;
    }
    page_->runJavaScript(
        QStringLiteral("try { (%1)(%2); } catch (error) {}").arg(paperLayoutScript(), QString::number(line)), print);
}
