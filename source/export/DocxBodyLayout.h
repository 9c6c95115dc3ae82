#pragma once

#include "docx_writer.h"

#include <QString>

#include <memory>

class BodyFontAdvances;

// How the Word body is laid out: on the page, its tables fitted with the
// body font's advances as the font database draws the family (in a graphical
// program; elsewhere the writer's own measure), its pictures as the image
// readers read and draw them. The app's export and diduduv-convert both
// write the body with these settings, so that one text gives one body.
class DocxBodyLayout {
public:
    DocxBodyLayout(const QString &fontFamily, const docx_page &page);
    ~DocxBodyLayout();
    DocxBodyLayout(const DocxBodyLayout &) = delete;
    DocxBodyLayout &operator=(const DocxBodyLayout &) = delete;

    // The writer's settings: the page, the advances and the picture reader.
    // The caller adds its granted folders and page numbers.
    docx_settings settings() const;

    // The body font the export uses unless the settings choose another.
    static QString defaultFontName() { return QStringLiteral("Avenir Next"); }
    // The installed family that draws a font name, as the app shows it.
    static QString shownFamily(const QString &fontName);

private:
    docx_page page_;
    std::unique_ptr<BodyFontAdvances> advances_;
};
