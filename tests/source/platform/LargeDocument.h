#pragma once

#include <QString>

// The two texts the save-kill test alternates between: large enough that a
// save takes a while, of different lengths so a cut-off file shows, with
// CRLF and non-ASCII text so a mixture of the two shows.
inline QString largeDocument(char variant)
{
    const QString line = QStringLiteral("Zeile der Fassung %1: Grüße aus dem Dokument ✓\r\n").arg(QChar(variant));
    return line.repeated(variant == 'A' ? 40000 : 60000);
}
