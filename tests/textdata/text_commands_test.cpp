/*
 * Table-driven tests pin the edge cases of the text and byte helpers: trimming, character and
 * prefix dropping, byte slicing, replacement, extraction between markers, joining, list matching,
 * duration formatting, bounded random integers, byte hash keys and wrapped-text height. Most tests
 * loop over case structs and print the input on failure, so a broken case names itself. IsKeyDown
 * reads a FakeKeyState installed with ScopedService for the test's scope, so key presses are
 * simulated by inserting key codes.
 */
#include "textdata/text_commands.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "tests/support/fakes.h"

using namespace rg_Quorvane_MingLingJi;

TEST(TextCommands, TrimRemovesWideBlanksWhereFrameworkTrimDoesNot) {
    CWString t(u"\u3000\u00A0 \t名字\r\n\u3000");
    // TrimText strips U+3000 and U+00A0 as well as ASCII blanks and line breaks from both ends,
    // but keeps the inner text.
    TrimText(t);
    EXPECT_EQ(t, CWString(u"名字"));
    CWString blank(u" \u3000\u00A0\r\n");
    TrimText(blank);
    EXPECT_TRUE(blank.IsEmpty());
    EXPECT_EQ(TrimmedCopy(CWString(u"\u00A0x y\u00A0")), CWString(u"x y"));
    // The control character U+0001 counts as blank, while U+3001 and the zero-width space U+200B
    // do not.
    for (const char16_t* text : {u"", u" \u3000\u00A0\r\n", u"\u0001"})
        EXPECT_TRUE(IsBlankText(text));
    for (const char16_t* text : {u" x ", u"\u3001", u"\u200B"})
        EXPECT_FALSE(IsBlankText(text));

    CWString model(u"\u3000 qwen (beta) ");
    // Only the trailing ASCII space is trimmed here, and the leading U+3000 stays, so this trim is
    // narrower than TrimText.
    EXPECT_EQ(RemoveParenthesized(model), CWString(u"\u3000 qwen"));
}

TEST(TextCommands, DropCharsAndPrefix) {
    CWString t(u"ab");
    EXPECT_TRUE(DropLastCharIf(t, u'b'));
    EXPECT_EQ(t, CWString(u"a"));
    EXPECT_FALSE(DropLastCharIf(t, u'b'));
    // DropLastCharIf returns true only if a character was removed and the text is still non-empty.
    EXPECT_FALSE(DropLastCharIf(t, u'a'));  // removed, but nothing is left
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_FALSE(DropFirstCharIf(t, u'a'));

    CWString f(u"xyz");
    EXPECT_TRUE(DropFirstCharIf(f, u'x'));
    EXPECT_EQ(f, CWString(u"yz"));

    struct Case {
        const char16_t* text;
        const char16_t* prefix;
        const char16_t* expected;
    };
    // An empty prefix drops the first two characters, or all of a shorter text; the prefix
    // comparison is case-exact; a three-character prefix leaves the text unchanged.
    const Case cases[] = {
        {u"0xFF", u"0x", u"FF"}, {u"0XFF", u"0x", u"0XFF"}, {u"abc", u"", u"c"},
        {u"a", u"", u""},        {u"abc", u"abc", u"abc"},  {u"", u"", u""},
    };
    for (const Case& c : cases) {
        CWString t2(c.text);
        DropTwoCharPrefixIf(t2, c.prefix);
        EXPECT_EQ(t2, CWString(c.expected)) << CWString(c.text).ToUtf8();
    }
}

TEST(TextCommands, SmallCommands) {
    // The index of the first "->" is zero-based: in "a-b->c->" the lone '-' at 1 is skipped and
    // the match is at 3; -1 means not found.
    EXPECT_EQ(FindArrowMark(CWString(u"a-b->c->")), 3);
    EXPECT_EQ(FindArrowMark(CWString(u"a->")), 1);
    EXPECT_EQ(FindArrowMark(CWString(u"a-")), -1);
    // The low 16 bits of the first argument become the low half and the low 16 bits of the second
    // become the high half: 0x5678 | 0x0001<<16 = 0x00015678.
    EXPECT_EQ(PackTwoWords(0x12345678, 0x7FFF0001), 0x00015678);
    EXPECT_EQ(PackTwoWords(-1, -1), -1);
    // 0x8000 in the high half sets the sign bit, giving 0x8000FFFF, which is INT32_MIN + 0xFFFF.
    EXPECT_EQ(PackTwoWords(0xFFFF, 0x8000), INT32_MIN + 0xFFFF);
    EXPECT_EQ(BoolToText(true), CWString(u"1"));
    EXPECT_EQ(BoolToText(false), CWString(u"0"));

    FakeKeyState keys;
    ScopedService<IKeyState> guard(services::SetKeyState, &keys);
    EXPECT_FALSE(rg_Quorvane_MingLingJi::IsKeyDown(vk::kControl));
    keys.down.insert(vk::kControl);
    EXPECT_TRUE(rg_Quorvane_MingLingJi::IsKeyDown(vk::kControl));
}

