#pragma once

#include "TestSupport.h"

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

class TextView;

// Helpers of the inline image tests.
namespace InlineImageFixture {

// Writes a picture of one colour.
bool savePicture(const QString &path, QSize size, const QColor &colour);
// Turns the references of the view's text to the paths into inline images
// standing for them, as an insertion with inline images on makes them; the
// text as Markdown stays the same. False when a path names no image the
// document may show.
bool loadImages(TextView &view, const QStringList &paths);
// Lets the image loads already started end and hand over their pictures;
// false when the loader was still busy at the timeout.
bool finishImageLoads(int timeout = slowWorkTimeout);

} // namespace InlineImageFixture
