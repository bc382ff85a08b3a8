/*
 * Checks the text charset layer through its public calls: conversion between named charsets, the
 * one-way steps that stop at a zero, charset detection from marks, meta tags and UTF-8
 * plausibility, and file reading that reports the charset and mark it found. Most cases go through
 * Converted, which converts a copy of the bytes and returns the result with the success flag, and
 * AsText, which converts to UTF-16 and reads the units as text. Hex prints buffers as spaced
 * upper-case pairs so a failing expectation shows both sides alike. Many expectations rely on ANSI
 * resolving to GBK, as SmallHelpers asserts through SystemCharsetName.
 */
#include "textdata/charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/files.h"
#include "framework/core/split.h"
#include "tests/support/fakes.h"
#include "textdata/globals.h"

using namespace rg_Quorvane_MingLingJi;

// Failure messages show texts readably.

namespace {

// Each int is cut to its low 8 bits, so byte tables can be written as 0xD6 and the like without
// casts.
CKorMem Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> v;
    for (int b : values)
        v.push_back(static_cast<uint8_t>(b));
    return CKorMem(std::move(v));
}

// A plain literal passed here ends at its first zero byte, since the string_view is built from the
// pointer; tests that need zero bytes use the initializer-list overload.
CKorMem Bytes(std::string_view s) { return CKorMem::FromString(s); }

// Each byte becomes two upper-case digits, high nibble first, with one space between bytes and
// none at the ends, so 0x2D 0x4E gives "2D 4E" and an empty buffer gives "".
std::string Hex(const CKorMem& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : bytes.bytes()) {
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The buffer is taken by value, so the caller's bytes are untouched; ConvertTextCharset rewrites
// this copy in place and may rewrite the two name copies, which are dropped here. skip is the
// count of leading bytes to drop before converting.
CKorMem Converted(CKorMem bytes, const char16_t* from, const char16_t* to, int skip = 0, bool* ok = nullptr) {
    CWString source(from), target(to);
    const bool done = ConvertTextCharset(bytes, source, target, skip);
    // The flag is written only when asked for, so checks on the bytes alone pass nothing.
    if (ok) *ok = done;
    return bytes;
}

// Goes through UTF-16 little-endian with no mark, so every charset is compared as text rather than
// as bytes.
CWString AsText(CKorMem bytes, const char16_t* charset) {
    return Utf16LeBytesToText(Converted(std::move(bytes), charset, u"UTF-16"));
}

// The bytes 0x01 to 0x7F, and the units of the same values.
std::vector<uint8_t> AsciiBytes() {
    std::vector<uint8_t> bytes;
    // Zero is left out because some conversion steps treat it as the end of the text.
    for (int b = 1; b < 0x80; ++b)
        bytes.push_back(static_cast<uint8_t>(b));
    return bytes;
}

std::u16string AsciiText() {
    std::u16string text;
    for (int b = 1; b < 0x80; ++b)
        text.push_back(static_cast<char16_t>(b));
    return text;
}

}  // namespace

// Every ordered pair of the seven forms, identity pairs included, must give exactly the target's
// bytes and report success: 49 conversions. ANSI and GBK share one encoding here, and the
// spellings UTF8 and utf-16le must act as UTF-8 and UTF-16.
TEST(Charset, DirectTableConvertsEveryPair) {
    // "中" followed by the euro sign, which code page 936 holds at 0x80.
    struct Form {
        const char16_t* name;
        CKorMem bytes;
    } forms[] = {
        {u"ANSI", Bytes({0xD6, 0xD0, 0x80})},
        {u"GBK", Bytes({0xD6, 0xD0, 0x80})},
        {u"UTF-8", Bytes({0xE4, 0xB8, 0xAD, 0xE2, 0x82, 0xAC})},
        {u"UTF8", Bytes({0xE4, 0xB8, 0xAD, 0xE2, 0x82, 0xAC})},
        {u"UTF-16", Bytes({0x2D, 0x4E, 0xAC, 0x20})},
        {u"utf-16le", Bytes({0x2D, 0x4E, 0xAC, 0x20})},
        {u"UTF-16BE", Bytes({0x4E, 0x2D, 0x20, 0xAC})},
    };
    for (const auto& from : forms) {
        for (const auto& to : forms) {
            bool ok = false;
            // from.bytes is copied into Converted, so each pair starts from the unchanged table
            // bytes.
            EXPECT_EQ(Hex(Converted(from.bytes, from.name, to.name, 0, &ok)), Hex(to.bytes))
                << CWString(from.name).ToUtf8() << " -> " << CWString(to.name).ToUtf8();
            EXPECT_TRUE(ok);
        }
    }
}

