/*
 * Checks a downloaded news icon before it may replace the built-in one, and applies the news
 * caption to the two tool-tips. AcceptNewsIcon rejects an empty or oversized reply and one without
 * a closing svg tag. It then lower-cases the svg tag names with NormaliseNewsIcon and lets
 * QSvgRenderer decide whether the result parses. ApplyNewsCaption edits the two tool-tip strings
 * in place, chosen by the caption's one- or two-star prefix.
 */
#include "app/news_fetch.h"

#include <QByteArray>
#include <QSvgRenderer>

#include "textdata/text_commands.h"

namespace rg_Quorvane_GongNengChuangKou {

CKorMem NormaliseNewsIcon(const CKorMem& reply) {
    CKorMem out = reply;
    const auto lower = [](uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + 32) : c; };
    // Only the three letters after "<" or "</" are rewritten: in "</SVG>" at offset 0 the name
    // starts at 2, bytes 2 to 4 become "svg", and the slash and ">" are left as they are.
    for (size_t i = 0; i + 4 <= out.size(); ++i) {
        if (out[i] != '<') continue;
        const size_t name = i + 1 < out.size() && out[i + 1] == '/' ? i + 2 : i + 1;
        // A name pushed past the end by a slash means no later tag can fit either, so the scan
        // ends instead of reading out of range.
        if (name + 3 > out.size()) break;
        if (lower(out[name]) == 's' && lower(out[name + 1]) == 'v' && lower(out[name + 2]) == 'g') {
            out[name] = 's';
            out[name + 1] = 'v';
            out[name + 2] = 'g';
        }
    }
    return out;
}

bool AcceptNewsIcon(const CKorMem& reply) {
    if (reply.IsEmpty() || reply.size() > kNewsIconMaxBytes) return false;
    const CWString text = CWString::FromUtf8(reply.AsStringView());
    // The third argument asks for a match in any letter case, so "</SVG>" passes here and is
    // lower-cased before the renderer parses the bytes.
    if (text.Find(u"</svg>", 0, true) < 0) return false;
    const CKorMem svg = NormaliseNewsIcon(reply);
    QSvgRenderer renderer(QByteArray(reinterpret_cast<const char*>(svg.data()), static_cast<qsizetype>(svg.size())));
    return renderer.isValid();
}

bool ApplyNewsCaption(const CWString& caption, CWString& buttonTip, CWString& linkTip) {
    if (caption.IsEmpty() || caption.GetLength() < 2 || caption[0] != u'*') return false;
    CWString x = caption;
    if (caption[1] == u'*') {
        rg_Quorvane_MingLingJi::DropTwoCharPrefixIf(x, u"**");
        buttonTip = x;
        linkTip = x;
        return true;
    }
    rg_Quorvane_MingLingJi::DropFirstCharIf(x, u'*');
    // A single star appends to whatever the button tip already holds, so repeated captions
    // accumulate; the link tip then takes the combined text.
    buttonTip = buttonTip + x;
    linkTip = buttonTip;
    return true;
}

}  // namespace rg_Quorvane_GongNengChuangKou
