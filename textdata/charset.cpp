/*
 * Converts byte buffers between named charsets, always going through UTF-16LE bytes held in
 * CKorMem. ConvertTextCharset first normalises both names. It takes a direct path when both names
 * are the system charset or a UTF-8 or UTF-16 form; that path uses in-place steps that stop at the
 * first zero. For any other pair it resolves each label with ResolveCharset (platform aliases
 * first, then ICU) and runs DecodeToUtf16 and then EncodeFromUtf16 over whole buffers.
 * OpenConverter opens a new ICU converter for each call and installs substitution callbacks; the
 * code page 932 converter also gets its own callbacks and a control-code swap after every
 * conversion. DetectBytesCharset and ReadFileAsUtf16 pick a charset from byte order marks, zero
 * bytes, an HTML meta tag or a UTF-8 test, then feed it to the conversion.
 */
#include "textdata/charset.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/platform.h"
#include "framework/core/split.h"
#include "textdata/globals.h"
#include "textdata/text_commands.h"

namespace rg_Quorvane_MingLingJi {

namespace {

// UTF-16LE buffers are filled and read as native units.
static_assert(std::endian::native == std::endian::little);
// Units are cast back and forth between char16_t and ICU's UChar pointers, so both types must have
// the same size.
static_assert(sizeof(UChar) == sizeof(char16_t));

// Written once for each ill-formed or unmapped sequence when decoding, by
// SubstituteReplacementChar and by the Cp932ToUnicode fallback.
constexpr char16_t kReplacementChar = 0xFFFD;

// Deleter that lets a Converter close its ICU handle on every return path, including the early
// returns in OpenConverter and the decode helpers.
struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Labels that the platform reads differently from ICU's own aliases: pages
// that say gb2312 or iso-8859-1 are really written in GBK or windows-1252.
struct Alias {
    const char* label;
    const char* icuName;
};
// Searched in order against the lowercased label, so every label here must be lowercase; the first
// match replaces the label, and ICU then opens the replacement to find its canonical name.
constexpr Alias kAliases[] = {
    {"gb2312", "windows-936-2000"},
    {"gb_2312-80", "windows-936-2000"},
    {"csgb2312", "windows-936-2000"},
    {"csiso58gb231280", "windows-936-2000"},
    {"iso-ir-58", "windows-936-2000"},
    {"chinese", "windows-936-2000"},
    {"euc-cn", "windows-936-2000"},
    {"x-euc-cn", "windows-936-2000"},
    {"iso-8859-1", "windows-1252"},
    {"iso8859-1", "windows-1252"},
    {"iso_8859-1", "windows-1252"},
    {"iso_8859-1:1987", "windows-1252"},
    {"latin1", "windows-1252"},
    {"l1", "windows-1252"},
    {"cp819", "windows-1252"},
    {"ibm819", "windows-1252"},
    {"iso-ir-100", "windows-1252"},
    {"csisolatin1", "windows-1252"},
    {"iso-8859-9", "windows-1254"},
    {"iso8859-9", "windows-1254"},
    {"iso_8859-9", "windows-1254"},
    {"iso_8859-9:1989", "windows-1254"},
    {"latin5", "windows-1254"},
    {"l5", "windows-1254"},
    {"iso-ir-148", "windows-1254"},
    {"csisolatin5", "windows-1254"},
    {"iso-8859-11", "windows-874-2000"},
    {"tis-620", "windows-874-2000"},
    {"euc-kr", "windows-949-2000"},
    {"cseuckr", "windows-949-2000"},
    {"ks_c_5601-1989", "windows-949-2000"},
    {"koi8-ru", "KOI8-U"},
};

// The platform's label for its Japanese auto-detection code page.
constexpr const char* kJapaneseAutoLabel = "_autodetect";

// Utf8, Utf16Le and Utf16Be are converted without ICU; Icu uses icuName; JapaneseAuto picks a
// converter for each buffer when decoding and always uses Shift_JIS when encoding.
enum class Kind { Utf8, Utf16Le, Utf16Be, Icu, JapaneseAuto };

// icuName is filled only for Kind::Icu; the other kinds leave it empty.
struct Charset {
    Kind kind = Kind::Icu;
    std::string icuName;
};

// For the error reasons up to UCNV_IRREGULAR (unassigned, illegal, irregular) this writes one
// U+FFFD and clears the error so that conversion goes on; reset, close and clone calls return with
// nothing written.
void SubstituteReplacementChar(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                               UConverterCallbackReason reason, UErrorCode* err) {
    if (reason > UCNV_IRREGULAR) return;
    static const UChar kSub = kReplacementChar;
    *err = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &kSub, 1, 0, err);
}

// ICU's Shift_JIS is code page 932 for its double-byte characters, but the
// platform's code page 932 also reads the single bytes 0x80, 0xA0 and
// 0xFD-0xFF (which ICU leaves undefined), writes, by best fit, nine
// characters that ICU has no bytes for, and maps every byte below 0x80 to
// itself, where ICU swaps three control codes.
constexpr const char* kCodePage932Converter = "ibm-943_P15A-2003";

struct Cp932Byte {
    uint8_t byte;
    char16_t unit;
};
// Used in both directions: Cp932ToUnicode reads a lone byte as its paired unit, and
// Cp932FromUnicode writes the unit back as that byte.
constexpr Cp932Byte kCp932SingleBytes[] = {
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3},
};
struct Cp932BestFit {
    char16_t unit;
    std::string_view bytes;
};
// Used only when encoding; decoding the listed bytes is left to ICU, so these mappings are
// one-way.
constexpr Cp932BestFit kCp932BestFit[] = {
    {0x301C, "\x81\x60"}, {0x2016, "\x81\x61"}, {0x2212, "\x81\x7C"}, {0x00AC, "\x81\xCA"}, {0x00A2, "\x81\x91"},
    {0x00A3, "\x81\x92"}, {0x00A5, "\x5C"},     {0x2014, "\x81\x5C"}, {0x203E, "\x7E"},
};