TEST(TextCommands, BytesMid) {
    const CKorMem bytes = CKorMem::FromString("abcdef");
    struct Case {
        int start;
        int length;
        const char* expected;
    };
    // Start is zero-based and length is clipped at the end ({4,10} gives "ef"); a negative start,
    // a non-positive length, or a start equal to the size gives empty bytes.
    const Case cases[] = {{0, 3, "abc"}, {4, 10, "ef"}, {6, 1, ""}, {-1, 2, ""}, {2, -1, ""}, {2, 0, ""}, {5, 1, "f"}};
    for (const Case& c : cases) {
        EXPECT_EQ(BytesMid(bytes, c.start, c.length).AsStringView(), c.expected) << c.start << "," << c.length;
    }
}

TEST(TextCommands, ReplaceText) {
    struct Case {
        const char16_t* text;
        const char16_t* find;
        const char16_t* with;
        int start;
        int count;
        const char16_t* expected;
    };
    // Matches are found left to right without overlap ("aaa" gives "ba"). Start is a zero-based
    // search index, and a negative start searches from 0. Count limits the number of replacements,
    // with -1 meaning all. An empty find text changes nothing, and matching is case-exact.
    const Case cases[] = {
        {u"aaaa", u"aa", u"b", 0, -1, u"bb"},       {u"aaa", u"aa", u"b", 0, -1, u"ba"},
        {u"a.a.a", u".", u"..", 0, -1, u"a..a..a"},  // inserted text is not searched again
        {u"x-x-x", u"x", u"y", 2, -1, u"x-y-y"},    {u"x-x-x", u"x", u"y", -5, 2, u"y-y-x"},
        {u"x-x-x", u"x", u"y", 0, 0, u"x-x-x"},     {u"x-x-x", u"x", u"y", 5, -1, u"x-x-x"},
        {u"x-x-x", u"", u"y", 0, -1, u"x-x-x"},     {u"Ab-ab", u"ab", u"", 0, -1, u"Ab-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReplaceText(CWString(c.text), c.find, c.with, c.start, c.count), CWString(c.expected))
            << CWString(c.text).ToUtf8() << " " << c.start << " " << c.count;
    }
}

TEST(TextCommands, TextBetweenLoopsUntilMinusTwo) {
    const CWString html(u"<a>1</a><A>22</A><a>333");
    int pos = 0;
    rg_ZhengShuShuZuLei starts;
    std::vector<CWString> found;
    for (;;) {
        // With the case flag set, "<A>" and "</A>" also match. Each left-marker index is appended
        // to starts, and pos moves past the right marker, or becomes -2 when no pair is left.
        CWString t = TextBetween(html, u"<a>", u"</a>", pos, true, &starts);
        if (pos == -2) break;
        found.push_back(t);
    }
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], CWString(u"1"));
    EXPECT_EQ(found[1], CWString(u"22"));
    // "<a>1</a>" is eight characters long, so the second pair starts at 8.
    EXPECT_EQ(starts.vec(), (std::vector<int32_t>{0, 8}));

    // Case exact finds only the lower-case pair.
    pos = 0;
    EXPECT_EQ(TextBetween(html, u"<a>", u"</a>", pos), CWString(u"1"));
    // Case-exact search finds "<a>333" but no closing "</a>" after it, so the result is empty and
    // pos is -2.
    EXPECT_EQ(TextBetween(html, u"<a>", u"</a>", pos), CWString());
    EXPECT_EQ(pos, -2);

    // An empty left marker starts at 0 whatever the position.
    pos = 10;
    EXPECT_EQ(TextBetween(CWString(u"key=value;x"), u"", u"=", pos), CWString(u"key"));
    // pos moves past the right marker: "=" is at index 3 in "key=value;x", so pos becomes 4.
    EXPECT_EQ(pos, 4);
    // An empty right marker runs to the end.
    pos = 0;
    EXPECT_EQ(TextBetween(CWString(u"URL=http://x/"), u"URL=", u"", pos), CWString(u"http://x/"));
    EXPECT_EQ(pos, 13);
    // A missing left or right marker.
    pos = 0;
    EXPECT_EQ(TextBetween(CWString(u"abc"), u"x", u"c", pos), CWString());
    EXPECT_EQ(pos, -2);
    pos = 0;
    EXPECT_EQ(TextBetween(CWString(u"(abc"), u"(", u")", pos), CWString());
    EXPECT_EQ(pos, -2);
    // Adjacent markers give an empty text and a valid position.
    pos = 0;
    EXPECT_EQ(TextBetween(CWString(u"()x"), u"(", u")", pos), CWString());
    EXPECT_EQ(pos, 2);
}

