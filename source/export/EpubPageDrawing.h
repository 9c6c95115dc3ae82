#pragma once

#include "export/EpubBookMaker.h"

#include <QObject>
#include <QString>

#include <memory>

class PrintableWebView;

// The page of a book as the preview draws a page: the document's body as a
// book holds it (the raw content marked "{=epub}", not that marked for the
// HTML page), with the preview's plug-ins, loaded off screen and read back
// once they have drawn its formulas, diagrams and coloured code. The plug-ins
// draw in the light theme, as a book's page is light whatever the preview's
// theme.
class EpubPageDrawing : public QObject {
    Q_OBJECT

public:
    // Draws the document's page and answers once, on the GUI thread, with the
    // page or none; a drawing whose parent goes first goes with it, without
    // an answer.
    static void draw(const EpubDocument &document, QObject *parent, EpubBookMaker::PageReply reply);

    // How long the plug-ins may draw a long document before the page is
    // taken as it stands.
    static constexpr int drawingMilliseconds = 120000;
    // The width the page is drawn at: a reading column.
    static constexpr int pageWidth = 720;

private:
    EpubPageDrawing(const EpubDocument &document, EpubBookMaker::PageReply reply, QObject *parent);
    ~EpubPageDrawing() override;

    void start();
    void load(const QString &page);
    void readBody();
    void finish(const std::optional<EpubPage> &page);

    EpubDocument document_;
    EpubBookMaker::PageReply reply_;
    std::unique_ptr<PrintableWebView> view_;
};
