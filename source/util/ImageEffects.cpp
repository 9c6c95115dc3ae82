/*
 * Blurs, saturates, tints, fades and masks images, drawing the result on a fresh transparent
 * canvas and leaving the input as it was. The four named effects are presets of
 * applyBlurWithRadius, which passes the image back and forth between two equal canvases through
 * box convolutions and a colour matrix, then paints the original, the effect and the tint in that
 * order. Sizes are in points, and canvases hold size times scale pixels. A null image or a canvas
 * that cannot be made gives a null result.
 */
#include "util/ImageEffects.h"

#include "util/Device.h"
#include "util/Images.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ImageEffects {

namespace {

// A radius up to this, or a saturation factor this close to 1, counts as no effect.
constexpr qreal floatEpsilon = 1.1920928955078125e-7;
// Keeps the box sums within 64 bits for any radius.
constexpr int largestKernel = (1 << 20) + 1;

// At least one pixel each way. The 32-bit format lets the pixel loops read scan lines as QRgb, and
// the device pixel ratio lets painters draw in points: 10.5 x 20 points at scale 2 make 21 x 40
// pixels.
QImage canvasLike(const QSizeF &size, qreal scale)
{
    const QSize pixels(std::max(1, qRound(size.width() * scale)), std::max(1, qRound(size.height() * scale)));
    QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return canvas;
    canvas.setDevicePixelRatio(scale);
    // A new QImage holds uninitialised pixels, which would show through wherever nothing is
    // painted.
    canvas.fill(Qt::transparent);
    return canvas;
}

// The order blue, green, red, alpha is shared with the rows and columns of the colour matrix and
// with the qRgba calls that put pixels together again.
int channelOf(QRgb pixel, int channel)
{
    switch (channel) {
    case 0:
        return qBlue(pixel);
    case 1:
        return qGreen(pixel);
    case 2:
        return qRed(pixel);
    default:
        return qAlpha(pixel);
    }
}

// Sum over the window [center - radius, center + radius] of a line whose
// values beyond either end repeat the end value. prefix[i] is the sum of the
// first i values.
qint64 windowSum(const std::vector<qint64> &prefix, qint64 first, qint64 last, qint64 center, qint64 radius)
{
    const qint64 count = static_cast<qint64>(prefix.size()) - 1;
    const qint64 low = center - radius, high = center + radius;
    // Both indices are clipped to the line, and the parts cut off are added below as repeats of
    // the end values. For 10, 20, 30 with center 0 and radius 1, the prefix part is 10 + 20 and
    // the left end adds another 10, giving 40.
    qint64 sum = prefix[static_cast<size_t>(std::min(high, count - 1) + 1)]
        - prefix[static_cast<size_t>(std::max<qint64>(low, 0))];
    if (low < 0)
        sum += -low * first;
    if (high > count - 1)
        sum += (high - (count - 1)) * last;
    return sum;
}

// One k-by-k box convolution with edges extended, rounding to the nearest.
void boxConvolve(const QImage &source, QImage &target, int kernel)
{
    const int width = source.width(), height = source.height();
    // The kernel must be odd: the window spans 2 * radius + 1 values, which equals the kernel, and
    // so matches the area, only then.
    const qint64 radius = kernel / 2;
    const qint64 area = static_cast<qint64>(kernel) * kernel;
    // Sums along the rows first and then down the columns, with running totals, so the work per
    // pixel does not grow with the kernel. The row sums stay undivided so that rounding happens
    // once, at the end: with kernel 3, a sum of 14 gives (14 + 4) / 9 = 2.
    std::vector<qint64> rows(static_cast<size_t>(width) * height * 4);
    std::vector<qint64> prefix;
    for (int y = 0; y < height; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        for (int c = 0; c < 4; ++c) {
            prefix.assign(static_cast<size_t>(width) + 1, 0);
            for (int x = 0; x < width; ++x)
                prefix[static_cast<size_t>(x) + 1] = prefix[static_cast<size_t>(x)] + channelOf(line[x], c);
            for (int x = 0; x < width; ++x)
                rows[(static_cast<size_t>(y) * width + x) * 4 + c] =
                    windowSum(prefix, channelOf(line[0], c), channelOf(line[width - 1], c), x, radius);
        }
    }
    std::vector<int> result(static_cast<size_t>(width) * height * 4);
    for (int x = 0; x < width; ++x) {
        for (int c = 0; c < 4; ++c) {
            const auto at = [&](int y) { return rows[(static_cast<size_t>(y) * width + x) * 4 + c]; };
            prefix.assign(static_cast<size_t>(height) + 1, 0);
            for (int y = 0; y < height; ++y)
                prefix[static_cast<size_t>(y) + 1] = prefix[static_cast<size_t>(y)] + at(y);
            for (int y = 0; y < height; ++y)
                result[(static_cast<size_t>(y) * width + x) * 4 + c] =
                    static_cast<int>((windowSum(prefix, at(0), at(height - 1), y, radius) + area / 2) / area);
        }
    }
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(target.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int *p = &result[(static_cast<size_t>(y) * width + x) * 4];
            line[x] = qRgba(p[2], p[1], p[0], p[3]);
        }
    }
}