TEST(TextCommands, RemoveParenthesized) {
    struct Case {
        const char16_t* text;
        const char16_t* expected;
    };
    // The first group, from the first '(' to the next ')', is removed together with later copies
    // of that same text, and a differing later group stays. Nested parentheses close at the first
    // ')', so "m (x (y) z)" leaves "m  z)". Empty parentheses are kept, and the result is trimmed.
    const Case cases[] = {
        {u" gpt-4 ", u"gpt-4"},        {u"gpt-4 () ", u"gpt-4 ()"}, {u"qwen-max (通义) x(通义)", u"qwen-max  x"},
        {u"a (b) c (d)", u"a  c (d)"}, {u"m (x (y) z)", u"m  z)"},
    };
    for (const Case& c : cases) {
        CWString t(c.text);
        const CWString r = RemoveParenthesized(t);
        EXPECT_EQ(t, CWString(c.expected)) << CWString(c.text).ToUtf8();
        // The text is edited in place, and the same result is also returned.
        EXPECT_EQ(r, t);
    }
}

TEST(TextCommands, ReplaceAllFastReplacesWithoutOverlap) {
    struct Case {
        const char16_t* text;
        const char16_t* find;
        const char16_t* with;
        const char16_t* expected;
    };
    // Matches are replaced left to right without overlap, so "***" leaves one '*'. A replacement
    // that contains the find text is not searched again, as in "[**]*x".
    const Case cases[] = {
        {u"***", u"**", u"\x1F", u"\x1F*"},
        {u"````", u"```", u"\x1D", u"\x1D`"},
        {u"``````", u"```", u"\x1D", u"\x1D\x1D"},
        {u"a **b** c", u"**", u"\x1F",
         u"a \x1F"
         u"b\x1F c"},
        {u"### 标题\r\n### x", u"### ", u"\x1E", u"\x1E标题\r\n\x1Ex"},
        {u"no marks here", u"**", u"\x1F", u"no marks here"},
        {u"aXa", u"x", u"-", u"a-a"},  // the indexed finder folds ASCII case
        {u"abab", u"ab", u"", u""},
        {u"a*b**c", u"*", u"<>", u"a<>b<><>c"},
        {u"***x", u"**", u"[**]", u"[**]*x"},
        {u"", u"**", u"x", u""},
    };
    for (const Case& c : cases) {
        CWString t(c.text);
        ReplaceAllFast(t, c.find, c.with);
        EXPECT_EQ(t, CWString(c.expected)) << CWString(c.text).ToUtf8();
    }
}

TEST(TextCommands, JoinTexts) {
    // By default empty items are skipped entirely, separator included.
    const rg_WenBenShuZuLei items{CWString(u"a"), CWString(), CWString(u"b")};
    CWString sep(u", ");
    EXPECT_EQ(JoinTexts(items, sep), CWString(u"a, b"));
    EXPECT_EQ(JoinTexts(items, sep, true), CWString(u"a, , b"));
    // With wrappers, the empty item still gets its brackets, but no separator goes before it.
    EXPECT_EQ(JoinTexts(items, sep, false, false, nullptr, u"[", u"]"), CWString(u"[a][], [b]"));

    const rg_WenBenShuZuLei paths{CWString(u"/tmp/one.txt"), CWString(u"C:\\x\\two.tar.gz")};
    // The fourth argument reduces each item to its file name without the last extension, accepting
    // both '/' and '\' as separators.
    EXPECT_EQ(JoinTexts(paths, sep, false, true), CWString(u"one, two.tar"));

    const rg_WenBenShuZuLei choices{CWString(u"|")};
    CWString drawn;
    // The separator is taken from the choices list and written back into the sep argument, so
    // drawn holds the one choice afterwards.
    EXPECT_EQ(JoinTexts(items, drawn, true, false, &choices), CWString(u"a||b"));
    EXPECT_EQ(drawn, CWString(u"|"));
}