// ICU reads the bytes 0x1A, 0x1C and 0x7F as U+001C, U+007F and U+001A, and
// writes those characters back as these bytes. No other character comes
// from or goes to these bytes (trail bytes start at 0x40 and skip 0x7F), so
// putting them right after the conversion is exact.
constexpr char16_t Cp932ControlUnit(char16_t unit) {
    // Applied to every decoded unit after IcuDecode. The three cases form a cycle that undoes
    // ICU's, so byte 0x1A, which ICU decodes as U+001C, comes out as U+001A.
    switch (unit) {
        case 0x001C:
            return 0x001A;
        case 0x007F:
            return 0x001C;
        case 0x001A:
            return 0x007F;
        default:
            return unit;
    }
}

// The inverse cycle, applied to every encoded byte: ICU writes U+001A as byte 0x7F, and this turns
// it back into 0x1A.
constexpr uint8_t Cp932ControlByte(uint8_t byte) {
    switch (byte) {
        case 0x7F:
            return 0x1A;
        case 0x1A:
            return 0x1C;
        case 0x1C:
            return 0x7F;
        default:
            return byte;
    }
}

// If ICU cannot report the name, the converter is treated as not being code page 932.
bool IsCodePage932(UConverter* c) {
    UErrorCode e = U_ZERO_ERROR;
    const char* name = ucnv_getName(c, &e);
    return U_SUCCESS(e) && std::strcmp(name, kCodePage932Converter) == 0;
}

// Only a single bad byte that appears in kCp932SingleBytes gets its table unit; longer sequences
// and other bytes fall through to the U+FFFD substitution.
void Cp932ToUnicode(const void* context, UConverterToUnicodeArgs* args, const char* codeUnits, int32_t length,
                    UConverterCallbackReason reason, UErrorCode* err) {
    if ((reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL) && length == 1) {
        for (const Cp932Byte& m : kCp932SingleBytes) {
            if (static_cast<uint8_t>(codeUnits[0]) != m.byte) continue;
            *err = U_ZERO_ERROR;
            const UChar unit = m.unit;
            ucnv_cbToUWriteUChars(args, &unit, 1, 0, err);
            return;
        }
    }
    SubstituteReplacementChar(context, args, codeUnits, length, reason, err);
}

// Tries the single-byte table first and the best-fit table second; anything else goes to ICU's
// standard substitute callback, which writes the converter's substitution bytes ("?" as set by
// OpenConverter).
void Cp932FromUnicode(const void* context, UConverterFromUnicodeArgs* args, const UChar* codeUnits, int32_t length,
                      UChar32 codePoint, UConverterCallbackReason reason, UErrorCode* err) {
    if (reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL) {
        for (const Cp932Byte& m : kCp932SingleBytes) {
            if (codePoint != m.unit) continue;
            *err = U_ZERO_ERROR;
            const char byte = static_cast<char>(m.byte);
            ucnv_cbFromUWriteBytes(args, &byte, 1, 0, err);
            return;
        }
        for (const Cp932BestFit& m : kCp932BestFit) {
            if (codePoint != m.unit) continue;
            *err = U_ZERO_ERROR;
            ucnv_cbFromUWriteBytes(args, m.bytes.data(), static_cast<int32_t>(m.bytes.size()), 0, err);
            return;
        }
    }
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(context, args, codeUnits, length, codePoint, reason, err);
}

