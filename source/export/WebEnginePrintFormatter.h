#pragma once

#include "export/CustomPrintPageRenderer.h"

#include <QPointer>
#include <QWebEnginePage>

// A loaded web page as a print formatter: the web engine's own PDF printing,
// into the sheet the renderer lays out. The page's text stays text.
class WebEnginePrintFormatter : public PrintFormatter {
public:
    explicit WebEnginePrintFormatter(QWebEnginePage *page) : page_(page) {}

    QWebEnginePage *page() const { return page_; }

    // Empty data when the page is gone or the engine cannot print it.
    void printToPdf(const QPageLayout &layout, std::function<void(const QByteArray &pdf)> done) override;

private:
    QPointer<QWebEnginePage> page_;
};
