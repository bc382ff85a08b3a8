#include "framework/gui/bitmap.h"

#include <QBuffer>
#include <QPixmap>

#include "framework/core/services.h"
#include "framework/core/stream.h"

namespace {

CKorMem EncodePng(const QImage& image) {
    if (image.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return CKorMem(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QImage Decode(const CKorMem& bytes) {
    if (bytes.IsEmpty()) return {};
    QImage image;
    image.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
    return image;
}

}  // namespace

CKorMem rg_WeiTuDuiXiangLei::ToPngBytes() const { return EncodePng(m_image); }

bool rg_WeiTuDuiXiangLei::MembersEqual(const CKorObject& other) const {
    return m_image == static_cast<const rg_WeiTuDuiXiangLei&>(other).m_image;
}
void rg_WeiTuDuiXiangLei::CopyMembers(const CKorObject& other) {
    m_image = static_cast<const rg_WeiTuDuiXiangLei&>(other).m_image;
}
void rg_WeiTuDuiXiangLei::SaveMembers(KorStream& out) const { out.Write(EncodePng(m_image)); }
bool rg_WeiTuDuiXiangLei::LoadMembers(KorStream& in) {
    CKorMem bytes;
    if (!in.Read(bytes)) return false;
    m_image = Decode(bytes);
    return true;
}

rg_WeiTuDuiXiangLei BitmapFromBytes(const CKorMem& bytes) { return rg_WeiTuDuiXiangLei(Decode(bytes)); }

rg_WeiTuDuiXiangLei LoadPictureResource(int32_t id) {
    CKorMem bytes;
    if (!services::Resources().Load(id, bytes)) return {};
    return BitmapFromBytes(bytes);
}

QIcon rg_TuBiaoDuiXiangLei::ToIcon() const {
    return m_image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(m_image));
}

bool rg_TuBiaoDuiXiangLei::MembersEqual(const CKorObject& other) const {
    return m_image == static_cast<const rg_TuBiaoDuiXiangLei&>(other).m_image;
}
void rg_TuBiaoDuiXiangLei::CopyMembers(const CKorObject& other) {
    m_image = static_cast<const rg_TuBiaoDuiXiangLei&>(other).m_image;
}
void rg_TuBiaoDuiXiangLei::SaveMembers(KorStream& out) const { out.Write(EncodePng(m_image)); }
bool rg_TuBiaoDuiXiangLei::LoadMembers(KorStream& in) {
    CKorMem bytes;
    if (!in.Read(bytes)) return false;
    m_image = Decode(bytes);
    return true;
}