// The names are passed by reference and come back in the spelling they resolved to: ansi becomes
// GBK and utf8 becomes UTF-8.
TEST(Charset, NamesComeBackNormalised) {
    CKorMem bytes = Bytes("ab");
    CWString source(u"ansi"), target(u"utf8");
    EXPECT_TRUE(ConvertTextCharset(bytes, source, target));
    EXPECT_EQ(source, CWString(u"GBK"));
    EXPECT_EQ(target, CWString(u"UTF-8"));

    source = u"ANSI";
    target = u"UTF-16";
    bytes = Bytes({0xA4, 0xA4});
    // A fifth argument names the charset to use for ANSI instead of the system one, so A4 A4 is
    // read as Big5 and gives 中, and source comes back as the caller's spelling big5.
    EXPECT_TRUE(ConvertTextCharset(bytes, source, target, 0, CWString(u"big5")));
    EXPECT_EQ(source, CWString(u"big5")) << "the caller's ANSI name replaces ANSI";
    EXPECT_EQ(Utf16LeBytesToText(bytes), CWString(u"中"));
}

// When source and target are one charset, only the skipped leading bytes are removed; the rest,
// zeros and 0xFF included, is neither checked nor cut.
TEST(Charset, EqualNamesOnlyDropSkippedBytes) {
    EXPECT_EQ(Hex(Converted(Bytes({1, 2, 0, 0xFF}), u"ANSI", u"ansi", 1)), "02 00 FF");
    // A skip of 9 on 4 bytes leaves an empty buffer rather than failing.
    EXPECT_EQ(Hex(Converted(Bytes({1, 2, 0, 0xFF}), u"big5", u"BIG5", 9)), "");
    EXPECT_EQ(Hex(Converted(Bytes({0x41, 0, 0, 0, 0x42, 0}), u"UTF-16", u"UTF-16LE")), "41 00 00 00 42 00")
        << "UTF-16 and UTF-16LE are one charset; the zero unit stays";
    // Skip 3 removes the UTF-8 mark first, so only the single unit 41 00 is left.
    EXPECT_EQ(Hex(Converted(Bytes({0xEF, 0xBB, 0xBF, 0x41}), u"UTF-8", u"UTF-16", 3)), "41 00");
}

// The one-way helpers work in place and end their output at the first zero: a zero byte for ANSI
// and UTF-8, a zero pair for UTF-16, so 61 00 00 00 62 00 keeps only the 61.
TEST(Charset, DirectStepsStopAtTheFirstZero) {
    CKorMem ansi = Bytes({'a', 'b', 0, 'c'});
    AnsiBytesToUtf16(ansi);
    EXPECT_EQ(Hex(ansi), "61 00 62 00");
    CKorMem utf8 = Bytes({'a', 0, 'c'});
    Utf8BytesToUtf16(utf8);
    EXPECT_EQ(Hex(utf8), "61 00");
    CKorMem wide = Bytes({0x61, 0, 0, 0, 0x62, 0});
    CKorMem wide2 = wide, wide3 = wide;
    Utf16BytesToUtf8(wide);
    EXPECT_EQ(Hex(wide), "61");
    Utf16BytesToAnsi(wide2);
    EXPECT_EQ(Hex(wide2), "61");
    // Swapping stops at the zero too: only the first unit 61 00 is reversed to 00 61, and the zero
    // unit and what follows are dropped.
    SwapUtf16ByteOrder(wide3);
    EXPECT_EQ(Hex(wide3), "00 61");
}

