#pragma once

#include <QColor>
#include <QImage>

#include <array>
#include <optional>

// Blur, saturation and tint effects. A null image stands for none.
namespace ImageEffects {

// Side of the box that three box blurs use to approximate a Gaussian blur of
// the radius (in points) at the scale: always odd.
int blurKernelSize(qreal radius, qreal scale);

// The 4 by 4 colour matrix (rows input, columns output, both blue, green,
// red, alpha) that changes the saturation by the factor, at a divisor of 256.
std::array<qint16, 16> saturationMatrix(qreal factor);

// The image blurred, its saturation changed and tinted. Gives none for an
// image under one point wide or high, a null image or a null mask.
QImage applyBlurWithRadius(const QImage &image, qreal radius, const std::optional<QColor> &tintColor,
                           qreal saturationDeltaFactor, const std::optional<QImage> &maskImage = std::nullopt);

QImage applyLightEffect(const QImage &image);
QImage applyExtraLightEffect(const QImage &image);
QImage applyDarkEffect(const QImage &image);
QImage applyTintEffectWithColor(const QImage &image, const QColor &color);

// The image drawn with the alpha (0..1).
QImage applyAlpha(const QImage &image, qreal alpha);
// The image's shape filled with one colour.
QImage maskWithColor(const QImage &image, const QColor &color);

} // namespace ImageEffects
