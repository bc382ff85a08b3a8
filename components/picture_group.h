#pragma once
// The picture group: an indexed list of small pictures rendered from SVG
// documents at one common size through the icon cache. It keeps the SVG
// source of every picture, so a new size never needs the documents again.
//
// The three arrays (pictures, marks, sources) always have the same length,
// one more than the highest index ever set; an index never set holds an
// empty source and an empty picture, which counts as 0 x 0.

#include <cstdint>
#include <vector>

#include "framework/core/arrays.h"
#include "framework/core/mem.h"
#include "framework/core/object.h"
#include "framework/gui/bitmap.h"

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

// The picture group: small pictures by index, rendered from SVG at one size.
class rg_QuorvaneTuPianZu : public KorObject<rg_QuorvaneTuPianZu> {
public:
    static constexpr const char16_t* kClassName = u"rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneTuPianZu";
    // A width or height of -1 stores the source without rendering it.
    static constexpr int32_t kDeferred = -1;
    // The most pictures a group holds: indexes run from 0 to kMaxCount - 1.
    static constexpr int32_t kMaxCount = 1 << 16;
    static constexpr bool CanHold(int32_t index) { return index >= 0 && index < kMaxCount; }

    // Load and Save stream the members in this order.
    static constexpr auto KorMembers() {
        using C = rg_QuorvaneTuPianZu;
        return std::make_tuple(&C::m_largestWidth, &C::m_largestHeight, &C::m_pictures, &C::m_marks, &C::m_fixedWidth,
                               &C::m_fixedHeight, &C::m_sources);
    }

    // Renders `svg` (or, when it is empty, the resource with that id, loaded
    // into it; or, with resource id 0, the source already stored at index)
    // at width x height design units (pixels with noScale) as the picture of
    // index, and keeps the document as its source. A width of 0 takes the
    // height and the other way round; both 0 returns -1 and changes nothing.
    // A size of -1 only stores the source. Unless keepSize, the largest
    // size is computed again. Returns the index; an index the group cannot
    // hold (see CanHold) returns -1 and changes nothing.
    int32_t SetImage(int32_t index, int32_t resourceId, CKorMem& svg, int32_t width, int32_t height, bool noScale,
                     bool keepSize);
    // Renders every stored source again at the new size, then computes the
    // largest size once.
    void Resize(int32_t width, int32_t height, bool noScale);
    // The fixed width (height) when it is not 0, else the picture's own.
    int32_t ImageWidth(int32_t index) const;
    int32_t ImageHeight(int32_t index) const;
    void UpdateMaxSize();

    int32_t Count() const { return static_cast<int32_t>(m_sources.size()); }
    // The rendered picture of an index (empty past the end).
    const rg_WeiTuDuiXiangLei& Image(int32_t index) const;
    const CKorMem& Source(int32_t index) const;
    int32_t Mark(int32_t index) const;
    int32_t LargestWidth() const { return m_largestWidth; }
    int32_t LargestHeight() const { return m_largestHeight; }
    int32_t FixedWidth() const { return m_fixedWidth; }
    int32_t FixedHeight() const { return m_fixedHeight; }

    // Copies all seven members (the arrays deeply).
    void CopyFrom(const rg_QuorvaneTuPianZu& other) { AssignFrom(other); }
    // Empties the arrays and zeroes the numbers.
    void Destroy();

private:
    void Grow(int32_t count);

    int32_t m_largestWidth = 0;
    int32_t m_largestHeight = 0;
    std::vector<rg_WeiTuDuiXiangLei> m_pictures;
    rg_ZhengShuShuZuLei m_marks;
    int32_t m_fixedWidth = 0;
    int32_t m_fixedHeight = 0;
    std::vector<CKorMem> m_sources;
};

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
