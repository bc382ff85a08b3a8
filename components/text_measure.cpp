/*
 * Measures single lines and multi-line texts on a canvas and remembers every width and height in
 * the process-wide cache, so each text is measured only once per font description. Measure maps
 * the description to a slot in the parallel Widths and Heights tables and keys the text by a hash
 * of its bytes. On a miss it fills both tables at once. The free functions go through
 * TextSizeCache, and MeasureTextLines adds splitting and totals.
 */
#include "components/text_measure.h"

#include "framework/core/split.h"
#include "textdata/text_commands.h"

rg_Quorvane_MingLingJi::rg_WenBenChiCunHuanCunLei TextSizeCache;

namespace rg_Quorvane_MingLingJi {

// Two bytes per code unit, low byte first: u"A" (0x0041) gives 0x41 then 0x00. Reserving that size
// up front keeps the buffer from growing during the loop.
int64_t TextKey(const CWString& text) {
    CKorMem bytes;
    bytes.Reserve(text.str().size() * 2);
    for (const char16_t unit : text.str()) {
        bytes.AppendByte(static_cast<uint8_t>(unit & 0xFF));
        bytes.AppendByte(static_cast<uint8_t>(unit >> 8));
    }
    return BytesHashKey(bytes);
}

bool rg_WenBenChiCunHuanCunLei::MembersEqual(const CKorObject& other) const {
    const auto& o = static_cast<const rg_WenBenChiCunHuanCunLei&>(other);
    // Measure grows Widths and Heights together, so checking one size is enough before the loop
    // indexes both.
    if (!KorObject::MembersEqual(other) || Widths.size() != o.Widths.size()) return false;
    for (size_t i = 0; i < Widths.size(); ++i) {
        if (Widths[i].map != o.Widths[i].map || Heights[i].map != o.Heights[i].map) return false;
    }
    return true;
}

void rg_WenBenChiCunHuanCunLei::CopyMembers(const CKorObject& other) {
    KorObject::CopyMembers(other);
    const auto& o = static_cast<const rg_WenBenChiCunHuanCunLei&>(other);
    Widths = o.Widths;
    Heights = o.Heights;
}

int32_t rg_WenBenChiCunHuanCunLei::Measure(const rg_painter& canvas, const CWString& text, const CWString& description,
                                           bool width) {
    // A new description gets an empty width table and an empty height table, and their index is
    // recorded: the first description gets 0, the next 1. The lookup is then repeated to obtain
    // the stored index.
    const int32_t* index = FontIndex.Find(description);
    if (!index) {
        Widths.emplace_back();
        Heights.emplace_back();
        FontIndex.Set(description, static_cast<int32_t>(Widths.size()) - 1);
        index = FontIndex.Find(description);
    }
    const size_t i = static_cast<size_t>(*index);
    const int64_t key = TextKey(text);
    // A reference, so the lookup reads the table the caller asked for.
    auto& wanted = width ? Widths[i].map : Heights[i].map;
    if (const auto hit = wanted.find(key); hit != wanted.end()) return hit->second;
    // Measured in the canvas's font whether or not its window exists yet, so
    // that an early measure does not leave a zero size in the cache.
    const rg_CheCunLei size = canvas.TextExtent(text);
    // Both sizes are stored from the one measurement, so a later call for the other dimension of
    // the same text and font is a cache hit.
    Widths[i].map[key] = size.Width;
    Heights[i].map[key] = size.Height;
    return width ? size.Width : size.Height;
}

int32_t MeasureTextWidth(const rg_painter& canvas, const CWString& text, CWString& description) {
    // The default is written back into the caller's variable, so the height measure that follows
    // in MeasureTextLines uses the same description key.
    if (description.IsEmpty()) description = CWString(kDefaultFontDescription);
    return TextSizeCache.Measure(canvas, text, description, true);
}

int32_t MeasureTextHeight(const rg_painter& canvas, const CWString& text, const CWString& description) {
    return TextSizeCache.Measure(canvas, text, description, false);
}

int32_t MeasureTextLines(const rg_painter& canvas, CWString& description, rg_WenBenShuZuLei& lines,
                         rg_ZhengShuShuZuLei& widths, rg_ZhengShuShuZuLei& heights, int32_t& totalHeight,
                         const CWString& text) {
    // Each CR and each LF is a separator: "ab\r\ncd" gives "ab", "" and "cd", and all three are
    // measured.
    if (!text.IsEmpty()) lines = SplitTextByChars(text, u"\r\n");
    int32_t widest = 0;
    for (const CWString& line : lines) {
        const int32_t w = MeasureTextWidth(canvas, line, description);
        const int32_t h = MeasureTextHeight(canvas, line, description);
        widths.Add(w);
        heights.Add(h);
        totalHeight += h;
        // widest starts at 0, so an empty line list returns 0 and leaves the outputs untouched.
        if (w > widest) widest = w;
    }
    return widest;
}

}  // namespace rg_Quorvane_MingLingJi
