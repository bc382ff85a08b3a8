/*
 * Splits SourceText into lines at one separator. SetSeparator chooses the separator, records
 * LastIndex and rewinds. Each ReadLine returns the text up to the next separator and moves
 * ReadPosition past it.
 */
#include "textdata/line_reader.h"

namespace rg_Quorvane_MingLingJi {

void rg_QuorvaneDouRuYiHangLei::SetSeparator(const CWString& separator) {
    if (separator.IsEmpty() || separator == CWString(u"\r\n")) {
        // Any CR LF in the text makes CR LF the separator for the whole text, so a lone LF or CR
        // then stays inside a line.
        if (SourceText.Find(u"\r\n") >= 0) {
            LineSeparator = CWString(u"\r\n");
        } else if (SourceText.Find(u'\r') >= 0) {
            LineSeparator = CWString(u"\r");
        } else {
            LineSeparator = CWString(u"\n");
        }
    } else {
        LineSeparator = separator;
    }
    SeparatorLength = LineSeparator.GetLength();
    ReadPosition = 0;
    // An empty text gives LastIndex -1, so the first ReadLine already returns an empty line.
    LastIndex = SourceText.GetLength() - 1;
}

int32_t rg_QuorvaneDouRuYiHangLei::ReadLine(CWString& line, CWString* separator) {
    if (ReadPosition > LastIndex) {
        line.Clear();
        return ReadPosition;
    }
    LineEnd = SourceText.Find(LineSeparator.view(), ReadPosition);
    if (LineEnd < 0) {
        LineEnd = SourceText.GetLength();
        if (separator) separator->Clear();
    } else if (separator) {
        *separator = LineSeparator;
    }
    line = SourceText.Mid(ReadPosition, LineEnd - ReadPosition);
    // After a trailing separator ReadPosition equals the text's length, which is past LastIndex,
    // so no empty last line follows.
    ReadPosition = LineEnd + SeparatorLength;
    return ReadPosition;
}

}  // namespace rg_Quorvane_MingLingJi