// Returns null when ICU cannot open the name. With strict set, decoding stops at the first bad
// sequence and the failure is reported, which DetectJapanese uses as a test of well-formedness.
// Otherwise bad input becomes U+FFFD, or "?" when writing to a code page.
Converter OpenConverter(const char* icuName, bool strict = false) {
    UErrorCode e = U_ZERO_ERROR;
    Converter c(ucnv_open(icuName, &e));
    if (U_FAILURE(e)) return nullptr;
    // ICU functions do nothing when handed an error code that is already failing, so e is cleared
    // before each setter; failures of the setters themselves are ignored.
    e = U_ZERO_ERROR;
    if (strict) {
        ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &e);
    } else {
        ucnv_setToUCallBack(c.get(), SubstituteReplacementChar, nullptr, nullptr, nullptr, &e);
        e = U_ZERO_ERROR;
        // Unicode converters keep U+FFFD for unpaired surrogates.
        const UConverterType type = ucnv_getType(c.get());
        // Only code-page converters get "?" as their substitution bytes; every Unicode encoding
        // form listed here keeps its own substitute.
        if (type != UCNV_UTF8 && type != UCNV_UTF16_BigEndian && type != UCNV_UTF16_LittleEndian &&
            type != UCNV_UTF16 && type != UCNV_UTF32_BigEndian && type != UCNV_UTF32_LittleEndian &&
            type != UCNV_UTF32 && type != UCNV_UTF7 && type != UCNV_CESU8 && type != UCNV_IMAP_MAILBOX &&
            type != UCNV_SCSU && type != UCNV_BOCU1) {
            ucnv_setSubstChars(c.get(), "?", 1, &e);
        }
        e = U_ZERO_ERROR;
        // These callbacks replace the generic to-Unicode callback set just above.
        if (IsCodePage932(c.get())) {
            ucnv_setToUCallBack(c.get(), Cp932ToUnicode, nullptr, nullptr, nullptr, &e);
            e = U_ZERO_ERROR;
            ucnv_setFromUCallBack(c.get(), Cp932FromUnicode, nullptr, nullptr, nullptr, &e);
        }
    }
    return c;
}

// Length of the input up to its first zero element.
size_t LengthToZeroByte(const CKorMem& bytes) {
    // Empty input gives 0 without reading data().
    if (bytes.IsEmpty()) return 0;
    const void* z = std::memchr(bytes.data(), 0, bytes.size());
    return z ? static_cast<size_t>(static_cast<const uint8_t*>(z) - bytes.data()) : bytes.size();
}

// Number of whole 2-byte units before the first unit whose two bytes are both zero; an odd
// trailing byte is never counted. Example: bytes 41 00 00 00 42 00 give 1.
size_t UnitsToZero(const CKorMem& bytes) {
    const size_t units = bytes.size() / 2;
    const uint8_t* p = bytes.data();
    for (size_t i = 0; i < units; ++i) {
        if (p[2 * i] == 0 && p[2 * i + 1] == 0) return i;
    }
    return units;
}

// Reads the byte buffer as native UTF-16 units, which the little-endian assertion makes UTF-16LE;
// an odd last byte lies outside every unit.
const char16_t* Units(const CKorMem& bytes) { return reinterpret_cast<const char16_t*>(bytes.data()); }

CKorMem UnitsToBytes(std::u16string_view units) { return CKorMem(units.data(), units.size() * 2); }

// UTF-8 decoded straight into UTF-16LE bytes, with no text in between: a
// reply is not copied once more.
CKorMem Utf8ToUtf16Bytes(std::string_view utf8) {
    // Sized for one unit per input byte; the buffer is then cut down to the unit count that
    // Utf8ToUtf16Units returns.
    std::vector<uint8_t> units(utf8.size() * 2);
    units.resize(Utf8ToUtf16Units(utf8, reinterpret_cast<char16_t*>(units.data())) * 2);
    return CKorMem(std::move(units));
}

