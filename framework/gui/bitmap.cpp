#include "framework/gui/bitmap.h"

#include <QBuffer>
#include <QPixmap>

#include "framework/core/services.h"

namespace kor_detail {

CKorMem EncodePng(const QImage& image) {
    if (image.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return CKorMem(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QImage DecodePicture(const CKorMem& bytes) {
    if (bytes.IsEmpty()) return {};
    QImage image;
    image.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
    return image;
}

}  // namespace kor_detail

rg_WeiTuDuiXiangLei BitmapFromBytes(const CKorMem& bytes) {
    return rg_WeiTuDuiXiangLei(kor_detail::DecodePicture(bytes));
}

rg_WeiTuDuiXiangLei LoadPictureResource(int32_t id) {
    CKorMem bytes;
    if (!services::Resources().Load(id, bytes)) return {};
    return BitmapFromBytes(bytes);
}

QIcon rg_TuBiaoDuiXiangLei::ToIcon() const {
    return m_image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(m_image));
}
