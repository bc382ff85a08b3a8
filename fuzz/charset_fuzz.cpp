// Charset detection on any bytes, then conversion from the detected charset
// (or one named by the input) to UTF-16 and back.

#include "fuzz/fuzz_input.h"
#include "textdata/charset.h"

using namespace rg_Quorvane_MingLingJi;

namespace {

const char16_t* const kNames[] = {u"UTF-8",       u"UTF-16",      u"UTF-16BE",     u"GBK",    u"GB2312",
                                  u"GB18030",     u"BIG5",        u"Shift_JIS",    u"EUC-JP", u"EUC-KR",
                                  u"ISO-2022-JP", u"_autodetect", u"windows-1252", u"ANSI",   u"UTF8"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    // The high bit of the choice byte is the flag passed to DetectBytesCharset. The low seven bits
    // pick a name from kNames when they are below its fifteen entries; otherwise the detected
    // charset is used. For example, 0x83 sets the flag and picks index 3, "GBK", while 0x7F falls
    // back to detected.
    const uint8_t choice = input.Byte();
    const CKorMem bytes = input.RestAsBytes();

    int bomLength = 0;
    CWString detected = DetectBytesCharset(bytes, (choice & 0x80) != 0, bomLength);
    LooksLikeUtf8(bytes);
    CharsetFromHtmlMeta(Utf16LeBytesToText(bytes));

    CWString source = (choice & 0x7F) < std::size(kNames) ? CWString(kNames[choice & 0x7F]) : detected;
    CWString target = u"UTF-16";
    CKorMem converted = bytes;
    // The BOM length found by detection goes into the first conversion. The second conversion
    // takes that output back from UTF-16 to the source charset.
    ConvertTextCharset(converted, source, target, bomLength);
    CWString back = source;
    CWString from = u"UTF-16";
    ConvertTextCharset(converted, from, back);

    // One buffer is handed through the whole chain, so each conversion reads the previous one's
    // output, including any units it could not map.
    CKorMem direct = bytes;
    AnsiBytesToUtf16(direct);
    Utf16BytesToUtf8(direct);
    Utf8BytesToUtf16(direct);
    Utf16BytesToAnsi(direct);
    SwapUtf16ByteOrder(direct);
    return 0;
}