// All four labels must read bytes as the platform's code page 932 rather than strict Shift_JIS:
// the single bytes 0x80, 0xA0 and 0xFD to 0xFF map to the listed units, and 81 60, 81 61, 81 7C
// and 81 CA give the code page's full-width units. Each case is then written back from UTF-16 and
// must give its bytes again, so these mappings hold both ways.
TEST(Charset, ShiftJisIsReadAsCodePage932) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"0x80", {0x80}, u"\u0080"},
        {"0xA0", {0xA0}, u"\uF8F0"},
        {"0xFD to 0xFF", {0xFD, 0xFE, 0xFF}, u"\uF8F1\uF8F2\uF8F3"},
        {"among other text", {'a', 0x80, 0x93, 0xFA, 0xA0, 'b'}, u"a\u0080\u65E5\uF8F0b"},
        {"the code page's own forms", {0x81, 0x60, 0x81, 0x61, 0x81, 0x7C, 0x81, 0xCA}, u"\uFF5E\u2225\uFF0D\uFFE2"},
        {"control codes are themselves", {0x1A, 0x1C, 0x7F, 0x93, 0xFA, 0x1A}, u"\u001A\u001C\u007F\u65E5\u001A"},
        {"every byte below 0x80 is itself", AsciiBytes(), AsciiText()},
    };
    for (const Case& c : cases) {
        // Names the case on every failure in the loop, since the inner message prints only the
        // label.
        SCOPED_TRACE(c.name);
        for (const char16_t* label : {u"Shift_JIS", u"shift_jis", u"cp932", u"windows-31j"}) {
            EXPECT_EQ(AsText(CKorMem(c.bytes.data(), c.bytes.size()), label), CWString(c.text))
                << CWString(label).ToUtf8();
        }
        const CKorMem units = TextToUtf16LeBytes(c.text);
        EXPECT_EQ(Hex(Converted(units, u"UTF-16", u"Shift_JIS")), Hex(CKorMem(c.bytes.data(), c.bytes.size())));
    }

    // Written by best fit, as the code page writes them.
    struct Fit {
        char16_t unit;
        const char* hex;
    };
    // These units have no exact form in the code page and are written to the listed bytes; it is
    // one way only, since reading 81 60 gives back U+FF5E, not U+301C.
    for (const Fit& f :
         {Fit{0x301C, "81 60"}, Fit{0x2016, "81 61"}, Fit{0x2212, "81 7C"}, Fit{0x00AC, "81 CA"}, Fit{0x00A2, "81 91"},
          Fit{0x00A3, "81 92"}, Fit{0x00A5, "5C"}, Fit{0x2014, "81 5C"}, Fit{0x203E, "7E"}}) {
        const std::u16string one(1, f.unit);
        EXPECT_EQ(Hex(Converted(TextToUtf16LeBytes(one), u"UTF-16", u"Shift_JIS")), f.hex) << int(f.unit);
    }
    // What the code page has no bytes for still becomes "?".
    EXPECT_EQ(Hex(Converted(TextToUtf16LeBytes(u"\u00E9"), u"UTF-16", u"Shift_JIS")), "3F");
    // A lead byte followed by a byte that cannot trail it gives one U+FFFD, and the space after it
    // is still read as a space.
    EXPECT_EQ(AsText(Bytes({0x81, 0x20}), u"Shift_JIS"), CWString(u"\uFFFD "));
}

// Charsets outside the direct table go through the converter library in both directions, including
// a pair with no UTF side, where Shift_JIS 93 FA must reach Big5 A4 E9 through the shared text;
// the last case reads the four-byte GB18030 form 81 30 81 30 as U+0080.
TEST(Charset, OtherCharsetsGoThroughTheConverterLibrary) {
    // "中文" in Big5 and "日本" in Shift_JIS.
    EXPECT_EQ(AsText(Bytes({0xA4, 0xA4, 0xA4, 0xE5}), u"big5"), CWString(u"中文"));
    EXPECT_EQ(AsText(Bytes({0x93, 0xFA, 0x96, 0x7B}), u"Shift_JIS"), CWString(u"日本"));
    EXPECT_EQ(Hex(Converted(Bytes({0xA4, 0xA4, 0xA4, 0xE5}), u"BIG5", u"UTF-8")), "E4 B8 AD E6 96 87");
    EXPECT_EQ(Hex(Converted(Bytes({0xE6, 0x97, 0xA5}), u"UTF-8", u"shift_jis")), "93 FA");
    EXPECT_EQ(Hex(Converted(Bytes({0x93, 0xFA}), u"shift_jis", u"big5")), "A4 E9");
    EXPECT_EQ(Hex(Converted(Bytes({0x2D, 0x4E}), u"UTF-16", u"GB18030")), "D6 D0");
    EXPECT_EQ(Hex(Converted(Bytes({0x4E, 0x2D}), u"UTF-16BE", u"BIG5-HKSCS")), "A4 A4");
    EXPECT_EQ(AsText(Bytes({0x81, 0x30, 0x81, 0x30}), u"GB18030"), CWString(u"\u0080"));
}

