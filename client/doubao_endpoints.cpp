/*
 * Reads the optional "name|endpoint" file beside the program into DoubaoEndpointMap, with names
 * ASCII-lowered; the load does nothing once the map holds any entry.
 */
#include "client/doubao_endpoints.h"

#include "framework/core/files.h"
#include "framework/core/split.h"
#include "textdata/charset.h"
#include "textdata/globals.h"

namespace rg_Quorvane_MingLingJi {

void ParseDoubaoEndpointText(const CWString& text, rg_WenBenDaoWenBenHaXiBiao& map) {
    for (const CWString& line : SplitTextByChars(text, u"\r\n")) {
        const rg_WenBenShuZuLei pieces = SplitText(line, u"|", true, true);
        // Blank lines and lines with a stray or missing "|" are skipped.
        if (pieces.GetCount() != 2) continue;
        // A copy, because the pieces are const and MakeLowerAscii lowers in place.
        CWString name = pieces[0];
        map.Set(name.MakeLowerAscii(), pieces[1]);
    }
}

void LoadDoubaoEndpointFile() {
    if (DoubaoEndpointMap.GetCount() > 0) return;
    CWString charset(u"ANSI");
    bool hadBom = false;
    const CWString text = ReadTextFile(ProgramDirectory() + DoubaoEndpointFileName, charset, hadBom);
    ParseDoubaoEndpointText(text, DoubaoEndpointMap);
}

}  // namespace rg_Quorvane_MingLingJi
