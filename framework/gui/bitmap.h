#pragma once
// Pictures of the framework: bitmaps (copies share their pixels until one is
// changed) and icons, decoded from PNG, BMP or JPEG bytes.

#include <QIcon>
#include <QImage>

#include "framework/core/mem.h"
#include "framework/core/object.h"

class rg_WeiTuDuiXiangLei : public KorObject<rg_WeiTuDuiXiangLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_WeiTuDuiXiangLei";

    rg_WeiTuDuiXiangLei() = default;
    explicit rg_WeiTuDuiXiangLei(QImage image) : m_image(std::move(image)) {}

    bool IsEmpty() const { return m_image.isNull(); }
    int32_t Width() const { return m_image.width(); }
    int32_t Height() const { return m_image.height(); }
    const QImage& Image() const { return m_image; }
    void SetImage(QImage image) { m_image = std::move(image); }
    void Clear() { m_image = QImage(); }
    // PNG bytes of the picture; empty for an empty picture.
    CKorMem ToPngBytes() const;

    bool MembersEqual(const CKorObject& other) const override;
    void CopyMembers(const CKorObject& other) override;
    void SaveMembers(KorStream& out) const override;
    bool LoadMembers(KorStream& in) override;

private:
    QImage m_image;
};

// Decodes a picture; an empty bitmap when the bytes are no picture.
rg_WeiTuDuiXiangLei BitmapFromBytes(const CKorMem& bytes);
// The picture resource with that id (an empty bitmap when there is none).
rg_WeiTuDuiXiangLei LoadPictureResource(int32_t id);

class rg_TuBiaoDuiXiangLei : public KorObject<rg_TuBiaoDuiXiangLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_TuBiaoDuiXiangLei";

    rg_TuBiaoDuiXiangLei() = default;
    explicit rg_TuBiaoDuiXiangLei(QImage image) : m_image(std::move(image)) {}

    bool IsEmpty() const { return m_image.isNull(); }
    const QImage& Image() const { return m_image; }
    void SetImage(QImage image) { m_image = std::move(image); }
    // Only while a GUI application exists.
    QIcon ToIcon() const;

    bool MembersEqual(const CKorObject& other) const override;
    void CopyMembers(const CKorObject& other) override;
    void SaveMembers(KorStream& out) const override;
    bool LoadMembers(KorStream& in) override;

private:
    QImage m_image;
};