// Labels resolve to the code pages the platform uses for them, which can hold more than the label
// strictly names: gb2312 reads 0x80 as the euro sign and 81 40 as a character, iso-8859-1 gives
// 0x80 and 0x93 the euro sign and a curly quote, and _autodetect reads two different byte pairs
// both as 日.
TEST(Charset, LabelsAreReadAsThePlatformReadsThem) {
    struct Case {
        const char16_t* label;
        CKorMem bytes;
        const char16_t* text;
    } cases[] = {
        {u"gb2312", Bytes({0x80, 0x81, 0x40}), u"€丂"},     {u"GB2312", Bytes({0xD6, 0xD0}), u"中"},
        {u"iso-8859-1", Bytes({0x80, 0x93, 0xE9}), u"€“é"}, {u"iso-8859-9", Bytes({0x80, 0xFD}), u"€ı"},
        {u"ks_c_5601-1987", Bytes({0xB0, 0xA1}), u"가"},    {u"koi8-ru", Bytes({0xA4}), u"є"},
        {u"_autodetect", Bytes({0x93, 0xFA}), u"日"},       {u"_autodetect", Bytes({0xC6, 0xFC}), u"日"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AsText(c.bytes, c.label), CWString(c.text)) << CWString(c.label).ToUtf8();
    }
}

// Collects the second comma field of every CodePageTable row plus seven web names, and each must
// take "Hello" from UTF-16 and back unchanged. The count of 38 fixes the table at 31 rows, so
// adding or removing a row means changing it.
TEST(Charset, EveryKnownNameConverts) {
    std::vector<CWString> names;
    for (const CWString& row : SplitText(CodePageTable, u"\r\n", false, true)) {
        names.push_back(SplitText(row, u",")[1]);
    }
    for (const char16_t* web : {u"GB2312", u"UTF-8", u"UTF-16", u"GBK", u"GB18030", u"BIG5", u"BIG5-HKSCS"}) {
        names.emplace_back(web);
    }
    ASSERT_EQ(names.size(), 38u);
    for (const CWString& name : names) {
        // Fresh copies each round, because ConvertTextCharset may rewrite the names it is given.
        CWString source(u"UTF-16"), target = name;
        CKorMem bytes = TextToUtf16LeBytes(u"Hello");
        EXPECT_TRUE(ConvertTextCharset(bytes, source, target)) << name.ToUtf8();
        source = name;
        target = u"UTF-16";
        EXPECT_TRUE(ConvertTextCharset(bytes, source, target)) << name.ToUtf8();
        EXPECT_EQ(Utf16LeBytesToText(bytes), CWString(u"Hello")) << name.ToUtf8();
    }
}

// An unknown name on either side, the empty name and a non-ASCII one included, makes the call fail
// and leaves an empty buffer rather than the input.
TEST(Charset, UnknownNameIsReportedAndEmptiesTheBuffer) {
    for (const char16_t* name : {u"no-such-charset", u"", u"中文"}) {
        // Starts true so the check proves the call wrote false.
        bool ok = true;
        EXPECT_EQ(Converted(Bytes("abc"), name, u"big5", 0, &ok).size(), 0u);
        EXPECT_FALSE(ok) << CWString(name).ToUtf8();
        EXPECT_EQ(Converted(Bytes("abc"), u"big5", name, 0, &ok).size(), 0u);
        EXPECT_FALSE(ok);
    }
}