TEST(TextCommands, SplitAndMatchAnyModes) {
    const CWString models(u"GPT-4|gemini|claude|ERNIE-Bot|SparkDesk|chatglm|claude-3");
    struct Case {
        const char16_t* text;
        const char16_t* list;
        int mode;
        const char16_t* combos;
        const char16_t* seps;
        bool expected;
    };
    // Mode 0 matches case-insensitively anywhere in the text, mode 1 is a case-exact prefix, and
    // mode 2 is whole-text equality ignoring case. Combos pair each list entry with each tail
    // ("if" with "(| (" gives "if(" and "if ("), and an empty tail keeps the bare entry.
    const Case cases[] = {
        {u"gpt-4-turbo", models.c_str(), 0, u"", u"|", true},
        {u"Claude-instant", models.c_str(), 0, u"", u"|", true},
        {u"gpt-3.5-turbo", models.c_str(), 0, u"", u"|", false},
        {u"401 invalid authentication", u"401|Invalid Authentication", 1, u"", u"|", true},
        {u"INVALID AUTHENTICATION", u"401|Invalid Authentication", 1, u"", u"|", false},
        {u"Error 401", u"401|Invalid Authentication", 1, u"", u"|", false},
        {u"Qwen-Max", u"qwen-turbo|QWEN-MAX", 2, u"", u"|", true},
        {u"qwen-max-longcontext", u"qwen-turbo|qwen-max", 2, u"", u"|", false},
        // Lists without entries.
        {u"x", u" | |", 0, u"", u"|", false},
        {u"x", u" | |", 2, u"", u"|", false},
        {u"x", u"", 1, u"", u"|", true},
        // Several separator characters, entries trimmed.
        {u"b", u"a, b;c", 2, u"", u",;", true},
        // Combination list: every pair head + tail, empty tails kept.
        {u"if (x)", u"if", 0, u"(| (", u"|", true},
        {u"ifx", u"if", 0, u"(| (", u"|", false},
        {u"if", u"if", 2, u"|(", u"|", true},
        {u"a1 a2 b1 b2", u"a,b", 1, u"1|2", u",", true},
        {u"A1 a2 B1", u"a,b", 1, u"1|2", u",", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitAndMatchAny(CWString(c.text), CWString(c.list), c.mode, CWString(c.combos), c.seps), c.expected)
            << CWString(c.text).ToUtf8() << " mode " << c.mode;
    }
}

