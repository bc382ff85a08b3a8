/*
 * Tests two types: the line reader, which splits a text into lines at a given or detected
 * separator and tracks positions while reading, and the character-array record, whose contents go
 * through the object stream and back. ReadAll drives the reader through its public fields the way
 * a caller would: set SourceText, call SetSeparator, then call ReadLine until ReadPosition passes
 * LastIndex. The record test fills the array, saves it to a stream, loads it into a second record
 * and compares the two.
 */
#include "textdata/line_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "textdata/char_array_record.h"

using namespace rg_Quorvane_MingLingJi;

namespace {

struct Read {
    std::vector<CWString> lines;
    std::vector<CWString> separators;
};

// An empty separator asks SetSeparator to detect one from the text. The loop condition is the
// reader's own end test, so a trailing separator yields no extra empty line.
Read ReadAll(const CWString& text, const CWString& separator = CWString()) {
    rg_QuorvaneDouRuYiHangLei reader;
    reader.SourceText = text;
    reader.SetSeparator(separator);
    Read r;
    // ReadPosition is the index of the next unread unit and LastIndex is the last unit's index, so
    // the loop stops once everything up to the end has been consumed.
    while (reader.ReadPosition <= reader.LastIndex) {
        CWString line, sep;
        reader.ReadLine(line, &sep);
        r.lines.push_back(line);
        r.separators.push_back(sep);
    }
    return r;
}

std::vector<CWString> Lines(std::initializer_list<const char16_t*> items) {
    std::vector<CWString> v;
    for (const char16_t* s : items)
        v.emplace_back(s);
    return v;
}

}  // namespace

TEST(LineReader, DetectsTheSeparator) {
    struct Case {
        const char16_t* text;
        const char16_t* separator;
        std::vector<CWString> expected;
    };
    // With detection, CR LF wins whenever it occurs, so a lone LF stays inside a line ("b\nc").
    // Without CR LF, a lone CR or LF is used, and two separators in a row give an empty line. The
    // text "\r\n" gives exactly one empty line, and an empty text gives none.
    const Case cases[] = {
        {u"a\r\nb\nc\r\n", u"", Lines({u"a", u"b\nc"})},
        {u"a\rb\r\rc", u"", Lines({u"a", u"b", u"", u"c"})},
        {u"a\nb", u"", Lines({u"a", u"b"})},
        {u"a\r\nb\r\n", u"", Lines({u"a", u"b"})},
        {u"a\n\nb\n", u"\r\n", Lines({u"a", u"", u"b"})},  // CR LF still detects
        {u"one", u"", Lines({u"one"})},
        {u"", u"", Lines({})},
        {u"\r\n", u"", Lines({u""})},
        {u"k=1||k=2||", u"||", Lines({u"k=1", u"k=2"})},
        {u"aXbxc", u"x", Lines({u"aXb", u"c"})},  // given separators compare exactly
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAll(CWString(c.text), CWString(c.separator)).lines, c.expected) << CWString(c.text).ToUtf8();
    }
}

TEST(LineReader, ReportsSeparatorsAndPositions) {
    rg_QuorvaneDouRuYiHangLei reader;
    reader.SourceText = CWString(u"ab\r\ncd");
    reader.SetSeparator();
    EXPECT_EQ(reader.LineSeparator, CWString(u"\r\n"));
    EXPECT_EQ(reader.SeparatorLength, 2);
    EXPECT_EQ(reader.LastIndex, 5);

    CWString line, sep;
    // ReadLine returns the new read position: "ab" ends at index 2, plus a separator length of 2,
    // gives 4.
    EXPECT_EQ(reader.ReadLine(line, &sep), 4);
    EXPECT_EQ(line, CWString(u"ab"));
    EXPECT_EQ(sep, CWString(u"\r\n"));
    EXPECT_EQ(reader.LineEnd, 2);
    // No separator follows "cd", yet the return value still adds the separator length: line end 6
    // plus 2 gives 8.
    EXPECT_EQ(reader.ReadLine(line, &sep), 8);
    EXPECT_EQ(line, CWString(u"cd"));
    EXPECT_TRUE(sep.IsEmpty());
    EXPECT_EQ(reader.LineEnd, 6);

    // Past the end: an empty line, nothing else moves.
    sep = CWString(u"kept");
    EXPECT_EQ(reader.ReadLine(line, &sep), 8);
    EXPECT_TRUE(line.IsEmpty());
    EXPECT_EQ(sep, CWString(u"kept"));
    EXPECT_EQ(reader.LineEnd, 6);

    // A reader that was never set up reads nothing.
    rg_QuorvaneDouRuYiHangLei fresh;
    fresh.SourceText = CWString(u"x");
    // Without SetSeparator, ReadPosition already lies past LastIndex, so a loop like ReadAll's
    // never calls ReadLine.
    EXPECT_GT(fresh.ReadPosition, fresh.LastIndex);

    auto copy = reader.Clone();
    EXPECT_TRUE(copy->Equals(reader));
    // Reset clears only this reader. The clone keeps its own copy of the text, so the two no
    // longer compare equal.
    reader.Reset();
    EXPECT_TRUE(reader.SourceText.IsEmpty());
    EXPECT_FALSE(copy->Equals(reader));
}

TEST(CharArrayRecord, CopiesStoresAndCompares) {
    rg_QuorvaneWenBenQuChanZiLei record;
    // The text "<a 中>" has five UTF-16 units, so 中 lands at index 3.
    for (const char16_t c : std::u16string_view(u"<a 中>"))
        record.Chars.Add(c);
    // Count is set separately from the array, to the array's own count of 5. Equals and the stream
    // round trip cover both fields.
    record.Count = record.Chars.GetCount();
    EXPECT_EQ(record.ClassName(), CWString(u"rg_Quorvane_MingLingJi::rg_QuorvaneWenBenQuChanZiLei"));

    KorStream out;
    record.Save(out);
    KorStream in(out.Bytes());
    rg_QuorvaneWenBenQuChanZiLei loaded;
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_TRUE(loaded.Equals(record));
    EXPECT_EQ(loaded.Chars[3], u'中');
    EXPECT_EQ(loaded.Count, 5);

    loaded.Chars[0] = u'>';
    EXPECT_FALSE(loaded.Equals(record));
    loaded.Reset();
    EXPECT_TRUE(loaded.Equals(rg_QuorvaneWenBenQuChanZiLei()));
}