// Each ill-formed or cut-off sequence becomes one U+FFFD and reading goes on: the lone 0xFF and
// the cut E4 B8 in UTF-8 give one each, and so does a lone trailing lead byte in GBK or Big5.
TEST(Charset, IllFormedInputIsSubstituted) {
    EXPECT_EQ(AsText(Bytes({'a', 0xFF, 'b', 0xE4, 0xB8}), u"UTF-8"), CWString(u"a\uFFFDb\uFFFD"));
    EXPECT_EQ(AsText(Bytes({'a', 0x81, ' '}), u"ANSI"), CWString(u"a\uFFFD "));
    EXPECT_EQ(AsText(Bytes({'a', 0xD6}), u"GBK"), CWString(u"a\uFFFD"));
    EXPECT_EQ(AsText(Bytes({0xA4, 0xA4, 0xA4}), u"big5"), CWString(u"中\uFFFD"));
    // Towards a code page, what it cannot hold becomes "?".
    EXPECT_EQ(Hex(Converted(TextToUtf16LeBytes(u"a😀é"), u"UTF-16", u"ANSI")), "61 3F A8 A6");
    // An emoji, two units in UTF-16, becomes one "?" rather than one per unit; a lone high
    // surrogate becomes "?" in a code page but U+FFFD, bytes EF BF BD, in UTF-8.
    EXPECT_EQ(Hex(Converted(TextToUtf16LeBytes(u"a😀"), u"UTF-16", u"big5")), "61 3F");
    EXPECT_EQ(Hex(Converted(TextToUtf16LeBytes(u"a\xD800"), u"UTF-16", u"ANSI")), "61 3F");
    EXPECT_EQ(Hex(Converted(TextToUtf16LeBytes(u"a\xD800"), u"UTF-16", u"UTF-8")), "61 EF BF BD");
}

// No target adds a mark: UTF-16, UTF-16LE and unicode all give the bare little-endian unit,
// UTF-16BE the swapped pair and UTF-32 four little-endian bytes. On input, a mark is removed here
// by passing skip 2.
TEST(Charset, ResultsCarryNoByteOrderMark) {
    const CKorMem big5 = Bytes({0xA4, 0xA4});
    EXPECT_EQ(Hex(Converted(big5, u"big5", u"UTF-16")), "2D 4E");
    EXPECT_EQ(Hex(Converted(big5, u"big5", u"UTF-16LE")), "2D 4E");
    EXPECT_EQ(Hex(Converted(big5, u"big5", u"unicode")), "2D 4E");
    EXPECT_EQ(Hex(Converted(big5, u"big5", u"UTF-16BE")), "4E 2D");
    EXPECT_EQ(Hex(Converted(big5, u"big5", u"UTF-8")), "E4 B8 AD");
    EXPECT_EQ(Hex(Converted(big5, u"big5", u"UTF-32")), "2D 4E 00 00");
    EXPECT_EQ(Hex(Converted(Bytes({0xFF, 0xFE, 0x2D, 0x4E}), u"UTF-16", u"big5", 2)), "A4 A4");
}