TEST(TextCommands, FormatDuration) {
    struct Case {
        int64_t ms;
        const char* expected;
    };
    // Below 1000 ms the raw milliseconds are shown. Above that, the largest unit that fits is
    // used, rounded half up to two decimals with trailing zeros dropped: 1235 gives 1.24. 59999
    // rounds to 60 in seconds instead of switching units. 12345678 ms is 3.429 h, giving 3.43.
    // Negative values stay in milliseconds.
    const Case cases[] = {
        {0, "0 毫秒"},
        {999, "999 毫秒"},
        {1000, "1 秒"},
        {1234, "1.23 秒"},
        {1235, "1.24 秒"},
        {1500, "1.5 秒"},
        {59999, "60 秒"},
        {60000, "1 分"},
        {90000, "1.5 分"},
        {12345678, "3.43 时"},
        {86400000, "1 天"},
        {30LL * 86400000, "1 月"},
        {360LL * 86400000, "1 年"},
        {-5, "-5 毫秒"},
        {-123456, "-123456 毫秒"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDuration(c.ms).ToUtf8(), c.expected) << c.ms;
}

TEST(TextCommands, RandomIntInRangeStaysInRange) {
    // A fixed seed makes the draws repeatable from run to run.
    std::srand(12345);
    // Results must lie between 0 and the bound whichever its sign, including both extremes of
    // int32_t.
    for (const int32_t bound : {0, 1, 7, -7, 30000, 30001, 100000, -100000, INT32_MAX, INT32_MIN}) {
        const int64_t lo = std::min(0, bound);
        const int64_t hi = std::max(0, bound);
        for (int i = 0; i < 300; ++i) {
            const int32_t r = RandomIntInRange(bound);
            ASSERT_GE(r, lo) << bound;
            ASSERT_LE(r, hi) << bound;
        }
    }
    EXPECT_EQ(RandomIntInRange(0), 0);

    // The full range reaches far beyond what one draw of rand() gives.
    int32_t largest = 0;
    for (int i = 0; i < 200; ++i)
        largest = std::max(largest, RandomIntInRange(INT32_MAX));
    // A single rand() draw may be limited to RAND_MAX, which can be as small as 32767, so values
    // above a million show that the draws are combined.
    EXPECT_GT(largest, 1'000'000);
}

TEST(TextCommands, BytesHashKeySpotValues) {
    EXPECT_EQ(BytesHashKey(CKorMem()), 0);
    EXPECT_EQ(BytesHashKey(CKorMem::FromString("\x01")), 7);
    EXPECT_EQ(BytesHashKey(CKorMem::FromString("abc")), 302159);
    // Four bytes: one whole word in the buffer hash.
    // h = ((1*31 + 2*2)*31 + 3*3)*31 + 4*4 = 33930; w = 4*5 + 0x04030201.
    const uint8_t four[] = {1, 2, 3, 4};
    // Here the key is the byte count times h plus w.
    EXPECT_EQ(BytesHashKey(CKorMem(four, 4)), 4 * 33930 + (4 * 5 + 0x04030201));

    // Long buffers wrap (positions times bytes beyond 32 bits, sums beyond 64 bits)
    // without undefined arithmetic.
    CKorMem big(9'000'000, 0xFF);
    const int64_t key = BytesHashKey(big);
    // Equal input must give an equal key across calls.
    EXPECT_EQ(key, BytesHashKey(big));
    big[big.size() - 1] = 0xFE;
    // Changing only the last byte must change the key, so the tail is not lost in the wraparound.
    EXPECT_NE(key, BytesHashKey(big));
}

TEST(TextCommands, EstimateWrappedTextHeight) {
    rg_QuorvaneWeiZhiLei cell;
    cell.Width = 10;
    cell.Height = 20;
    struct Case {
        const char16_t* text;
        int width;
        int expected;
    };
    // Each line uses its byte count plus one, and a 100-wide area holds 10 cells of width 10. So
    // "abc" is 4 bytes in 1 row (20), and "1234567890" is 11 bytes in 2 rows (40). When no whole
    // cell fits, each byte takes its own row: "abc" gives 4 rows, 80.
    const Case cases[] = {
        {u"", 100, 0},
        {u"abc", 100, 20},         // 4 bytes, 10 per row
        {u"123456789", 100, 20},   // 10 bytes
        {u"1234567890", 100, 40},  // 11 bytes
        {u"中文中文中", 100, 40},  // 10 + 1 bytes in GBK
        {u"a\r\n\r\nb", 100, 60},  // the empty line counts
        {u"a\r\n", 100, 40},       // a trailing line break adds a line
        {u"abc", 5, 80},           // no whole cell: one character per row
        {u"abc", 0, 80},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EstimateWrappedTextHeight(CWString(c.text), c.width, cell), c.expected)
            << CWString(c.text).ToUtf8() << " " << c.width;
    }

    rg_QuorvaneWeiZhiLei zero;
    zero.Height = 12;
    // A zero-width cell also gives one row per byte: "ab" counts 3 bytes, so 3 rows of 12 make 36.
    EXPECT_EQ(EstimateWrappedTextHeight(CWString(u"ab"), 100, zero), 36);

    rg_QuorvaneWeiZhiLei absent;
    absent.SetNullMarked(true);
    absent.Left = 3;
    absent.Top = 4;
    // A null-marked cell is filled in as 6 by 12 with inclusive edges: Right = 3+6-1 = 8 and
    // Bottom = 4+12-1 = 15. 60/6 gives 10 per row, and "abcde" counts 6 bytes, so 1 row of 12.
    EXPECT_EQ(EstimateWrappedTextHeight(CWString(u"abcde"), 60, absent), 12);
    EXPECT_EQ(absent.Width, 6);
    EXPECT_EQ(absent.Height, 12);
    EXPECT_EQ(absent.Right, 8);
    EXPECT_EQ(absent.Bottom, 15);
}

TEST(TextCommands, ReplaceAllFastLongerReplacementsOneAfterAnother) {
    // A longer result is built in a buffer kept from the call before: each
    // call still gives its own text's result.
    struct Case {
        const char16_t* text;
        const char16_t* find;
        const char16_t* with;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"a*b", u"*", u"<<>>", u"a<<>>b"}, {u"中文**粗体**", u"**", u"<b>", u"中文<b>粗体<b>"},
        {u"xXx", u"X", u"yy", u"yyyyyy"},   {u"no hit", u"*", u"<<>>", u"no hit"},
        {u"*", u"*", u"[*]", u"[*]"},
    };
    // Running all cases twice checks that a buffer reused from an earlier, longer result does not
    // leak into later results.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            CWString t(c.text);
            ReplaceAllFast(t, c.find, c.with);
            EXPECT_EQ(t, CWString(c.expected)) << CWString(c.text).ToUtf8();
        }
    }
}