// The matrix is fixed point, with 256 standing for 1. A row belongs to an input channel and a
// column to an output channel, so an output is the sum down its column.
void multiplyColors(const QImage &source, QImage &target, const std::array<qint16, 16> &matrix)
{
    for (int y = 0; y < source.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        QRgb *out = reinterpret_cast<QRgb *>(target.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            int channels[4];
            for (int column = 0; column < 4; ++column) {
                int sum = 0;
                for (int row = 0; row < 4; ++row)
                    sum += channelOf(in[x], row) * matrix[static_cast<size_t>(row * 4 + column)];
                channels[column] = std::clamp(sum / 256, 0, 255);
            }
            // Premultiplied colour never exceeds its alpha.
            const int alpha = channels[3];
            out[x] =
                qRgba(std::min(channels[2], alpha), std::min(channels[1], alpha), std::min(channels[0], alpha), alpha);
        }
    }
}

} // namespace

int blurKernelSize(qreal radius, qreal scale)
{
    // Radius 30 at scale 1 gives 56, made odd as 57; radius 0 gives 1, which leaves the image
    // unchanged. The cap is tested before the cast because a double too large for int has no
    // defined conversion.
    const double size = std::floor(radius * scale * 3.0 * std::sqrt(2.0 * M_PI) / 4.0 + 0.5);
    int kernel = size >= largestKernel ? largestKernel : std::max(0, static_cast<int>(size));
    if (kernel % 2 == 0)
        kernel += 1;
    return kernel;
}

std::array<qint16, 16> saturationMatrix(qreal factor)
{
    // Factor 1 gives the identity, 256 on the diagonal. Factor 0 gives the three colour outputs
    // the same weights (18, 183, 54), hence a grey. Factor 1.8 gives 446 for blue into blue and
    // -15 for blue into green, pushing the channels apart.
    const float f = static_cast<float>(factor);
    const float entries[16] = {
        237.5168f * f + 18.4832f,
        18.4832f - 18.4832f * f,
        18.4832f - 18.4832f * f,
        0,
        183.0912f - 183.0912f * f,
        72.9088f * f + 183.0912f,
        183.0912f - 183.0912f * f,
        0,
        54.4256f - 54.4256f * f,
        54.4256f - 54.4256f * f,
        201.5488f * f + 54.4256f,
        0,
        0,
        0,
        0,
        256,
    };
    std::array<qint16, 16> matrix{};
    for (size_t i = 0; i < 16; ++i)
        matrix[i] = static_cast<qint16>(std::lround(entries[i])); // halves away from zero
    return matrix;
}

