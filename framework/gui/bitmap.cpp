/*
 * Pictures move between QImage and bytes through an in-memory QBuffer: PNG and 24-bit BMP are
 * written with Qt's image writers, and reading accepts any format Qt's loader recognises. Bitmaps
 * are built from such bytes or from a picture resource that the resource service loads. The
 * brightness shift edits a 32-bit copy pixel by pixel and leaves the source image untouched.
 */
#include "framework/gui/bitmap.h"

#include <QBuffer>
#include <QPixmap>
#include <algorithm>

#include "framework/core/services.h"

namespace kor_detail {

CKorMem EncodePng(const QImage& image) {
    // An empty picture yields empty bytes, not an encoded empty PNG.
    if (image.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return CKorMem(bytes.constData(), static_cast<size_t>(bytes.size()));
}

CKorMem EncodeBmp(const QImage& image) {
    if (image.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Converting to RGB888 drops alpha, so the BMP always has 24 bits per pixel.
    image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
    return CKorMem(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QImage DecodePicture(const CKorMem& bytes) {
    if (bytes.IsEmpty()) return {};
    QImage image;
    // Qt guesses the format from the header; bytes it cannot read leave the image null, which
    // becomes an empty bitmap.
    image.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
    return image;
}

}  // namespace kor_detail

rg_WeiTuDuiXiangLei BitmapFromBytes(const CKorMem& bytes) {
    return rg_WeiTuDuiXiangLei(kor_detail::DecodePicture(bytes));
}

rg_WeiTuDuiXiangLei LoadPictureResource(int32_t id) {
    CKorMem bytes;
    // When the resource cannot be loaded, an empty bitmap is returned and nothing is decoded.
    if (!services::Resources().Load(id, bytes)) return {};
    return BitmapFromBytes(bytes);
}

rg_WeiTuDuiXiangLei rg_WeiTuDuiXiangLei::BrightnessShifted(int32_t offset) const {
    if (m_image.isNull()) return {};
    // For example, an offset of 300 becomes 255, which turns every colour channel white.
    offset = std::clamp(offset, -255, 255);
    const bool alpha = m_image.hasAlphaChannel();
    // Both formats hold one QRgb word per pixel, so each scan line can be read as a QRgb array.
    // ARGB32 is not premultiplied, so the channels can be shifted directly. RGB32 pixels read
    // alpha 255 and are written back with it.
    QImage shifted = m_image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // For example, a channel of 250 with offset 10 gives 255, and a channel of 5 with offset -10
    // gives 0.
    const auto shift = [offset](int channel) { return std::clamp(channel + offset, 0, 255); };
    for (int row = 0; row < shifted.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(shifted.scanLine(row));
        for (int col = 0; col < shifted.width(); ++col) {
            const QRgb px = line[col];
            line[col] = qRgba(shift(qRed(px)), shift(qGreen(px)), shift(qBlue(px)), qAlpha(px));
        }
    }
    return rg_WeiTuDuiXiangLei(std::move(shifted));
}

// An empty picture gives a null icon.
QIcon rg_TuBiaoDuiXiangLei::ToIcon() const { return m_image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(m_image)); }