// Decodes size bytes with an ICU converter into UTF-16LE bytes.
CKorMem IcuDecode(UConverter* c, const uint8_t* data, size_t size, bool* failed = nullptr) {
    // Starts with room for size + 16 units and doubles the buffer whenever ICU reports overflow.
    std::vector<uint8_t> out(2 * (size + 16));
    size_t units = 0;
    const char* src = reinterpret_cast<const char*>(data);
    const char* const srcEnd = src + size;
    // Clears any state left in the converter by an earlier call, for example a partial multi-byte
    // sequence.
    ucnv_resetToUnicode(c);
    for (;;) {
        UChar* const base = reinterpret_cast<UChar*>(out.data());
        UChar* target = base + units;
        UErrorCode e = U_ZERO_ERROR;
        // flush is true because the whole input is passed at once. ICU advances src and target, so
        // after an overflow the loop goes on from where it stopped.
        ucnv_toUnicode(c, &target, base + out.size() / 2, &src, srcEnd, nullptr, true, &e);
        units = static_cast<size_t>(target - base);
        // Resizing moves the buffer, so base and target are worked out again from units at the top
        // of the loop instead of being kept as pointers.
        if (e == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(out.size() * 2);
            continue;
        }
        // Holds the status of the final, non-overflow pass; with a strict converter this is the
        // stop at the first bad sequence.
        if (failed) *failed = U_FAILURE(e);
        break;
    }
    out.resize(units * 2);
    // The control-code swap runs over the finished text, which is exact according to the comment
    // above Cp932ControlUnit.
    if (IsCodePage932(c)) {
        auto* text = reinterpret_cast<char16_t*>(out.data());
        for (size_t i = 0; i < units; ++i)
            text[i] = Cp932ControlUnit(text[i]);
    }
    return CKorMem(std::move(out));
}

CKorMem IcuEncode(UConverter* c, const char16_t* units, size_t count) {
    // UCNV_GET_MAX_BYTES_FOR_STRING gives the worst case for count units; overflow is still
    // handled by doubling, and other encoding errors are not reported to the caller.
    std::vector<uint8_t> out(UCNV_GET_MAX_BYTES_FOR_STRING(count, ucnv_getMaxCharSize(c)) + 16);
    size_t written = 0;
    const UChar* src = reinterpret_cast<const UChar*>(units);
    const UChar* const srcEnd = src + count;
    ucnv_resetFromUnicode(c);
    for (;;) {
        char* const base = reinterpret_cast<char*>(out.data());
        char* target = base + written;
        UErrorCode e = U_ZERO_ERROR;
        ucnv_fromUnicode(c, &target, base + out.size(), &src, srcEnd, nullptr, true, &e);
        written = static_cast<size_t>(target - base);
        if (e == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(out.size() * 2);
            continue;
        }
        break;
    }
    out.resize(written);
    // Swaps the three control bytes back after ICU has written the whole buffer.
    if (IsCodePage932(c)) {
        for (uint8_t& byte : out)
            byte = Cp932ControlByte(byte);
    }
    return CKorMem(std::move(out));
}

// Copies units units while swapping the two bytes of each one. Because the swap is its own
// inverse, this serves both UTF-16BE to LE and LE to BE.
CKorMem SwappedUnits(const uint8_t* data, size_t units) {
    std::vector<uint8_t> out(units * 2);
    for (size_t i = 0; i < units; ++i) {
        out[2 * i] = data[2 * i + 1];
        out[2 * i + 1] = data[2 * i];
    }
    return CKorMem(std::move(out));
}

// Any zero unit or unit above 0x7E rejects the name. The label is lowercased, mapped through
// kAliases, and then opened with ICU, and the kind is chosen from ICU's canonical name. Example:
// "UTF-16LE" opens as UTF-16LE and gives Kind::Utf16Le.
std::optional<Charset> ResolveCharset(const CWString& name) {
    std::string label;
    for (char16_t ch : name.view()) {
        if (ch == 0 || ch > 0x7E) return std::nullopt;
        label.push_back(static_cast<char>(AsciiLower(ch)));
    }
    if (label.empty()) return std::nullopt;
    // "_autodetect" skips both the alias table and ICU; its converter is chosen later from the
    // bytes.
    if (label == kJapaneseAutoLabel) return Charset{Kind::JapaneseAuto, {}};
    for (const Alias& a : kAliases) {
        if (label == a.label) {
            label = a.icuName;
            break;
        }
    }
    UErrorCode e = U_ZERO_ERROR;
    Converter c(ucnv_open(label.c_str(), &e));
    if (U_FAILURE(e)) return std::nullopt;
    const std::string canonical = ucnv_getName(c.get(), &e);
    if (U_FAILURE(e)) return std::nullopt;
    // The platform's "UTF-16" and "UTF-32" are little-endian and write no mark.
    if (canonical == "UTF-8") return Charset{Kind::Utf8, {}};
    if (canonical == "UTF-16" || canonical == "UTF-16LE") return Charset{Kind::Utf16Le, {}};
    if (canonical == "UTF-16BE") return Charset{Kind::Utf16Be, {}};
    // UTF-32 is pinned to little-endian so that ICU does not read or write a byte order mark for
    // it.
    if (canonical == "UTF-32") return Charset{Kind::Icu, "UTF-32LE"};
    return Charset{Kind::Icu, canonical};
}