QImage applyBlurWithRadius(const QImage &image, qreal radius, const std::optional<QColor> &tintColor,
                           qreal saturationDeltaFactor, const std::optional<QImage> &maskImage)
{
    const QSizeF size = Images::pointSize(image);
    if (image.isNull() || size.width() < 1 || size.height() < 1 || (maskImage && maskImage->isNull()))
        return {};
    const bool blurred = radius > floatEpsilon;
    const bool saturated = std::abs(saturationDeltaFactor - 1) > floatEpsilon;
    const qreal scale = Device::mainScreenScale();
    const QRectF rect(QPointF(0, 0), size);

    QImage effect = image;
    if (blurred || saturated) {
        QImage input = canvasLike(size, scale);
        QImage output = canvasLike(size, scale);
        if (input.isNull() || output.isNull())
            return {};
        {
            // The inner block ends the painter before the pixels are read directly.
            QPainter painter(&input);
            painter.drawImage(rect, image);
        }
        // Three box blurs in a row come close to a Gaussian one. After an odd number of passes the
        // picture lies in output.
        if (blurred) {
            const int kernel = blurKernelSize(radius, scale);
            boxConvolve(input, output, kernel);
            boxConvolve(output, input, kernel);
            boxConvolve(input, output, kernel);
        }
        if (saturated) {
            const std::array<qint16, 16> matrix = saturationMatrix(saturationDeltaFactor);
            // After a blur the picture is in output, so the matrix writes back into input;
            // otherwise it goes from input to output. The choice of effect below must follow the
            // same rule.
            if (blurred)
                multiplyColors(output, input, matrix);
            else
                multiplyColors(input, output, matrix);
        }
        effect = blurred && saturated ? input : output;
    }

    QImage result = canvasLike(size, scale);
    if (result.isNull())
        return {};
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The original lies underneath, so it shows where the mask holds the effect back.
    painter.drawImage(rect, image);
    if (blurred || saturated) {
        QImage layer = effect;
        if (maskImage) {
            // The effect shows only where the mask is opaque.
            layer = canvasLike(size, scale);
            QPainter masking(&layer);
            masking.drawImage(rect, effect);
            masking.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            masking.drawImage(rect, *maskImage);
        }
        painter.drawImage(rect, layer);
    }
    // Painted last and over the whole rectangle; the mask does not limit it.
    if (tintColor)
        painter.fillRect(rect, *tintColor);
    return result;
}

QImage applyLightEffect(const QImage &image)
{
    return applyBlurWithRadius(image, 30, QColor::fromRgbF(1, 1, 1, 0.3f), 1.8);
}

QImage applyExtraLightEffect(const QImage &image)
{
    return applyBlurWithRadius(image, 20, QColor::fromRgbF(0.97f, 0.97f, 0.97f, 0.82f), 1.8);
}

QImage applyDarkEffect(const QImage &image)
{
    return applyBlurWithRadius(image, 20, QColor::fromRgbF(0.11f, 0.11f, 0.11f, 0.73f), 1.8);
}

// The colour's own alpha gives way to 0.6. A saturation factor of -1 mirrors the channels about
// the pixel's grey before the tint covers them.
QImage applyTintEffectWithColor(const QImage &image, const QColor &color)
{
    QColor tint = color;
    if (tint.isValid())
        tint.setAlphaF(0.6f);
    return applyBlurWithRadius(image, 10, tint, -1.0);
}

QImage applyAlpha(const QImage &image, qreal alpha)
{
    const QSizeF size = Images::pointSize(image);
    if (image.isNull())
        return {};
    // Uses the screen's scale, not the image's: 50 x 50 points at scale 2 become 100 x 100 pixels.
    QImage result = canvasLike(size, Device::mainScreenScale());
    if (result.isNull())
        return result;
    QPainter painter(&result);
    painter.setOpacity(alpha);
    painter.drawImage(QRectF(QPointF(0, 0), size), image);
    return result;
}

QImage maskWithColor(const QImage &image, const QColor &color)
{
    if (image.isNull())
        return {};
    const QSizeF size = Images::pointSize(image);
    QImage result = canvasLike(size, image.devicePixelRatio());
    if (result.isNull())
        return result;
    QPainter painter(&result);
    const QRectF rect(QPointF(0, 0), size);
    painter.fillRect(rect, color);
    // Keeps the fill in proportion to the image's alpha, so the image's own colours play no part.
    // The fill has to come first, as this mode only cuts down what is already there.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(rect, image);
    return result;
}

} // namespace ImageEffects
