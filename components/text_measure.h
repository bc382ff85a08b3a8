#pragma once
// Measuring texts in a canvas's font, with a process-wide cache keyed by the
// font description text and a 64-bit key of the text. Components set their
// canvas's font from a description before they measure with that description.

#include <cstdint>
#include <vector>

#include "framework/core/arrays.h"
#include "framework/core/tables.h"
#include "framework/gui/painter.h"
#include "textdata/hash_tables.h"

namespace rg_Quorvane_MingLingJi {

inline constexpr const char16_t* kDefaultFontDescription = u"微软雅黑, 11, 0, 0, 0, 0, 0";

// Widths and heights measured so far, per font description (compared
// exactly) and per text key. It never shrinks.
class rg_WenBenChiCunHuanCunLei : public KorObject<rg_WenBenChiCunHuanCunLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_Quorvane_MingLingJi::rg_WenBenChiCunHuanCunLei";
    static constexpr auto KorMembers() { return std::make_tuple(&rg_WenBenChiCunHuanCunLei::FontIndex); }
    // The size tables are compared and copied along with the index; the
    // object stream holds none of their entries.
    bool MembersEqual(const CKorObject& other) const override;
    void CopyMembers(const CKorObject& other) override;

    // The width (or height) of the text as one line, from the cache or
    // measured on the canvas and kept.
    int32_t Measure(const rg_painter& canvas, const CWString& text, const CWString& description, bool width);

    // Font description to its index in Widths and Heights, numbered from 0
    // in order of first use.
    rg_WenBenDaoZhengShuHaXiBiao FontIndex;
    std::vector<rg_QuorvaneMingLingJi_ChangYongJiChengLei::rg_ChangZhengShuDaoZhengShuHaXiBiao> Widths;
    std::vector<rg_QuorvaneMingLingJi_ChangYongJiChengLei::rg_ChangZhengShuDaoZhengShuHaXiBiao> Heights;
};

// The cache key of a text: BytesHashKey of its UTF-16LE code units.
int64_t TextKey(const CWString& text);

// An empty description becomes the default one, in the caller's own text.
int32_t MeasureTextWidth(const rg_painter& canvas, const CWString& text, CWString& description);
// An empty description stays a key of its own.
int32_t MeasureTextHeight(const rg_painter& canvas, const CWString& text, const CWString& description);
// Measures each line and returns the widest. A non-empty text replaces
// `lines` by its pieces between every CR and every LF (empty pieces kept);
// an empty text measures the lines already there. Appends to widths and
// heights and adds to totalHeight, which the caller sets.
int32_t MeasureTextLines(const rg_painter& canvas, CWString& description, rg_WenBenShuZuLei& lines,
                         rg_ZhengShuShuZuLei& widths, rg_ZhengShuShuZuLei& heights, int32_t& totalHeight,
                         const CWString& text);

}  // namespace rg_Quorvane_MingLingJi

// The process's cache of measured text sizes.
extern rg_Quorvane_MingLingJi::rg_WenBenChiCunHuanCunLei TextSizeCache;