// A byte-order mark decides first and sets bom to its length; otherwise bom ends as -1. A GB2312
// meta gives way to bytes that look like UTF-8, while a Big5 meta is returned as written; without
// the html flag the meta is not read. ASCII-only or GBK bytes fall back to the ANSI name passed
// in, or to GBK when none is given.
TEST(Charset, DetectionRulesApplyInOrder) {
    const std::string gbPage = "<html><head><META http-equiv=\"Content-Type\" content=\"text/html; charset=GB2312\">";
    struct Case {
        const char* what;
        CKorMem bytes;
        bool html;
        const char16_t* ansiName;
        const char16_t* expected;
        int bomLength;
    } cases[] = {
        {"UTF-8 mark", Bytes({0xEF, 0xBB, 0xBF, 0xFF, 0xFE}), false, u"", u"UTF-8", 3},
        {"UTF-16 mark", Bytes({0xFF, 0xFE, 0xFE, 0xFF}), false, u"", u"UTF-16", 2},
        {"UTF-16BE mark", Bytes({0xFE, 0xFF, 0x00, 0x41}), false, u"", u"UTF-16BE", 2},
        {"second byte zero", Bytes({0x41, 0x00}), true, u"", u"UTF-16", -1},
        {"first byte zero", Bytes({0x00, 0x41}), true, u"", u"UTF-16BE", -1},
        {"GB2312 meta over UTF-8", Bytes(gbPage + "\xE4\xB8\xAD"), true, u"", u"UTF-8", -1},
        {"GB2312 meta over GBK", Bytes(gbPage + "\xD6\xD0"), true, u"", u"GB2312", -1},
        {"meta without html option", Bytes(gbPage + "\xD6\xD0"), false, u"big5", u"big5", -1},
        {"Big5 meta as written", Bytes("<meta charset='Big5'>\xA4\xA4"), true, u"", u"Big5", -1},
        {"emoji UTF-8", Bytes("ok \xF0\x9F\x98\x80"), false, u"", u"UTF-8", -1},
        {"pure ASCII with ANSI name", Bytes("plain"), true, u"shift_jis", u"shift_jis", -1},
        {"pure ASCII", Bytes("plain"), false, u"", u"GBK", -1},
        {"GBK bytes", Bytes({0xD6, 0xD0, 0xCE, 0xC4}), false, u"", u"GBK", -1},
        {"empty", CKorMem(), false, u"", u"GBK", -1},
    };
    for (const auto& c : cases) {
        int bom = -1;
        EXPECT_EQ(DetectBytesCharset(c.bytes, c.html, bom, CWString(c.ansiName)), CWString(c.expected)) << c.what;
        EXPECT_EQ(bom, c.bomLength) << c.what;
    }
}

