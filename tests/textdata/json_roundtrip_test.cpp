// Generated well-formed documents: each is written twice by the generator,
// once with random blanks and once in the writer's compact form. Reading the
// spaced form must write back exactly the compact form, and every reading
// must give the same tree.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "textdata/json.h"

using namespace rg_QuorvaneJSON_package;

namespace {

class DocumentGenerator {
public:
    // Both texts come from one mt19937 seeded with seed, so a seed named in a failure reproduces
    // the same document.
    explicit DocumentGenerator(uint32_t seed) : m_rng(seed) {}

    // Blanks go only into the spaced text, here before and after the root container.
    void Document(std::u16string& spaced, std::u16string& compact) {
        Blank(spaced);
        Container(Pick(2) == 0, 0, spaced, compact);
        Blank(spaced);
    }

private:
    // Uniform over 0 to n - 1; n must be at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    void Blank(std::u16string& out) {
        // Two of the six entries are empty, so a third of the places that may take blanks get
        // none.
        static const char16_t* const kBlanks[] = {u"", u"", u" ", u"\n", u"\t ", u"\r\n    "};
        out += kBlanks[Pick(6)];
    }

    // For text that must appear identically in both forms.
    void Both(std::u16string_view s, std::u16string& spaced, std::u16string& compact) {
        spaced += s;
        compact += s;
    }

    std::u16string String() {
        // Every piece is either plain text or a complete escape, so no piece ends the string
        // early. The set includes surrogate pairs, non-ASCII text, and characters that mean
        // something to the reader or to paths, which the reader must keep inside the string.
        static const char16_t* const kPieces[] = {
            u"a",
            u"Zq",
            u"0",
            u" ",
            u"  x  ",
            u"\\\"",
            u"\\\\",
            u"\\/",
            u"\\n",
            u"\\t",
            u"\\r\\n",
            u"\\u4E2D",
            u"\\ud83d\\ude00",
            u"中文",
            u"é",
            u"\U0001F600",
            u"{",
            u"}",
            u"[",
            u"]",
            u":",
            u",",
            u"'",
            u"->",
            u"#46#",
            u".",
        };
        constexpr int kCount = sizeof kPieces / sizeof kPieces[0];
        // One string in 40 is 4000 to 7999 pieces long; the rest have 0 to 11.
        const int length = Pick(40) == 0 ? 4000 + Pick(4000) : Pick(12);
        std::u16string s = u"\"";
        for (int i = 0; i < length; ++i)
            s += kPieces[Pick(kCount)];
        s += u"\"";
        return s;
    }

    // Half of the scalars are strings. The rest are raw tokens, which must be written back exactly
    // as read, so -0, 6.02e23 and -3.5E+10 are not reformatted.
    std::u16string Scalar() {
        static const char16_t* const kRaw[] = {u"0",    u"-0",       u"42",   u"-17.25", u"6.02e23",
                                               u"1E-7", u"-3.5E+10", u"true", u"false",  u"null"};
        if (Pick(2) == 0) return String();
        return kRaw[Pick(10)];
    }

    void Container(bool object, int depth, std::u16string& spaced, std::u16string& compact) {
        Both(object ? u"{" : u"[", spaced, compact);
        // The root takes 0 to 7 members and nested containers 0 to 4.
        const int count = Pick(depth == 0 ? 8 : 5);
        for (int i = 0; i < count; ++i) {
            if (i > 0) {
                Blank(spaced);
                spaced += u",";
                // The compact form uses the writer's separator: a comma and one blank between
                // members, with no blanks anywhere else.
                compact += u", ";
            }
            Blank(spaced);
            if (object) {
                Both(String(), spaced, compact);
                Blank(spaced);
                Both(u":", spaced, compact);
                Blank(spaced);
            }
            // Nesting stops at depth 6, so a document has at most seven container levels; below
            // that a value is a container one time in three.
            if (depth < 6 && Pick(3) == 0) {
                Container(Pick(2) == 0, depth + 1, spaced, compact);
            } else {
                Both(Scalar(), spaced, compact);
            }
        }
        Blank(spaced);
        Both(object ? u"}" : u"]", spaced, compact);
    }

    std::mt19937 m_rng;
};

}  // namespace

TEST(JsonRoundTrip, GeneratedDocumentsReadAndWriteBack) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        DocumentGenerator generator(seed);
        std::u16string spaced;
        std::u16string compact;
        generator.Document(spaced, compact);

        rg_QuorvaneJSONLei fromSpaced;
        CWString spacedText(spaced);
        // JsonParse returns at least kJsonObject only when the root is an object or an array.
        ASSERT_GE(fromSpaced.JsonParse(spacedText), kJsonObject) << "seed " << seed;
        const CWString written = JsonNodeToText(fromSpaced.RootNode);
        // The writer must turn the spaced reading into exactly the compact text, byte for byte.
        ASSERT_TRUE(written.str() == compact) << "seed " << seed << "\n"
                                              << written.ToUtf8() << "\n"
                                              << CWString(compact).ToUtf8();

        rg_QuorvaneJSONLei fromCompact;
        CWString compactText(compact);
        fromCompact.JsonParse(compactText);
        // Reading the compact text and reading the writer's own output must both give a tree equal
        // to the one from the spaced text.
        EXPECT_TRUE(fromCompact.Equals(fromSpaced)) << "seed " << seed;

        rg_QuorvaneJSONLei fromWritten;
        CWString writtenText = written;
        fromWritten.JsonParse(writtenText);
        EXPECT_TRUE(fromWritten.Equals(fromSpaced)) << "seed " << seed;
    }
}
