#include "client/doubao_endpoints.h"

#include "framework/core/split.h"

namespace rg_Quorvane_MingLingJi {

void ParseDoubaoEndpointText(const CWString& text, rg_WenBenDaoWenBenHaXiBiao& map) {
    for (const CWString& line : SplitTextByChars(text, u"\r\n")) {
        const rg_WenBenShuZuLei pieces = SplitText(line, u"|", true, true);
        if (pieces.GetCount() != 2) continue;
        CWString name = pieces[0];
        map.Set(name.MakeLowerAscii(), pieces[1]);
    }
}

}  // namespace rg_Quorvane_MingLingJi
