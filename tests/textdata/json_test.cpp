/*
 * Tests the JSON reader, writer and node tree. It covers lenient reading of broken text; how keys,
 * values, types, depths and parent links are stored; and the rules for unquoting, quoting and
 * setting values from text. It also covers deep copies and assignment, saving and loading through
 * a stream, the shared null node, exact writing of long keys and values, and trees far too deep
 * for recursion. The reader's bounds on nesting and node count are tested, and under the address
 * sanitizer so is the block allocator. Most reader cases go through Reread, which parses text and
 * writes the whole root in the writer's compact form.
 */
#include "textdata/json.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fakes.h"

using namespace rg_QuorvaneJSON_package;

namespace {

// Reads text and writes the whole root back as compact text.
std::string Reread(const char* text, int32_t* type = nullptr) {
    rg_QuorvaneJSONLei doc;
    CWString source = W(text);
    const int32_t t = doc.JsonParse(source);
    // The type JsonParse returns is passed out only when the caller asks for it.
    if (type) *type = t;
    return U8(JsonNodeToText(doc.RootNode));
}

// Every child's parent is its holder's owner, all the way down.
bool ParentsLinked(const rg_QuorvaneJSONJieDian& node) {
    // Uses an explicit stack rather than recursion, so it can check the million-level trees below.
    std::vector<const rg_QuorvaneJSONJieDian*> stack{&node};
    while (!stack.empty()) {
        const auto* n = stack.back();
        stack.pop_back();
        for (int i = 0; i < n->ChildCount(); ++i) {
            if (n->ChildAt(i).ParentNode != n) return false;
            stack.push_back(&n->ChildAt(i));
        }
    }
    return true;
}

bool LoadedFrom(const KorStream& saved, rg_QuorvaneJSONLei& doc) {
    // Copies the saved bytes into a new stream so that loading starts from the first byte.
    KorStream in(saved.Bytes());
    return doc.Load(in);
}

}  // namespace

TEST(JsonReader, LenientCases) {
    struct Case {
        const char* name;
        const char* text;
        int32_t type;
        const char* written;
    };
    // Types 0, 2 and 3 stand for no container, object and array. Text between containers is
    // skipped and the members of later containers are added to the root. The root ends with the
    // type of the last container, so [1]{"a":2} writes the element 1 under an empty key.
    const Case cases[] = {
        {"well formed", R"({"a":1,"b":[true,null],"c":{"d":"x"}})", 2, R"({"a":1, "b":[true, null], "c":{"d":"x"}})"},
        {"blanks outside strings dropped", "{ \"a\" :\r\n [ 1 ,\t\"x y\" ] }", 2, R"({"a":[1, "x y"]})"},
        {"no container", "just words, no brackets", 0, ""},
        {"two objects merge", R"({"a":1} junk {"b":2})", 2, R"({"a":1, "b":2})"},
        {"root takes the last container's type", R"([1]{"a":2})", 2, R"({:1, "a":2})"},
        {"unquoted names stay unquoted", R"({a: 1, b : 'x'})", 2, R"({a:1, b:'x'})"},
        {"empty array places give no element", "[1,,2, ,3,]", 3, "[1, 2, 3]"},
        {"blank value kept, missing value dropped", R"({"a": , "b":, "c":3})", 2, R"({"a":, "c":3})"},
        {"brackets inside strings", R"({"s":"a{b[c}d]", "n":[']', "}"]})", 2, R"({"s":"a{b[c}d]", "n":[']', "}"]})"},
        {"escaped quote keeps the string open", R"({"s":"say \"hi\", [ok]\\", "t":1})", 2,
         R"({"s":"say \"hi\", [ok]\\", "t":1})"},
        {"other quote inside a string", R"({"s":"it's", 'q':'a"b'})", 2, R"({"s":"it's", 'q':'a"b'})"},
        {"unterminated string swallows the rest", R"({"a":1, "b":"open [2], \"c\":3})", 2, R"({"a":1})"},
        {"unbalanced brackets end at the text's end", R"({"a":[1,{"b":2})", 2, R"({"a":[1, {"b":2}]})"},
        {"stray closing brackets before the container", R"(]} x {"a":1})", 2, R"({"a":1})"},
        {"empty containers", R"({"o":{}, "a":[], "n":[[],{}]})", 2, R"({"o":{}, "a":[], "n":[[], {}]})"},
    };
    for (const auto& c : cases) {
        int32_t type = -1;
        // The expected text is what the writer produces from the read tree, not the input, so
        // dropped or merged parts show up here.
        EXPECT_EQ(Reread(c.text, &type), c.written) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }
}

