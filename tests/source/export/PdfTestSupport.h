#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// PDF files as the desktop's tools read them (poppler's pdfinfo and
// pdftotext, qpdf).

struct PdfWord {
    QString text;
    QRectF box; // points, from the page's top left
};

// The words pdftotext finds on each page, with their boxes.
QList<QList<PdfWord>> pdfWords(const QString &path);
QList<QList<PdfWord>> pdfWords(const QByteArray &pdf);
// pdfinfo's report.
QString pdfInfo(const QString &path);
int pdfPageCount(const QString &path);
// The size of the first page in points, as pdfinfo reports it.
QSizeF pdfPageSize(const QString &path);
// The size of every page, in order.
QList<QSizeF> pdfPageSizes(const QString &path);
// Whether qpdf finds the file sound.
bool qpdfChecks(const QString &path);