// ICU's name for the system's ANSI charset.
const char* AnsiConverterName() {
    // Resolved once. Falls back to windows-936-2000 when the ANSI name does not resolve, or when
    // it resolves to a kind that is not Icu (a UTF form or the Japanese auto label).
    static const std::string name = [] {
        const auto cs = ResolveCharset(CWString(kAnsiCharsetName));
        return cs && cs->kind == Kind::Icu ? cs->icuName : std::string("windows-936-2000");
    }();
    return name.c_str();
}

// Japanese text of unknown form: ISO-2022-JP when it holds escapes, EUC-JP
// when it is well-formed as such, otherwise Shift_JIS.
const char* DetectJapanese(const CKorMem& bytes) {
    // Any ESC byte at all selects ISO-2022-JP, before EUC-JP is tried.
    if (!bytes.IsEmpty() && std::memchr(bytes.data(), 0x1B, bytes.size())) return "ISO-2022-JP";
    // A strict trial decode of the whole buffer in which only the failure flag is kept. The text
    // is decoded again later with the chosen converter.
    if (Converter euc = OpenConverter("EUC-JP", true)) {
        bool failed = false;
        IcuDecode(euc.get(), bytes.data(), bytes.size(), &failed);
        if (!failed) return "EUC-JP";
    }
    return "Shift_JIS";
}

// Whole buffers, as the general conversion path takes them (no stop at zero).
bool DecodeToUtf16(const Charset& cs, const CKorMem& bytes, CKorMem& out) {
    // Takes whole buffers with no stop at zero. For UTF-16 an odd last byte is dropped: 5 bytes
    // give 4.
    switch (cs.kind) {
        case Kind::Utf8:
            out = Utf8ToUtf16Bytes(bytes.AsStringView());
            return true;
        case Kind::Utf16Le:
            out = CKorMem(bytes.data(), bytes.size() / 2 * 2);
            return true;
        case Kind::Utf16Be:
            out = SwappedUnits(bytes.data(), bytes.size() / 2);
            return true;
        case Kind::Icu:
        case Kind::JapaneseAuto: {
            // For JapaneseAuto, DetectJapanese runs again for every buffer, so two buffers can
            // decode with different converters.
            Converter c = OpenConverter(cs.kind == Kind::Icu ? cs.icuName.c_str() : DetectJapanese(bytes));
            if (!c) return false;
            out = IcuDecode(c.get(), bytes.data(), bytes.size());
            return true;
        }
    }
    return false;
}

// Reads utf16 as size / 2 units, ignoring an odd last byte, except for Kind::Utf16Le, which copies
// the buffer as it is.
bool EncodeFromUtf16(const Charset& cs, const CKorMem& utf16, CKorMem& out) {
    const size_t units = utf16.size() / 2;
    switch (cs.kind) {
        case Kind::Utf8: {
            const std::string s = Utf16ToUtf8(std::u16string_view(Units(utf16), units));
            out = CKorMem(s.data(), s.size());
            return true;
        }
        case Kind::Utf16Le:
            out = utf16;
            return true;
        case Kind::Utf16Be:
            out = SwappedUnits(utf16.data(), units);
            return true;
        case Kind::Icu:
        case Kind::JapaneseAuto: {
            // Automatic detection applies only to reading; writing under "_autodetect" always
            // produces Shift_JIS.
            Converter c = OpenConverter(cs.kind == Kind::Icu ? cs.icuName.c_str() : "Shift_JIS");
            if (!c) return false;
            out = IcuEncode(c.get(), Units(utf16), units);
            return true;
        }
    }
    return false;
}

// "ANSI" becomes the caller's ansiName, or the system name when that is empty; "UTF8" becomes
// "UTF-8"; any other name is left as given, case included.
void NormaliseCharsetName(CWString& name, const CWString& ansiName, const CWString& systemName) {
    if (name.EqualsNoCase(u"ANSI")) {
        name = ansiName.IsEmpty() ? systemName : ansiName;
    } else if (name.EqualsNoCase(u"UTF8")) {
        name = CWString(u"UTF-8");
    }
}

