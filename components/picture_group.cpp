/*
 * Keeps three parallel arrays, one for rendered pictures, one for marks and one for SVG sources;
 * all are indexed together and grown together by Grow. SetImage renders through the icon cache and
 * stores the source, so Resize can render every entry again at a new size. UpdateMaxSize tracks
 * the largest size, and a nonzero fixed width or height overrides the pictures' own size. Readers
 * return empty values or 0 for any index out of range.
 */
#include "components/picture_group.h"

#include <algorithm>

#include "components/icon_cache.h"
#include "components/svg_render.h"
#include "framework/core/services.h"

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

void rg_QuorvaneTuPianZu::Grow(int32_t count) {
    if (count <= Count()) return;
    m_pictures.resize(static_cast<size_t>(count));
    m_marks.Resize(count);
    m_sources.resize(static_cast<size_t>(count));
}

int32_t rg_QuorvaneTuPianZu::SetImage(int32_t index, int32_t resourceId, CKorMem& svg, int32_t width, int32_t height,
                                      bool noScale, bool keepSize) {
    // A zero dimension copies the other one, so (0, 32) renders 32 x 32; both zero is rejected
    // with -1.
    if (width == 0 && height == 0) return -1;
    if (!CanHold(index)) return -1;
    if (width == 0) width = height;
    if (height == 0) height = width;
    Grow(index + 1);
    const size_t at = static_cast<size_t>(index);

    // A deferred size stores only the source, loading the resource when svg is empty; nothing is
    // rendered and the picture is left as it was.
    if (width == kDeferred || height == kDeferred) {
        if (svg.IsEmpty()) services::Resources().Load(resourceId, svg);
        m_sources[at] = svg;
        return index;
    }

    CKorMem document = svg;
    // Resize passes resource 0 and empty bytes, so the stored source is rendered again. An entry
    // with no stored source is left unchanged.
    if (resourceId == 0 && document.IsEmpty()) {
        if (m_sources[at].IsEmpty()) return index;
        document = m_sources[at];
    }
    const CKorMem png = rg_Quorvane_MingLingJi::RenderSvgIconCached(resourceId, document, width, height, 0,
                                                                    rg_Quorvane_MingLingJi::kIconFormatPng, noScale);
    // A document that does not render leaves an empty picture, never the
    // one rendered before.
    m_pictures[at] = BitmapFromBytes(png);
    m_marks[index] = 0;
    m_sources[at] = document;
    // Bytes loaded from a resource are handed back to the caller through svg.
    if (svg.IsEmpty() && resourceId != 0) svg = document;
    // Resize passes keepSize and recomputes the largest size once, after the loop.
    if (!keepSize) UpdateMaxSize();
    return index;
}

void rg_QuorvaneTuPianZu::Resize(int32_t width, int32_t height, bool noScale) {
    // With both sizes 0, every SetImage returns -1 and no picture changes.
    for (int32_t i = 0; i < Count(); ++i) {
        CKorMem none;
        SetImage(i, 0, none, width, height, noScale, true);
    }
    UpdateMaxSize();
}

int32_t rg_QuorvaneTuPianZu::ImageWidth(int32_t index) const {
    return m_fixedWidth != 0 ? m_fixedWidth : Image(index).Width();
}

int32_t rg_QuorvaneTuPianZu::ImageHeight(int32_t index) const {
    return m_fixedHeight != 0 ? m_fixedHeight : Image(index).Height();
}

void rg_QuorvaneTuPianZu::UpdateMaxSize() {
    m_largestWidth = 0;
    m_largestHeight = 0;
    for (const rg_WeiTuDuiXiangLei& picture : m_pictures) {
        m_largestHeight = std::max(m_largestHeight, m_fixedHeight != 0 ? m_fixedHeight : picture.Height());
        m_largestWidth = std::max(m_largestWidth, m_fixedWidth != 0 ? m_fixedWidth : picture.Width());
    }
}

const rg_WeiTuDuiXiangLei& rg_QuorvaneTuPianZu::Image(int32_t index) const {
    static const rg_WeiTuDuiXiangLei empty;
    if (index < 0 || index >= Count()) return empty;
    return m_pictures[static_cast<size_t>(index)];
}

const CKorMem& rg_QuorvaneTuPianZu::Source(int32_t index) const {
    static const CKorMem empty;
    if (index < 0 || index >= Count()) return empty;
    return m_sources[static_cast<size_t>(index)];
}

int32_t rg_QuorvaneTuPianZu::Mark(int32_t index) const {
    if (index < 0 || index >= Count()) return 0;
    return m_marks[index];
}

void rg_QuorvaneTuPianZu::Destroy() { Reset(); }

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
