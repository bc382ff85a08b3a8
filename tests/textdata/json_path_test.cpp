/*
 * Tests the path language of the JSON document class. It covers how a path splits into segments,
 * how setters build a request body, and how lookups walk a parsed reply. It also covers how plain
 * and creating lookups treat duplicate names, positions, negative indexes, escaped dots and the //
 * prefix. Most cases parse a literal, then compare what JsonGetText writes, either for a path or
 * for the whole document when the path is empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/services.h"
#include "tests/support/fakes.h"
#include "textdata/json.h"

using namespace rg_QuorvaneJSON_package;

namespace {

// Turns the split segments into UTF-8 strings so each case can be compared with plain literals.
std::vector<std::string> Segments(const char* path) {
    std::vector<std::string> out;
    for (const CWString& s : rg_QuorvaneJSONLei::JsonSplitPath(W(path)))
        out.push_back(U8(s));
    return out;
}

// The text goes through a local variable because JsonParse takes it by non-const reference; the
// reader tests show it can write back into it, such as turning empty text into {}.
rg_QuorvaneJSONLei Parsed(const char* text) {
    rg_QuorvaneJSONLei doc;
    CWString source = W(text);
    doc.JsonParse(source);
    return doc;
}

}  // namespace

TEST(JsonPath, SplitsIntoSegments) {
    struct Case {
        const char* path;
        std::vector<std::string> segments;
    };
    // An index in brackets becomes its own segment, and blanks around dots are dropped. A trailing
    // dot leaves an empty last segment, #46# stands for a dot inside a name, and -> and a
    // backslashed bracket stay inside the name. A // prefix is dropped when more segments follow
    // it, but //x on its own stays a single segment.
    const Case cases[] = {
        {"", {}},
        {"model", {"model"}},
        {"messages[3].content", {"messages", "[3]", "content"}},
        {"a.[0][1]", {"a", "[0]", "[1]"}},
        {"[2]", {"[2]"}},
        {" a . b ", {"a", "b"}},
        {"a.", {"a", ""}},
        {"a#46#b.c", {"a.b", "c"}},
        {"x->1.y", {"x->1", "y"}},
        {"a\\[0]", {"a\\[0]"}},
        {"//.x.y", {"x", "y"}},
        {"//x.y", {"x", "y"}},
        {"//x", {"//x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Segments(c.path), c.segments) << c.path;
}

TEST(JsonPath, RequestBodyBuiltByPaths) {
    rg_QuorvaneJSONLei doc;
    // Members come out in the order they are first set. messages[0] creates the array and its
    // first object, and messages[1] appends the second.
    doc.JsonSetText(W("model"), W("gpt-4o"));
    doc.JsonSetText(W("messages[0].role"), W("system"));
    doc.JsonSetText(W("messages[0].content"), W("\\u4F60\\u597D"));
    doc.JsonSetText(W("messages[1].role"), W("user"));
    doc.JsonSetText(W("messages[1].content"), W("\\u0048\\u0069"));
    doc.JsonSetNumber(W("temperature"), 0.7);
    doc.JsonSetNumber(W("max_tokens"), 3000);
    doc.JsonSetNumber(W("top_p"), 1);
    // Numbers are formatted when written: 1e-7 comes out as 0 and 1e20 as 1E+20, while 0.7, 3000
    // and 1 stay as they read.
    doc.JsonSetNumber(W("frequency_penalty"), 1e-7);
    doc.JsonSetNumber(W("presence_penalty"), 1e20);
    EXPECT_EQ(U8(doc.JsonGetText(W(""))),
              R"({"model":"gpt-4o", "messages":[{"role":"system", "content":"\u4F60\u597D"}, )"
              R"({"role":"user", "content":"\u0048\u0069"}], "temperature":0.7, "max_tokens":3000, "top_p":1, )"
              R"("frequency_penalty":0, "presence_penalty":1E+20})");
    // On an array the member count is its number of elements.
    EXPECT_EQ(doc.JsonMemberCount(W("messages")), 2);

    // The escaping setter writes the same bytes for a plain model name.
    rg_QuorvaneJSONLei escaped;
    escaped.JsonSetEscapedText(W("model"), W("qwen-max-longcontext"));
    rg_QuorvaneJSONLei plain;
    plain.JsonSetText(W("model"), W("qwen-max-longcontext"));
    // For a name with no quote, backslash or control character, the escaping setter's output is
    // identical to the plain one.
    EXPECT_EQ(U8(escaped.JsonGetText(W(""))), U8(plain.JsonGetText(W(""))));
}

TEST(JsonPath, EscapingSetterKeepsHostileNameInsideItsString) {
    const CWString hostile = W(R"(m", "temperature":5, "x":")");
    rg_QuorvaneJSONLei body;
    // The quotes inside the value are escaped, so they stay inside the model string instead of
    // adding members.
    body.JsonSetEscapedText(W("model"), hostile);
    body.JsonSetEscapedText(W("alias"), W("[1,2]"));
    body.JsonSetNumber(W("temperature"), 0.5);
    CWString text = body.JsonGetText(W(""));
    EXPECT_EQ(U8(text), R"({"model":"m\", \"temperature\":5, \"x\":\"", "alias":"[1,2]", "temperature":0.5})");

    rg_QuorvaneJSONLei reread;
    reread.JsonParse(text);
    // Reading the text back finds exactly three members, and temperature keeps the 0.5 set last.
    EXPECT_EQ(reread.JsonMemberCount(W("")), 3);
    EXPECT_EQ(U8(reread.JsonGetText(W("temperature"))), "0.5");
    // [1,2] was stored as a string, so alias has no members.
    EXPECT_EQ(reread.JsonMemberCount(W("alias")), 0);
}

TEST(JsonPath, ReadsAnswerFromRealShapedReply) {
    rg_QuorvaneJSONLei doc = Parsed(
        "{\n  \"id\": \"chatcmpl-9x\",\n  \"object\": \"chat.completion\",\n  \"created\": 1718000000,\n"
        "  \"model\": \"gpt-4o-2024-05-13\",\n  \"choices\": [\n    {\n      \"index\": 0,\n"
        "      \"message\": {\n        \"role\": \"assistant\",\n"
        "        \"content\": \"Hi!\\nUse \\\"quotes\\\" and `a\\\\b` {[x]} \\u4e2d\\u6587 \"\n      },\n"
        "      \"logprobs\": null,\n      \"finish_reason\": \"stop\"\n    }\n  ],\n"
        "  \"usage\": {\"prompt_tokens\": 9, \"completion_tokens\": 12, \"total_tokens\": 21}\n}\n");
    FakeClock clock;
    // SetClock returns the clock it replaces, and that clock is restored straight after the one
    // lookup. This keeps the fake clock from leaking into later tests; with it in place the
    // reported elapsed time is 0.
    IClock* previous = services::SetClock(&clock);
    rg_QuorvaneJSONJieDian* node = nullptr;
    int64_t elapsed = -1;
    const CWString content = doc.JsonGetText(W("choices[0].message.content"), &node, &elapsed);
    services::SetClock(previous);

    // The content comes back without its outer quotes and with its trailing blank trimmed. Its
    // escapes, braces and backticks are left exactly as they appear in the source.
    EXPECT_EQ(U8(content), R"(Hi!\nUse \"quotes\" and `a\\b` {[x]} \u4e2d\u6587)");
    ASSERT_NE(node, nullptr);
    // Keys are stored with their quotes.
    EXPECT_EQ(U8(node->NodeKey), "\"content\"");
    EXPECT_EQ(elapsed, 0);
    EXPECT_EQ(U8(doc.JsonGetText(W("choices[0].message.role"))), "assistant");
    EXPECT_EQ(doc.JsonMemberCount(W("choices")), 1);
    EXPECT_EQ(U8(doc.JsonGetText(W("usage.total_tokens"))), "21");
    EXPECT_EQ(U8(doc.JsonGetText(W("choices[0].logprobs"))), "null");

    // A missing path gives empty text and sets the out pointer to nullptr.
    EXPECT_TRUE(doc.JsonGetText(W("error.code"), &node).IsEmpty());
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(doc.JsonMemberCount(W("choices[1]")), 0);
    rg_QuorvaneJSONJieDian* untouched = &doc.RootNode;
    // JsonNodeAt without create returns the shared null-marked node for a missing path and, unlike
    // JsonGetText, leaves the caller's pointer as it was.
    EXPECT_EQ(&doc.JsonNodeAt(W("error.code"), false, &untouched), &SharedEmptyJsonNode);
    EXPECT_EQ(untouched, &doc.RootNode);
    EXPECT_TRUE(SharedEmptyJsonNode.IsNullMarked());
}

TEST(JsonPath, LookupCases) {
    struct Case {
        const char* doc;
        const char* path;
        bool found;
        const char* text;
    };
    // x->1 picks the second member named x. A blank before -> stays part of the name, so x -> 0
    // finds nothing, and a negative index finds nothing. #46# matches a name that contains a dot,
    // while a . b walks into a. On an object, [n] picks a member by position. A non-numeric index
    // finds the first element. A path cannot descend into a string, names match case-sensitively,
    // and the empty path gives the whole root.
    const Case cases[] = {
        {R"({"x":1, "y":2, "x":3})", "x->1", true, "3"},
        {R"({"x":1, "y":2, "x":3})", "x -> 0", false, ""},  // the name keeps its blank
        {R"({"x":1})", "x->-1", false, ""},
        {R"({"a.b":1, "a":{"b":2}})", "a#46#b", true, "1"},
        {R"({"a.b":1, "a":{"b":2}})", "a . b", true, "2"},
        {R"({"k":"v", "m":2})", "[0]", true, "v"},
        {R"({"k":"v", "m":2})", "[1]", true, "2"},
        {R"({"k":"v", "m":2})", "[2]", false, ""},
        {R"({"a":[1]})", "a[-1]", false, ""},
        {R"({"a":[[1,2]]})", "a[0][1]", true, "2"},
        {R"({"a":[7]})", "a[x]", true, "7"},
        {R"({"s":"x"})", "s.t", false, ""},
        {R"({"a":1})", "//.a", true, "1"},
        {R"({"a":{"b":5}})", "//a.b", true, "5"},
        {R"({"a":1})", "//a", false, ""},
        {R"({a:1, 'b':2, " c ":3})", "a", true, "1"},
        {R"({a:1, 'b':2, " c ":3})", "b", true, "2"},
        {R"({a:1, 'b':2, " c ":3})", "c", true, "3"},
        {R"({"A":1})", "a", false, ""},
        {R"({"a":[1, {"b":[]}]})", "", true, R"({"a":[1, {"b":[]}]})"},
        {R"({"a":[1, {"b":[]}]})", "a", true, R"([1, {"b":[]}])"},
        {"no json here", "", true, ""},
        {"no json here", "a", false, ""},
    };
    for (const auto& c : cases) {
        rg_QuorvaneJSONLei doc = Parsed(c.doc);
        EXPECT_EQ(doc.JsonFindNode(W(c.path), false) != nullptr, c.found) << c.doc << " @ " << c.path;
        EXPECT_EQ(U8(doc.JsonGetText(W(c.path))), c.text) << c.doc << " @ " << c.path;
        // Lookups without create change nothing.
        EXPECT_TRUE(doc.Equals(Parsed(c.doc))) << c.doc << " @ " << c.path;
    }
}

TEST(JsonPath, CreateCases) {
    struct Case {
        const char* doc;
        const char* path;
        const char* value;
        const char* after;
    };
    // Creating a[2] pads the new array with empty strings, and x->2 pads with empty x members. A
    // path through a string replaces it with an object or a padded array. Values that start with a
    // brace or a quote are kept as JSON rather than quoted again, and the empty path replaces the
    // whole root.
    const Case cases[] = {
        {"{}", "a[2]", "x", R"({"a":["", "", "x"]})"},
        {R"({"x":1})", "x->1", "v", R"({"x":1, "x":"v"})"},
        {R"({"x":1})", "x->2", "w", R"({"x":1, "x":"", "x":"w"})"},
        {R"({"a":[1]})", "a[-1]", "z", R"({"a":"z"})"},
        {R"({"s":"x"})", "s.t", "1", R"({"s":{"t":"1"}})"},
        {R"({"s":"x"})", "s[1]", "2", R"({"s":["", "2"]})"},
        {R"({"k":"v", "m":2})", "[1]", "3", R"({"k":"v", "m":"3"})"},
        {R"({"a.b":1})", "a#46#b", "2", R"({"a.b":"2"})"},
        {R"({"x":1, "y":2})", "x->-1", "9", R"({"x":1, "y":"9"})"},
        {"{}", "a . b", "'q'", R"({"a":{"b":'q'}})"},
        {"{}", "o", R"({"p":[1]})", R"({"o":{"p":[1]}})"},
        {"[1]", "", "t", "t"},
    };
    for (const auto& c : cases) {
        rg_QuorvaneJSONLei doc = Parsed(c.doc);
        doc.JsonSetText(W(c.path), W(c.value));
        EXPECT_EQ(U8(doc.JsonGetText(W(""))), c.after) << c.doc << " @ " << c.path;
    }
}

TEST(JsonPath, CreatedNodesAreLinkedAndAbsentPathsSafe) {
    rg_QuorvaneJSONLei doc;
    // Creating a.b[1].c builds every missing object and array on the way.
    rg_QuorvaneJSONJieDian& leaf = doc.JsonNodeAt(W("a.b[1].c"), true);
    EXPECT_EQ(U8(leaf.NodeKey), "\"c\"");
    // Nodes created by a path get depth 0, unlike those the reader builds.
    EXPECT_EQ(leaf.NodeDepth, 0);
    // Walking parent links from the leaf must reach the root without meeting a null link.
    for (const rg_QuorvaneJSONJieDian* n = &leaf; n != &doc.RootNode; n = n->ParentNode)
        ASSERT_NE(n, nullptr);

    // An impossible path with create leaves the shared null node alone.
    rg_QuorvaneJSONLei empty;
    // The path x->-1 cannot be created on an empty root. Both setters must leave the root with no
    // children and must not write into the shared null node.
    empty.JsonSetNumber(W("x->-1"), 5);
    empty.JsonSetText(W("x->-1"), W("5"));
    EXPECT_EQ(empty.RootNode.ChildCount(), 0);
    EXPECT_TRUE(JsonNullNode().NodeValue.IsEmpty());
    EXPECT_EQ(JsonNullNode().ChildCount(), 0);
    EXPECT_EQ(empty.JsonMemberCount(W("x->-1")), 0);
    EXPECT_EQ(empty.JsonMemberCount(W("")), 0);
}