// Zero or negative skip does nothing; a skip longer than the buffer leaves it empty.
void DropLeadingBytes(CKorMem& bytes, int skip) {
    if (skip <= 0) return;
    auto& v = bytes.vec();
    v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(static_cast<size_t>(skip), v.size())));
}

// Encodings on the direct path; a name in the fast list that is not a UTF form can only be the
// system charset, so it maps to Ansi.
enum class Direct { Ansi, Utf8, Utf16Le, Utf16Be };

// Expects an upper-cased name. Plain "UTF-16" counts as little-endian.
Direct DirectKind(const CWString& upperName) {
    if (upperName == u"UTF-8") return Direct::Utf8;
    if (upperName == u"UTF-16BE") return Direct::Utf16Be;
    if (upperName == u"UTF-16" || upperName == u"UTF-16LE") return Direct::Utf16Le;
    return Direct::Ansi;
}

// A buffer shorter than the prefix never matches.
bool StartsWithBytes(const CKorMem& bytes, std::initializer_list<uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.data());
}

}  // namespace

// Builds the key "\r\n<number>," so that only a whole code page number at the start of a row
// matches. Example: 936 looks for "\r\n936,", and the name is the text from after that key up to
// the next comma, upper-cased.
CWString CodePageToCharsetName(int codePage) {
    const CWString key = CWString(u"\r\n") + IntToText(codePage) + u",";
    const int row = CodePageTable.Find(key);
    if (row < 0) return CWString();
    const int start = row + key.GetLength();
    const int end = CodePageTable.Find(u",", start);
    if (end < 0) return CWString();
    return CodePageTable.Mid(start, end - start).MakeUpperAscii();
}

CWString SystemCharsetName() {
    // Worked out once on first use and returned as a copy after that.
    static const CWString name = CodePageToCharsetName(kAnsiCodePage);
    return name;
}

// The comparison is exact and case-sensitive, which is why ConvertTextCharset upper-cases both
// names before calling it.
bool TextInList(const CWString& text, const CWString& list, std::u16string_view separators) {
    for (const CWString& entry : SplitTextByChars(list, separators, true, true)) {
        if (entry == text) return true;
    }
    return false;
}

// Cuts the buffer at the first zero unit, dropping any odd trailing byte as well, and then swaps
// each byte pair in place.
void SwapUtf16ByteOrder(CKorMem& bytes) {
    const size_t units = UnitsToZero(bytes);
    bytes.Resize(units * 2);
    uint8_t* p = bytes.data();
    for (size_t i = 0; i < units; ++i)
        std::swap(p[2 * i], p[2 * i + 1]);
}

// Decodes only up to the first zero byte with the ANSI converter; if that converter cannot be
// opened, the buffer is emptied.
void AnsiBytesToUtf16(CKorMem& bytes) {
    const size_t length = LengthToZeroByte(bytes);
    Converter c = OpenConverter(AnsiConverterName());
    if (!c) {
        bytes.Clear();
        return;
    }
    bytes = IcuDecode(c.get(), bytes.data(), length);
}

// Encodes only the units before the first zero unit; if the ANSI converter cannot be opened, the
// buffer is emptied.
void Utf16BytesToAnsi(CKorMem& bytes) {
    const size_t units = UnitsToZero(bytes);
    Converter c = OpenConverter(AnsiConverterName());
    if (!c) {
        bytes.Clear();
        return;
    }
    bytes = IcuEncode(c.get(), Units(bytes), units);
}

void Utf16BytesToUtf8(CKorMem& bytes) {
    const std::string s = Utf16ToUtf8(std::u16string_view(Units(bytes), UnitsToZero(bytes)));
    bytes = CKorMem(s.data(), s.size());
}

void Utf8BytesToUtf16(CKorMem& bytes) {
    bytes = Utf8ToUtf16Bytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), LengthToZeroByte(bytes)));
}

// Does not stop at zero: every unit, including zero units, goes into the text.
CWString Utf16LeBytesToText(const CKorMem& bytes) {
    std::u16string text(Units(bytes), bytes.size() / 2);
    if (bytes.size() % 2) text.push_back(bytes[bytes.size() - 1]);
    return CWString(std::move(text));
}

CKorMem TextToUtf16LeBytes(std::u16string_view text) { return UnitsToBytes(text); }

