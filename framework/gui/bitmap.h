#pragma once
// Pictures of the framework: bitmaps (copies share their pixels until one is
// changed) and icons, decoded from PNG, BMP or JPEG bytes.

#include <QIcon>
#include <QImage>

#include "framework/core/mem.h"
#include "framework/core/object.h"
#include "framework/core/stream.h"

namespace kor_detail {
CKorMem EncodePng(const QImage& image);
// A BMP file image: 24 bits per pixel, alpha dropped.
CKorMem EncodeBmp(const QImage& image);
QImage DecodePicture(const CKorMem& bytes);
}  // namespace kor_detail

// A picture held by an object of the framework: compared by its pixels,
// streamed as PNG.
template <class Derived>
class KorPicture : public KorObject<Derived> {
public:
    KorPicture() = default;
    explicit KorPicture(QImage image) : m_image(std::move(image)) {}

    bool IsEmpty() const { return m_image.isNull(); }
    const QImage& Image() const { return m_image; }
    void SetImage(QImage image) { m_image = std::move(image); }
    void Clear() { m_image = QImage(); }

    bool MembersEqual(const CKorObject& other) const override {
        return m_image == static_cast<const KorPicture&>(other).m_image;
    }
    void CopyMembers(const CKorObject& other) override { m_image = static_cast<const KorPicture&>(other).m_image; }
    void SaveMembers(KorStream& out) const override { out.Write(kor_detail::EncodePng(m_image)); }
    bool LoadMembers(KorStream& in) override {
        CKorMem bytes;
        if (!in.Read(bytes)) return false;
        m_image = kor_detail::DecodePicture(bytes);
        return true;
    }

protected:
    QImage m_image;
};

// A bitmap picture.
class rg_WeiTuDuiXiangLei : public KorPicture<rg_WeiTuDuiXiangLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_WeiTuDuiXiangLei";
    using KorPicture::KorPicture;

    int32_t Width() const { return m_image.width(); }
    int32_t Height() const { return m_image.height(); }
    // PNG bytes of the picture; empty for an empty picture.
    CKorMem ToPngBytes() const { return kor_detail::EncodePng(m_image); }
    // BMP bytes of the picture (24 bits per pixel); empty for an empty picture.
    CKorMem ToBmpBytes() const { return kor_detail::EncodeBmp(m_image); }
    // A copy with `offset` (clamped to -255..255) added to the red, green and
    // blue of every pixel, each clamped to 0..255; alpha is kept.
    rg_WeiTuDuiXiangLei BrightnessShifted(int32_t offset) const;
};

// Decodes a picture; an empty bitmap when the bytes are no picture.
rg_WeiTuDuiXiangLei BitmapFromBytes(const CKorMem& bytes);
// The picture resource with that id (an empty bitmap when there is none).
rg_WeiTuDuiXiangLei LoadPictureResource(int32_t id);

// An icon picture.
class rg_TuBiaoDuiXiangLei : public KorPicture<rg_TuBiaoDuiXiangLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_TuBiaoDuiXiangLei";
    using KorPicture::KorPicture;

    // Only while a GUI application exists.
    QIcon ToIcon() const;
};