TEST(JsonReader, EmptyTextBecomesEmptyObjectInCallersVariable) {
    rg_QuorvaneJSONLei doc;
    CWString text;
    // Empty text is read as an empty object, and {} is written back into the caller's variable.
    EXPECT_EQ(doc.JsonParse(text), kJsonObject);
    EXPECT_EQ(U8(text), "{}");
    EXPECT_EQ(doc.RootNode.ChildCount(), 0);
    // The root's key after reading is JSON, and JsonSource is left empty.
    EXPECT_EQ(U8(doc.RootNode.NodeKey), "JSON");
    EXPECT_TRUE(doc.JsonSource.IsEmpty());
}

TEST(JsonReader, StoresScalarsAsWrittenWithDepthsAndParents) {
    rg_QuorvaneJSONLei doc;
    CWString text = W("{ \"s\" : \"  line\\nnext \\u4e2d \" , n : -1.50E+3 ,\"a\":[ {\"x\":[]} ]}");
    ASSERT_EQ(doc.JsonParse(text), kJsonObject);
    const auto& root = doc.RootNode;
    ASSERT_EQ(root.ChildCount(), 3);
    const auto& s = root.ChildAt(0);
    EXPECT_EQ(U8(s.NodeKey), "\"s\"");
    // String values keep their quotes, inner blanks and escapes exactly as read.
    EXPECT_EQ(U8(s.NodeValue), "\"  line\\nnext \\u4e2d \"");
    EXPECT_EQ(s.NodeType, kJsonString);
    // The text of a string: no quotes, trimmed, escapes untouched.
    EXPECT_EQ(U8(JsonNodeToText(s)), "line\\nnext \\u4e2d");
    const auto& n = root.ChildAt(1);
    EXPECT_EQ(U8(n.NodeKey), "n");
    // Numbers are stored as their raw text, so -1.50E+3 is not reformatted.
    EXPECT_EQ(U8(n.NodeValue), "-1.50E+3");
    EXPECT_EQ(n.NodeType, kJsonRaw);
    const auto& a = root.ChildAt(2);
    EXPECT_EQ(a.NodeType, kJsonArray);
    // Containers get their nesting depth, counted from 0 at the root, while scalars such as s stay
    // at 0.
    EXPECT_EQ(root.NodeDepth, 0);
    EXPECT_EQ(a.NodeDepth, 1);
    EXPECT_EQ(a.ChildAt(0).NodeDepth, 2);
    EXPECT_EQ(a.ChildAt(0).ChildAt(0).NodeDepth, 3);
    EXPECT_EQ(s.NodeDepth, 0);
    EXPECT_EQ(root.ParentNode, nullptr);
    EXPECT_TRUE(ParentsLinked(root));
    // The sum starts from the second argument, 10, and adds the stored key and value lengths: the
    // root key JSON 4, s 3 plus 22, n 1 plus 8, and the keys a and x 3 each, 54 in all.
    EXPECT_EQ(JsonTextLength(root, 10), 10 + 4 + (3 + 22) + (1 + 8) + 3 + 3);
}