bool ConvertTextCharset(CKorMem& bytes, CWString& source, CWString& target, int skip, const CWString& ansiName) {
    const CWString system = SystemCharsetName();
    NormaliseCharsetName(source, ansiName, system);
    NormaliseCharsetName(target, ansiName, system);
    // The names are compared after normalisation, so "ANSI" and the system name can match. In that
    // case only the skip is applied and the bytes are otherwise untouched.
    if (source.EqualsNoCase(target)) {
        DropLeadingBytes(bytes, skip);
        return true;
    }

    // The system name is already upper-case from CodePageToCharsetName, and from and to are
    // upper-cased so that the exact match in TextInList works.
    const CWString fast = system + u"|UTF-8|UTF-16|UTF-16LE|UTF-16BE";
    CWString from = source, to = target;
    from.MakeUpperAscii();
    to.MakeUpperAscii();
    // Example: source "ANSI" with an empty ansiName and system "GBK" becomes "GBK" and takes this
    // path. With ansiName "BIG5", "BIG5" is not in the list and goes to the general path. This
    // path stops at the first zero.
    if (TextInList(from, fast, u"|") && TextInList(to, fast, u"|")) {
        DropLeadingBytes(bytes, skip);
        // Every direct pair is one step to UTF-16LE and one step from it.
        switch (DirectKind(from)) {
            case Direct::Ansi:
                AnsiBytesToUtf16(bytes);
                break;
            case Direct::Utf8:
                Utf8BytesToUtf16(bytes);
                break;
            case Direct::Utf16Be:
                SwapUtf16ByteOrder(bytes);
                break;
            case Direct::Utf16Le:
                break;
        }
        switch (DirectKind(to)) {
            case Direct::Ansi:
                Utf16BytesToAnsi(bytes);
                break;
            case Direct::Utf8:
                Utf16BytesToUtf8(bytes);
                break;
            case Direct::Utf16Be:
                SwapUtf16ByteOrder(bytes);
                break;
            case Direct::Utf16Le:
                break;
        }
        return true;
    }

    // An unknown name on either side empties the buffer before anything is converted.
    const auto fromCharset = ResolveCharset(source);
    const auto toCharset = ResolveCharset(target);
    if (!fromCharset || !toCharset) {
        bytes.Clear();
        return false;
    }
    // The skip is dropped only once both names have resolved.
    DropLeadingBytes(bytes, skip);
    CKorMem utf16;
    if (!DecodeToUtf16(*fromCharset, bytes, utf16) || !EncodeFromUtf16(*toCharset, utf16, bytes)) {
        bytes.Clear();
        return false;
    }
    return true;
}

// Counts ASCII bytes, well-formed lead-and-continuation sequences, and stray bytes. Example: C3 A9
// gives valid 1 and invalid 0, so true. D6 D0 gives two invalid bytes, because D0 is not a
// continuation byte, so false. Empty or all-ASCII input gives false.
bool LooksLikeUtf8(const CKorMem& bytes) {
    const uint8_t* p = bytes.data();
    const size_t n = bytes.size();
    size_t ascii = 0, valid = 0, invalid = 0;
    auto continuation = [&](size_t at) { return at < n && (p[at] & 0xC0) == 0x80; };
    for (size_t i = 0; i < n;) {
        const uint8_t b = p[i];
        if (b < 0x80) {
            ++ascii;
            ++i;
        } else if ((b & 0xE0) == 0xC0 && continuation(i + 1)) {
            ++valid;
            i += 2;
        } else if ((b & 0xF0) == 0xE0 && continuation(i + 1) && continuation(i + 2)) {
            ++valid;
            i += 3;
        } else if (b >= 0xF0 && b <= 0xF4 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
            ++valid;
            i += 4;
        } else {
            ++invalid;
            ++i;
        }
    }
    return ascii != n && invalid < valid;
}

CWString DetectBytesCharset(const CKorMem& bytes, bool html, int& bomLength, const CWString& ansiName) {
    if (StartsWithBytes(bytes, {0xEF, 0xBB, 0xBF})) {
        bomLength = 3;
        return CWString(u"UTF-8");
    }
    if (StartsWithBytes(bytes, {0xFF, 0xFE})) {
        bomLength = 2;
        return CWString(u"UTF-16");
    }
    if (StartsWithBytes(bytes, {0xFE, 0xFF})) {
        bomLength = 2;
        return CWString(u"UTF-16BE");
    }
    // A zero second byte, as in "A\0", means UTF-16LE without a mark. In this case and the next
    // one, bomLength is left untouched.
    if (bytes.size() >= 2 && bytes[1] == 0) return CWString(u"UTF-16");
    if (bytes.size() >= 2 && bytes[0] == 0) return CWString(u"UTF-16BE");
    if (html) {
        CKorMem page = bytes;
        // The page is decoded with the ANSI converter only so that the ASCII meta tag can be read;
        // the original bytes are what get tested and returned.
        AnsiBytesToUtf16(page);
        CWString declared = CharsetFromHtmlMeta(Utf16LeBytesToText(page));
        // A GBK or GB2312 declaration is overridden when the bytes pass the UTF-8 test.
        if (declared.EqualsNoCase(u"GBK") || declared.EqualsNoCase(u"GB2312")) {
            if (LooksLikeUtf8(bytes)) declared = CWString(u"UTF-8");
        }
        if (!declared.IsEmpty()) return declared;
    }
    if (LooksLikeUtf8(bytes)) return CWString(u"UTF-8");
    if (!ansiName.IsEmpty()) return ansiName;
    CWString system = SystemCharsetName();
    if (!system.IsEmpty()) return system;
    return CWString(u"GBK");
}