// True needs at least one well-formed multi-byte sequence, so ASCII-only and empty input are
// false; some bad bytes are tolerated, since one 0xFF after one three-byte sequence gives false
// but after two gives true.
TEST(Charset, Utf8Plausibility) {
    struct Case {
        CKorMem bytes;
        bool expected;
    } cases[] = {
        {Bytes("\xF0\x9F\x98\x80\xF0\x9F\x91\x8D"), true},
        {Bytes("a\xF0\x9F\x98\x80 \xE4\xB8\xAD"), true},
        {Bytes("\xC3\xA9t\xC3\xA9"), true},
        {Bytes("ascii only"), false},
        {CKorMem(), false},
        {Bytes({0xD6, 0xD0, 0xCE, 0xC4}), false},
        {Bytes({0xE4, 0xB8}), false},
        {Bytes("\xE4\xB8\xAD\xFF"), false},
        {Bytes("\xE4\xB8\xAD\xE4\xB8\xAD\xFF"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LooksLikeUtf8(c.bytes), c.expected) << Hex(c.bytes);
}

// The charset may stand in a meta tag or inside a content attribute, in any case of "charset", and
// comes back as written; it must be quoted, so charset=utf-8 without quotes gives empty, and an
// empty quoted value is passed over for the next meta.
TEST(Charset, HtmlMetaForms) {
    struct Case {
        const char* page;
        const char16_t* expected;
    } cases[] = {
        {"<meta charset=\"utf-8\">", u"utf-8"},
        {"<META CHARSET='gbk'>", u"gbk"},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; Charset=big5\">", u"big5"},
        {"<meta name=\"x\"><meta charset=\"euc-jp\">", u"euc-jp"},
        {"<meta charset=utf-8>", u""},
        {"<meta charset=\"\"><meta charset=\"koi8-r\">", u"koi8-r"},
        {"<html>no meta</html>", u""},
        {"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharsetFromHtmlMeta(W(c.page)), CWString(c.expected)) << c.page;
}

// Unknown code pages, 437 here, give an empty name. TextInList splits on any of the separator
// characters, trims the spaces around entries and compares whole entries with case, so UTF-8x and
// utf-8 both miss UTF-8. ByteOrderMarkFor matches names without case, treats UTF-16 as
// little-endian and gives no mark for a code page.
TEST(Charset, SmallHelpers) {
    EXPECT_EQ(CodePageToCharsetName(936), CWString(u"GBK"));
    EXPECT_EQ(CodePageToCharsetName(65001), CWString(u"UTF-8"));
    EXPECT_EQ(CodePageToCharsetName(949), CWString(u"KS_C_5601-1987"));
    EXPECT_TRUE(CodePageToCharsetName(437).IsEmpty());
    EXPECT_EQ(SystemCharsetName(), CWString(u"GBK"));

    EXPECT_TRUE(TextInList(CWString(u"GBK"), CWString(u" gbk | GBK ||"), u"|"));
    EXPECT_TRUE(TextInList(CWString(u"B"), CWString(u"a,b;B"), u",;"));
    EXPECT_FALSE(TextInList(CWString(u"UTF-8"), CWString(u"UTF-8x|utf-8"), u"|"));
    EXPECT_FALSE(TextInList(CWString(u""), CWString(u"a||b"), u"|")) << "empty entries are dropped";

    EXPECT_EQ(Hex(ByteOrderMarkFor(CWString(u"utf-8"))), "EF BB BF");
    EXPECT_EQ(Hex(ByteOrderMarkFor(CWString(u"UTF-16"))), "FF FE");
    EXPECT_EQ(Hex(ByteOrderMarkFor(CWString(u"UTF-16LE"))), "FF FE");
    EXPECT_EQ(Hex(ByteOrderMarkFor(CWString(u"UTF-16BE"))), "FE FF");
    EXPECT_EQ(Hex(ByteOrderMarkFor(CWString(u"GBK"))), "");
}

// ReadFileAsUtf16 gives the text as UTF-16 little-endian bytes without the mark, fills charset and
// hadBom, and hands back the whole file through the optional pointer. A charset set on entry is
// used as given: UTF-16BE on a file starting FF FE reads the mark as the unit U+FFFE and reports
// no mark. A fourth argument of 系统默认 still leads to GBK here.
TEST(Charset, ReadingFiles) {
    TempDir dir;
    ASSERT_TRUE(WriteFileAtomic(dir.File("bom.txt"), Bytes("\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87")));
    ASSERT_TRUE(WriteFileAtomic(dir.File("gbk.txt"), Bytes({0xD6, 0xD0, 0xCE, 0xC4})));
    ASSERT_TRUE(WriteFileAtomic(dir.File("wide.txt"), Bytes({0xFF, 0xFE, 0x2D, 0x4E})));

    CWString charset;
    bool hadBom = false;
    CKorMem raw;
    EXPECT_EQ(Hex(ReadFileAsUtf16(dir.File("bom.txt"), charset, hadBom, &raw)), "2D 4E 87 65");
    EXPECT_EQ(charset, CWString(u"UTF-8"));
    EXPECT_TRUE(hadBom);
    EXPECT_EQ(raw.size(), 9u);

    // Cleared before each read, because a non-empty value is taken as the charset to use.
    charset.Clear();
    EXPECT_EQ(ReadTextFile(dir.File("gbk.txt"), charset, hadBom), CWString(u"中文"));
    EXPECT_EQ(charset, CWString(u"GBK"));
    EXPECT_FALSE(hadBom);

    charset.Clear();
    EXPECT_EQ(ReadTextFile(dir.File("gbk.txt"), charset, hadBom, CWString(u"系统默认")), CWString(u"中文"));
    EXPECT_EQ(charset, CWString(u"GBK"));

    charset = u"UTF-16";
    EXPECT_EQ(ReadTextFile(dir.File("wide.txt"), charset, hadBom), CWString(u"中"));
    EXPECT_TRUE(hadBom);

    charset = u"UTF-16BE";
    EXPECT_EQ(ReadTextFile(dir.File("wide.txt"), charset, hadBom), CWString(u"\uFFFE\u2D4E"))
        << "the charset given wins";
    EXPECT_FALSE(hadBom);

    charset.Clear();
    raw = Bytes("old");
    // A missing file gives empty text and also empties the raw buffer, so the old "old" bytes do
    // not remain.
    EXPECT_TRUE(ReadFileAsUtf16(dir.File("missing.txt"), charset, hadBom, &raw).IsEmpty());
    EXPECT_TRUE(raw.IsEmpty());
}