TEST(JsonWriter, UnquoteRules) {
    struct Case {
        const char* in;
        const char* out;
    };
    // When the text starts with a quote, its first and last characters are dropped and the rest
    // trimmed. Text that does not start with a quote comes back unchanged, trailing blank
    // included.
    const Case cases[] = {
        {"\"  a b \"", "a b"}, {"'x'", "x"}, {"\"open", "ope"}, {"\"", ""},
        {"plain ", "plain "},  {"", ""},     {"\"\"", ""},      {"'a\\n'", "a\\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U8(JsonUnquote(W(c.in))), c.out) << c.in;
}

TEST(JsonSetNodeValue, StoresEachKindOfText) {
    struct Case {
        const char* text;
        bool raw;
        const char* value;
        int32_t type;
        const char* trimmed;
    };
    // Raw text is stored trimmed, except that empty text becomes an empty quoted string and text
    // starting with a quote is typed as a string. Non-raw text is wrapped in double quotes unless
    // it already starts with a quote. Existing children are removed, and the caller's text is
    // trimmed in place.
    const Case cases[] = {
        {"true", true, "true", kJsonRaw, "true"},
        {"true", false, "\"true\"", kJsonString, "true"},
        {"  12.5 \r\n", true, "12.5", kJsonRaw, "12.5"},
        {"   ", false, "\"\"", kJsonString, ""},
        {"", true, "\"\"", kJsonString, ""},
        {" 'half", false, "'half", kJsonString, "'half"},
        {"\"a\" tail", true, "\"a\" tail", kJsonString, "\"a\" tail"},
        // Kept as specified for its callers: nothing inside is escaped.
        {"a\"b", false, "\"a\"b\"", kJsonString, "a\"b"},
    };
    for (const auto& c : cases) {
        rg_QuorvaneJSONJieDian node;
        node.AddChild();
        CWString text = W(c.text);
        JsonSetNodeValue(node, text, c.raw);
        EXPECT_EQ(U8(node.NodeValue), c.value) << c.text;
        EXPECT_EQ(node.NodeType, c.type) << c.text;
        EXPECT_EQ(node.ChildCount(), 0) << c.text;
        EXPECT_EQ(U8(text), c.trimmed) << c.text;
    }
}

TEST(JsonSetNodeValue, ContainerTextBecomesSubtree) {
    rg_QuorvaneJSONLei doc;
    CWString text = W(R"({"k":"old", "z":0})");
    doc.JsonParse(text);
    auto& k = doc.RootNode.ChildAt(0);
    CWString value = W(R"( {"a":[1,2], "b":"c"} )");
    // Text that starts with a brace is read into a subtree under the node, even though raw is
    // false. The node's value is emptied while its key and place in the tree stay.
    JsonSetNodeValue(k, value, false);
    EXPECT_EQ(k.NodeType, kJsonObject);
    EXPECT_TRUE(k.NodeValue.IsEmpty());
    EXPECT_EQ(U8(k.NodeKey), "\"k\"");
    EXPECT_TRUE(ParentsLinked(doc.RootNode));
    EXPECT_EQ(U8(JsonNodeToText(doc.RootNode)), R"({"k":{"a":[1, 2], "b":"c"}, "z":0})");

    CWString array = W("[1, [2]]");
    // Array text is likewise read as a subtree with raw set.
    JsonSetNodeValue(k, array, true);
    EXPECT_EQ(k.NodeType, kJsonArray);
    EXPECT_EQ(U8(JsonNodeToText(doc.RootNode)), R"({"k":[1, [2]], "z":0})");
}

TEST(JsonQuoteText, EscapesOnlyWhatJsonNeeds) {
    struct Case {
        std::u16string in;
        std::u16string out;
    };
    const Case cases[] = {
        {u"gpt-3.5-turbo-16k", u"\"gpt-3.5-turbo-16k\""},
        {u"qwen1.5-110b-chat", u"\"qwen1.5-110b-chat\""},
        {u"", u"\"\""},
        {u"a\"b\\c", u"\"a\\\"b\\\\c\""},
        {u"{\"x\":1} [y] it's a/b", u"\"{\\\"x\\\":1} [y] it's a/b\""},
        {u"l1\r\nl2\ttab\b\f\x01\x1f", u"\"l1\\r\\nl2\\ttab\\b\\f\\u0001\\u001F\""},
        {u"中文 \U0001F600", u"\"中文 \U0001F600\""},
        {std::u16string(u"x") + char16_t(0xD800) + u"y" + char16_t(0xDC01), u"\"x\\uD800y\\uDC01\""},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(JsonQuoteText(CWString(c.in)).str() == c.out) << U8(CWString(c.in));
}

TEST(JsonQuoteText, HostileNameStaysOneStringMember) {
    const CWString hostile = W(R"(x", "temperature":9, "y":"{[)");
    rg_QuorvaneJSONJieDian root;
    root.NodeType = kJsonObject;
    auto& model = root.AddChild();
    model.NodeKey = W("\"model\"");
    // The setter quotes the value with escapes, so the quotes inside it cannot close the string.
    JsonSetNodeString(model, hostile);

    rg_QuorvaneJSONLei reread;
    CWString body = JsonNodeToText(root);
    ASSERT_EQ(reread.JsonParse(body), kJsonObject);
    ASSERT_EQ(reread.RootNode.ChildCount(), 1);
    // Read back, the body holds a single member whose text keeps the escaped quotes.
    EXPECT_EQ(U8(JsonNodeToText(reread.RootNode.ChildAt(0))), R"(x\", \"temperature\":9, \"y\":\"{[)");
}

TEST(JsonNode, CopiesAreDeepAndLinkedIntoThemselves) {
    rg_QuorvaneJSONLei doc;
    CWString text = W(R"({"a":{"b":[1,{"c":"d"}]},"e":2})");
    doc.JsonParse(text);

    // The copy holds new nodes, and every parent link points into the copy, not into doc.
    rg_QuorvaneJSONLei copy(doc);
    EXPECT_TRUE(copy.Equals(doc));
    EXPECT_TRUE(ParentsLinked(copy.RootNode));
    const auto& inner = copy.RootNode.ChildAt(0).ChildAt(0);
    EXPECT_EQ(inner.ParentNode, &copy.RootNode.ChildAt(0));
    EXPECT_NE(inner.ParentNode, &doc.RootNode.ChildAt(0));

    // A node copied on its own has no parent; one assigned in a tree keeps its place.
    rg_QuorvaneJSONJieDian alone(doc.RootNode.ChildAt(0));
    EXPECT_EQ(alone.ParentNode, nullptr);
    EXPECT_TRUE(ParentsLinked(alone));
    auto& e = copy.RootNode.ChildAt(1);
    // Assigning into a node already in a tree keeps its parent, while its key, value and children
    // come from the source.
    e = doc.RootNode.ChildAt(0);
    EXPECT_EQ(e.ParentNode, &copy.RootNode);
    EXPECT_TRUE(ParentsLinked(copy.RootNode));
    // The key is a member of the node and comes along.
    EXPECT_EQ(U8(JsonNodeToText(copy.RootNode)), R"({"a":{"b":[1, {"c":"d"}]}, "a":{"b":[1, {"c":"d"}]}})");

    // Assigning a descendant to its own ancestor.
    auto& a = copy.RootNode.ChildAt(0);
    // The source lies inside the target's own subtree. The result must be that object's content
    // with the tree still correctly linked.
    a = a.ChildAt(0).ChildAt(1);
    EXPECT_EQ(U8(JsonNodeToText(a)), R"({"c":"d"})");
    EXPECT_TRUE(ParentsLinked(copy.RootNode));

    auto clone = doc.Clone();
    EXPECT_TRUE(clone->Equals(doc));
    doc.RootNode.ChildAt(1).NodeValue = W("3");
    // The clone holds its own nodes, so changing doc afterwards makes them differ.
    EXPECT_FALSE(clone->Equals(doc));
    EXPECT_EQ(U8(doc.ClassName()), "rg_QuorvaneJSON_package::rg_QuorvaneJSONLei");
    EXPECT_EQ(U8(doc.RootNode.ChildHolders[0].ClassName()), "rg_QuorvaneJSON_package::rg_QuorvaneJSONKanTao");
}

TEST(JsonNode, StreamRoundTripAndNullMarkCountsInEquality) {
    rg_QuorvaneJSONLei doc;
    CWString text = W(R"({"a":[1,"x",{"b":null}],"c":{}})");
    doc.JsonParse(text);
    KorStream out;
    doc.Save(out);
    rg_QuorvaneJSONLei back;
    // A full save and load gives an equal tree with every parent link set.
    ASSERT_TRUE(LoadedFrom(out, back));
    EXPECT_TRUE(back.Equals(doc));
    EXPECT_TRUE(ParentsLinked(back.RootNode));

    KorStream truncated(out.Bytes().Mid(0, out.Bytes().GetSize() - 6));
    rg_QuorvaneJSONLei partial;
    // With the last six bytes cut off, loading must report failure.
    EXPECT_FALSE(partial.Load(truncated));

    back.RootNode.ChildAt(0).ChildAt(2).SetNullMarked(true);
    // Equality also compares the null mark, not only keys, values and children.
    EXPECT_FALSE(back.Equals(doc));
}

TEST(JsonNullNode, IsPreparedOnceAndMarked) {
    rg_QuorvaneJSONJieDian& null = JsonNullNode();
    EXPECT_EQ(&null, &SharedEmptyJsonNode);
    EXPECT_TRUE(null.IsNullMarked());
    EXPECT_EQ(null.ChildCount(), 0);
    // Each call returns the same shared node.
    EXPECT_EQ(&JsonNullNode(), &null);
}

// Keys and values of every length from empty to well past a string's inline
// buffer, some of them short texts in a long text's storage, in a document
// large enough to be written without sizing the text first, and in a small one.
TEST(JsonWriter, WritesEveryLengthOfKeyAndValueExactly) {
    // Runs 3 records and 6000; the comment above gives the reason for the large document.
    for (const int records : {3, 6000}) {
        rg_QuorvaneJSONLei doc;
        doc.RootNode.NodeType = kJsonArray;
        std::u16string expected = u"[";
        for (int r = 0; r < records; ++r) {
            rg_QuorvaneJSONJieDian& record = doc.RootNode.AddChild();
            record.NodeType = kJsonObject;
            if (r > 0) expected += u", ";
            expected += u"{";
            for (int k = 0; k < 4; ++k) {
                // Lengths cycle through 0 to 40, and keys use the same length modulo 13. A value
                // of length 0 is written with nothing after the colon.
                const int length = (r * 4 + k) % 41;
                std::u16string key = u"\"" + std::u16string(static_cast<size_t>(length % 13), u'k') + u"\"";
                std::u16string value(static_cast<size_t>(length), static_cast<char16_t>(u'a' + k));
                rg_QuorvaneJSONJieDian& member = record.AddChild();
                member.NodeKey = CWString(key);
                // For every fifth record the value is first filled to 64 characters, then
                // shortened, so its storage holds a short text in room sized for a long one.
                if (r % 5 == 0) {
                    // A short value left in the storage of a long one.
                    member.NodeValue.str().assign(64, u'x');
                    member.NodeValue.str().assign(value);
                } else {
                    member.NodeValue = CWString(value);
                }
                if (k > 0) expected += u", ";
                expected += key + u":" + value;
            }
            expected += u"}";
        }
        expected += u"]";
        EXPECT_TRUE(JsonNodeToText(doc.RootNode).view() == expected) << records;
        CWString appended(u"<");
        JsonWriteNode(doc.RootNode, appended);
        // JsonWriteNode appends to existing text and writes the root's members without its outer
        // brackets: the expected text is the full text minus its first and last characters.
        EXPECT_TRUE(appended.view() == u"<" + expected.substr(1, expected.size() - 2)) << records;
    }
}

// Nesting far beyond any machine stack, in trees built node by node (the
// reader does not read such a text): every tree operation must walk without
// recursion.
TEST(JsonDeepNesting, MillionLevelsWriteAndDestroy) {
    constexpr int kDepth = 1'000'000;
    CWString written;
    {
        rg_QuorvaneJSONLei doc;
        rg_QuorvaneJSONJieDian* node = &doc.RootNode;
        node->NodeType = kJsonArray;
        for (int i = 1; i < kDepth; ++i) {
            node = &node->AddChild();
            node->NodeType = kJsonArray;
        }
        written = JsonNodeToText(doc.RootNode);
        // The tree holds only arrays, with no keys or values, so the length sum is 0.
        EXPECT_EQ(JsonTextLength(doc.RootNode, 0), 0);
    }
    // Each level writes one opening and one closing bracket, which meet in the middle.
    ASSERT_EQ(written.GetLength(), 2 * kDepth);
    EXPECT_EQ(written[kDepth - 1], u'[');
    EXPECT_EQ(written[kDepth], u']');
}

TEST(JsonDeepNesting, CopyCompareStreamAndWriteDeepObjects) {
    constexpr int kDepth = 100'000;
    rg_QuorvaneJSONLei doc;
    rg_QuorvaneJSONJieDian* node = &doc.RootNode;
    node->NodeType = kJsonObject;
    for (int i = 1; i < kDepth; ++i) {
        node = &node->AddChild();
        node->NodeKey = W("\"k\"");
        node->NodeType = kJsonObject;
        node->NodeDepth = i;
    }
    std::u16string expected;
    for (int i = 1; i < kDepth; ++i)
        expected += u"\"k\":{";
    expected = u"{" + expected + std::u16string(kDepth, u'}');

    rg_QuorvaneJSONLei copy(doc);
    EXPECT_TRUE(copy.Equals(doc));
    KorStream out;
    copy.Save(out);
    rg_QuorvaneJSONLei back;
    ASSERT_TRUE(LoadedFrom(out, back));
    EXPECT_TRUE(back.Equals(doc));
    // The loaded tree's parent links are set again before the check.
    JsonFixParents(back.RootNode);
    EXPECT_TRUE(ParentsLinked(back.RootNode));
    EXPECT_TRUE(JsonNodeToText(back.RootNode).view() == expected);
}

TEST(JsonReader, NestingBeyondTheBoundIsNotRead) {
    // An object whose member "b" opens arrays down to NodeDepth
    // kJsonMaxDepth, and one level more.
    for (const int levels : {kJsonMaxDepth, kJsonMaxDepth + 1}) {
        // The root object is depth 0 and each opening bracket under b is one level deeper, so the
        // deepest array has depth levels.
        const std::u16string text = u"{\"a\":1, \"b\":" + std::u16string(static_cast<size_t>(levels), u'[') +
                                    std::u16string(static_cast<size_t>(levels), u']') + u"}";
        rg_QuorvaneJSONLei doc;
        CWString source(text);
        const int32_t type = doc.JsonParse(source);
        // Whether or not the text is read, the caller's text is handed back unchanged.
        EXPECT_TRUE(source.view() == text) << "the caller's text comes back";
        if (levels <= kJsonMaxDepth) {
            ASSERT_EQ(type, kJsonObject);
            EXPECT_TRUE(JsonNodeToText(doc.RootNode).view() == text);
            EXPECT_EQ(U8(doc.JsonGetText(u"a")), "1");
            const rg_QuorvaneJSONJieDian* deepest = &doc.RootNode.ChildAt(1);
            while (deepest->ChildCount() > 0)
                deepest = &deepest->ChildAt(0);
            EXPECT_EQ(deepest->NodeDepth, kJsonMaxDepth);
        } else {
            // As a text without any container.
            EXPECT_EQ(type, kJsonRaw);
            EXPECT_EQ(doc.RootNode.ChildCount(), 0);
            EXPECT_EQ(U8(doc.RootNode.NodeKey), "JSON");
            EXPECT_TRUE(doc.JsonGetText(u"a").IsEmpty());
            EXPECT_TRUE(doc.JsonSource.IsEmpty());
        }
    }
}

TEST(JsonReader, MoreNodesThanTheBoundAreNotRead) {
    auto zeros = [](int count) {
        std::u16string text = u"[";
        for (int i = 0; i < count; ++i)
            text += i == 0 ? u"0" : u",0";
        return text + u"]";
    };
    struct Case {
        const char* name;
        std::u16string text;
        int32_t children;  // -1: not read
    };
    // In the second case the count is N/2 zeros, one nested array and N/2 more zeros, which is
    // kJsonMaxNodes plus 1 for an even bound.
    const Case cases[] = {
        {"as many elements as the bound", zeros(kJsonMaxNodes), kJsonMaxNodes},
        // Half of the elements in a second array, itself an element: one node
        // more than the bound, counted over all containers of the text.
        {"nested and following containers count", zeros(kJsonMaxNodes / 2) + u" [" + zeros(kJsonMaxNodes / 2) + u"]",
         -1},
    };
    for (const Case& c : cases) {
        rg_QuorvaneJSONLei doc;
        CWString source(c.text);
        const int32_t type = doc.JsonParse(source);
        if (c.children >= 0) {
            EXPECT_EQ(type, kJsonArray) << c.name;
            EXPECT_EQ(doc.RootNode.ChildCount(), c.children) << c.name;
        } else {
            EXPECT_EQ(type, kJsonRaw) << c.name;
            EXPECT_EQ(doc.RootNode.ChildCount(), 0) << c.name;
        }
    }
}

TEST(JsonReader, QuotesWithoutSeparatorsStartNewStrings) {
    struct Case {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        // In an object a string before another one names it, as if the colon
        // were there; in an array each string is an element of its own.
        {R"({"a":"b" "c" "d"})", R"({"a":"b", "c":"d"})"},
        {R"(["a" "b" "c"])", R"(["a", "b", "c"])"},
        {R"(['x' "y"])", R"(['x', "y"])"},
        {R"(["a" "b", "c" "d" x "e"])", R"(["a", "b", "c", "d", "e"])"},
        {R"({"k":["a" "b"], "n":1})", R"({"k":["a", "b"], "n":1})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reread(c.text), c.written) << c.text;
}

TEST(JsonReader, ManyQuotesBetweenSeparatorsStayLinear) {
    // Each string is stored once: what is kept grows with the text, not with
    // the square of the number of quotes.
    for (const int count : {1'000, 4'000}) {
        std::u16string text = u"[";
        for (int i = 0; i < count; ++i)
            text += u"\"a\" ";
        text += u"]";
        rg_QuorvaneJSONLei doc;
        CWString source(text);
        EXPECT_EQ(doc.JsonParse(source), kJsonArray);
        EXPECT_EQ(doc.RootNode.ChildCount(), count);
        // Each of the count values "a" adds 3 to the sum and the root key JSON adds 4, so the
        // bound of the text's length plus 4 holds only when each string is stored once.
        EXPECT_LE(JsonTextLength(doc.RootNode, 0), static_cast<int64_t>(text.size()) + 4) << count;
    }
}

#if defined(__SANITIZE_ADDRESS__)
// GCC marks an address sanitizer build with this macro.
#define QP_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports it through __has_feature instead.
#define QP_TEST_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef QP_TEST_ADDRESS_SANITIZER
// Blocks come from the slabs under the sanitizer too, and everything around
// a live block is poisoned: a slip is reported as such, not as a heap error.
TEST(JsonBlocksDeathTest, ReadsAndWritesOutsideLiveBlocksAreReported) {
    // The thread-safe style runs each death statement in a fresh run of the test binary, so the
    // statements never execute in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr size_t kBytes = 24;
    // Volatile keeps the compiler from dropping the stray accesses the death checks rely on.
    volatile char* block = static_cast<char*>(JsonTakeBlock(kBytes));
    block[0] = 1;
    block[kBytes - 1] = 1;
    // The byte just past the block and the byte just before it are poisoned, so each write is
    // reported as use-after-poison.
    EXPECT_DEATH(block[kBytes] = 1, "use-after-poison");
    EXPECT_DEATH(block[-1] = 1, "use-after-poison");
    JsonGiveBlock(const_cast<char*>(block), kBytes);
    // Once the block is given back, even reading its first byte is reported.
    EXPECT_DEATH((void)block[0], "use-after-poison");

    const rg_QuorvaneJSONJieDian* element = nullptr;
    {
        rg_QuorvaneJSONLei doc;
        CWString text = W("[1, 2]");
        doc.JsonParse(text);
        element = &doc.RootNode.ChildAt(1);
    }
    // The node's memory went back when doc was destroyed, so reading its type afterwards is
    // reported.
    EXPECT_DEATH((void)*static_cast<const volatile int32_t*>(&element->NodeType), "use-after-poison");
}
#endif
