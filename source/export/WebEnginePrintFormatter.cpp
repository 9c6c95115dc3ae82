#include "export/WebEnginePrintFormatter.h"

#include <memory>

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
    page_->printToPdf(
        [once](const QByteArray &pdf) {
            if (!*once)
                return;
            auto call = std::move(*once);
            *once = nullptr;
            call(pdf);
        },
        layout);
}