CWString CharsetFromHtmlMeta(const CWString& page) {
    // Tried in order: double-quoted, then single-quoted, then unquoted up to a double quote. The
    // quoted forms come first so that an opening quote never ends up in the name.
    static constexpr std::u16string_view kForms[][2] = {
        {u"charset=\"", u"\""}, {u"charset='", u"'"}, {u"charset=", u"\""}};
    int32_t position = 0;
    for (;;) {
        // Each pass takes the next text between "<meta" and ">" starting at position; a position
        // of -2 ends the search with an empty result.
        const CWString tag = TextBetween(page, u"<meta", u">", position, true);
        if (position == -2) return CWString();
        for (const auto& form : kForms) {
            int32_t at = 0;
            CWString name = TextBetween(tag, form[0], form[1], at, true);
            if (!name.IsEmpty()) return name;
        }
    }
}

CKorMem ByteOrderMarkFor(const CWString& charset) {
    if (charset.EqualsNoCase(u"UTF-8")) return CKorMem(std::vector<uint8_t>{0xEF, 0xBB, 0xBF});
    if (charset.EqualsNoCase(u"UTF-16") || charset.EqualsNoCase(u"UTF-16LE")) {
        return CKorMem(std::vector<uint8_t>{0xFF, 0xFE});
    }
    if (charset.EqualsNoCase(u"UTF-16BE")) return CKorMem(std::vector<uint8_t>{0xFE, 0xFF});
    return CKorMem();
}

CKorMem ReadFileAsUtf16(const CWString& path, CWString& charset, bool& hadBom, CKorMem* rawBytes,
                        const CWString& ansiName) {
    CWString ansi = ansiName;
    // Either of these labels counts as no ANSI override, so "ANSI" falls back to the system
    // charset.
    if (ansi == u"系统默认" || ansi == u"默认") ansi.Clear();

    CKorMem bytes;
    if (!path.IsEmpty()) {
        // A failed read leaves an empty buffer, and rawBytes then receives that empty buffer.
        if (ReadFileBytes(path, bytes) != FileReadStatus::Ok) bytes.Clear();
        if (rawBytes) *rawBytes = bytes;
    }

    int skip = 0;
    // When a charset is given, nothing is detected; a mark is skipped only if it is the one that
    // charset uses.
    if (!charset.IsEmpty()) {
        if ((charset.EqualsNoCase(u"UTF-8") || charset.EqualsNoCase(u"UTF8")) &&
            StartsWithBytes(bytes, {0xEF, 0xBB, 0xBF})) {
            skip = 3;
        } else if ((charset.EqualsNoCase(u"UTF-16") || charset.EqualsNoCase(u"UTF-16LE")) &&
                   StartsWithBytes(bytes, {0xFF, 0xFE})) {
            skip = 2;
        } else if (charset.EqualsNoCase(u"UTF-16BE") && StartsWithBytes(bytes, {0xFE, 0xFF})) {
            skip = 2;
        }
    } else {
        charset = DetectBytesCharset(bytes, false, skip, ansi);
    }
    hadBom = skip != 0;
    CWString target(u"UTF-16");
    // The result of the conversion is not checked; an unknown charset empties bytes, so the file
    // reads as nothing. charset comes back normalised ("ANSI" replaced by the name used).
    ConvertTextCharset(bytes, charset, target, skip, ansi);
    return bytes;
}

CWString ReadTextFile(const CWString& path, CWString& charset, bool& hadBom, const CWString& ansiName) {
    // The whole converted buffer becomes text, including any zero units.
    return Utf16LeBytesToText(ReadFileAsUtf16(path, charset, hadBom, nullptr, ansiName));
}

}  // namespace rg_Quorvane_MingLingJi
