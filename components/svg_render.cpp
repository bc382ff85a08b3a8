/*
 * Renders SVG bytes with Qt's SVG renderer onto a freshly filled picture of the requested size,
 * then encodes it with stb's write-to-callback functions into a byte buffer. The picture is
 * painted premultiplied, converted to straight RGBA bytes, and either handed whole to the PNG
 * writer or cut to three channels for the BMP writer. Each failure along the way returns an empty
 * buffer.
 */
#include "components/svg_render.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace rg_Quorvane_MingLingJi {

namespace {

// stb calls this once per encoded chunk with the output vector as context, so the chunks pile up
// in order.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

CKorMem RenderSvgToImageBytes(const CKorMem& svg, int32_t width, int32_t height, uint32_t background, int32_t format) {
    if (svg.IsEmpty() || width <= 0 || height <= 0) return {};
    QSvgRenderer renderer(QByteArray(reinterpret_cast<const char*>(svg.data()), static_cast<qsizetype>(svg.size())));
    if (!renderer.isValid()) return {};

    // BMP has no alpha, so a background of 0 would leave the uncovered areas black; it becomes
    // opaque white instead.
    if (format == kIconFormatBmp && background == 0) background = 0xFFFFFFFF;
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) return {};
    // Example: 0x336699FF gives red 0x33, green 0x66, blue 0x99 and alpha 0xFF.
    picture.fill(QColor(int(background >> 24), int((background >> 16) & 0xFF), int((background >> 8) & 0xFF),
                        int(background & 0xFF)));
    {
        // The painter lives in its own block so that painting has ended before the picture is
        // converted.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, width, height));
    }
    // RGBA8888 holds each pixel as R, G, B, A bytes with the premultiplication undone, which is
    // the layout the stb writers take.
    const QImage straight = picture.convertToFormat(QImage::Format_RGBA8888);

    std::vector<uint8_t> encoded;
    int ok = 0;
    if (format == kIconFormatBmp) {
        // The BMP keeps the colour channels only.
        std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
        for (int y = 0; y < height; ++y) {
            const uchar* row = straight.constScanLine(y);
            uint8_t* out = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
            for (int x = 0; x < width; ++x) {
                // Pixel x starts at byte 4x of the source row and at byte 3x of the output; for x
                // = 2, bytes 8 to 10 go to 6 to 8 and the alpha at byte 11 is dropped.
                out[x * 3] = row[x * 4];
                out[x * 3 + 1] = row[x * 4 + 1];
                out[x * 3 + 2] = row[x * 4 + 2];
            }
        }
        ok = stbi_write_bmp_to_func(&AppendBytes, &encoded, width, height, 3, rgb.data());
    } else {
        // The row stride is passed so that any padding at the end of QImage rows is skipped.
        ok = stbi_write_png_to_func(&AppendBytes, &encoded, width, height, 4, straight.constBits(),
                                    static_cast<int>(straight.bytesPerLine()));
    }
    if (!ok) return {};
    return CKorMem(std::move(encoded));
}

}  // namespace rg_Quorvane_MingLingJi
