/*
 * Resolves paths in a JSON document. JsonSplitPath turns a path into segments, JsonFindChild
 * resolves one segment against a node by index or by name and occurrence, and JsonWalkPath chains
 * these steps from RootNode. A walk returns nullptr as soon as it reaches the shared null node.
 * With create on, missing members or elements are appended as empty strings and the parent is
 * retyped as object or array, so the setters can write to paths that did not exist yet.
 */
#include "framework/core/numbers.h"
#include "framework/core/services.h"
#include "framework/core/split.h"
#include "textdata/json.h"
#include "textdata/text_commands.h"

namespace rg_QuorvaneJSON_package {

namespace {

using Node = rg_QuorvaneJSONJieDian;

// Kept per thread, so lookups on other threads do not change what a thread reads from
// JsonNameComparisons.
thread_local uint64_t nameComparisons = 0;

// Created members and elements start as the JSON string "" with its quotes, so the tree writes as
// valid JSON before any value is set.
Node& AppendEmptyString(Node& parent) {
    Node& child = parent.AddChild();
    child.NodeValue = CWString(u"\"\"");
    child.NodeType = kJsonString;
    return child;
}

}  // namespace

uint64_t JsonNameComparisons() { return nameComparisons; }

rg_WenBenShuZuLei rg_QuorvaneJSONLei::JsonSplitPath(const CWString& path) {
    if (path.IsEmpty()) return {};
    std::u16string work;
    work.reserve(static_cast<size_t>(path.GetLength()) + 8);
    for (int i = 0; i < path.GetLength(); ++i) {
        const char16_t c = path[i];
        // A "[" right after a name gets a dot before it so that the index becomes its own segment:
        // "a.b[2].c" becomes "a.b.[2].c". Nothing is added after a dot or a backslash.
        if (c == u'[' && i > 0 && path[i - 1] != u'.' && path[i - 1] != u'\\') work.push_back(u'.');
        work.push_back(c);
    }
    rg_WenBenShuZuLei segments = SplitText(CWString(std::move(work)), u".", true, false);
    // "#46#" becomes a dot only after the split, so the dot stays inside its name segment.
    for (CWString& segment : segments)
        segment.Replace(u"#46#", u".");
    // A "//" is dropped only when another segment follows. "//.a" loses its first segment, "//a.b"
    // becomes "a.b", and a lone "//a" stays as it is.
    if (segments.GetCount() >= 2 && segments[0].StartsWith(u"//")) {
        if (segments[0] == CWString(u"//")) {
            segments.RemoveAt(0);
        } else {
            segments[0] = segments[0].Mid(2);
        }
    }
    return segments;
}

Node& rg_QuorvaneJSONLei::JsonFindChild(Node& node, const CWString& segment, bool create) {
    // The shared null node never gains children.
    if (node.IsNullMarked()) return JsonNullNode();
    const int count = node.ChildCount();

    // The index counts an object's members too. With create on an array of 2, "[4]" appends three
    // "" elements (indices 2 to 4), turns the node into an array without a scalar value, and
    // returns index 4. A negative index returns the node itself.
    if (segment.StartsWith(u"[") && segment.GetLength() >= 2 && segment.EndsWith(u"]")) {
        const int32_t k = LeadingInteger(segment.view().substr(1));
        if (k >= 0 && k < count) return node.ChildAt(k);
        if (!create) return JsonNullNode();
        if (k < 0) return node;
        for (int i = count; i <= k; ++i)
            AppendEmptyString(node);
        node.NodeType = kJsonArray;
        node.NodeValue.Clear();
        return node.ChildAt(k);
    }

    std::u16string_view name = segment.view();
    int32_t occurrence = 0;
    const int32_t arrow = rg_Quorvane_MingLingJi::FindArrowMark(segment);
    if (arrow >= 0) {
        name = name.substr(0, static_cast<size_t>(arrow));
        // The occurrence counts from 0 among children whose key names the segment; "x" alone means
        // "x->0".
        occurrence = LeadingInteger(segment.Mid(arrow + 2).Trimmed());
    }
    int32_t matches = 0;
    for (int i = 0; i < count; ++i) {
        ++nameComparisons;
        if (!JsonKeyEquals(node.ChildAt(i).NodeKey, name)) continue;
        if (matches == occurrence) return node.ChildAt(i);
        ++matches;
    }
    if (!create) return JsonNullNode();
    // A negative occurrence matches nothing and appends nothing.
    if (occurrence < 0) return count > 0 ? node.ChildAt(count - 1) : JsonNullNode();
    const CWString key = CWString(u"\"") + name + u"\"";
    Node* last = nullptr;
    // Only the missing occurrences are appended. "x->2" with one existing "x" appends two members
    // keyed "\"x\"" and returns the second one.
    for (int32_t i = matches; i <= occurrence; ++i) {
        last = &AppendEmptyString(node);
        last->NodeKey = key;
    }
    node.NodeType = kJsonObject;
    node.NodeValue.Clear();
    return *last;
}

Node* rg_QuorvaneJSONLei::JsonWalkPath(Node& start, const rg_WenBenShuZuLei& segments, bool create) {
    Node* node = &start;
    for (const CWString& segment : segments) {
        // Once a step lands on the null node, the rest of the path is not walked.
        if (node->IsNullMarked()) return nullptr;
        node = &JsonFindChild(*node, segment, create);
    }
    return node->IsNullMarked() ? nullptr : node;
}

Node* rg_QuorvaneJSONLei::JsonFindNode(const CWString& path, bool create) {
    return JsonWalkPath(RootNode, JsonSplitPath(path), create);
}

Node& rg_QuorvaneJSONLei::JsonNodeAt(const CWString& path, bool create, Node** nodeOut) {
    Node* node = JsonFindNode(path, create);
    if (!node) return JsonNullNode();
    if (nodeOut) *nodeOut = node;
    return *node;
}

// The clock is read only when elapsedMs is asked for; the time covers both the lookup and the
// conversion to text.
CWString rg_QuorvaneJSONLei::JsonGetText(const CWString& path, Node** nodeOut, int64_t* elapsedMs) {
    const uint32_t started = elapsedMs ? services::Clock().TickCount() : 0;
    Node* node = JsonFindNode(path, false);
    // Unlike JsonNodeAt, nodeOut is set even when the path is absent, and then it receives
    // nullptr.
    if (nodeOut) *nodeOut = node;
    CWString text = node ? JsonNodeToText(*node) : CWString();
    if (elapsedMs) *elapsedMs = static_cast<uint32_t>(services::Clock().TickCount() - started);
    return text;
}

void rg_QuorvaneJSONLei::JsonSetText(const CWString& path, const CWString& text) {
    Node* node = JsonFindNode(path, true);
    if (!node) return;
    // A copy, because JsonSetNodeValue writes the trimmed form back into its text argument.
    CWString value = text;
    JsonSetNodeValue(*node, value, false);
}

void rg_QuorvaneJSONLei::JsonSetEscapedText(const CWString& path, const CWString& text) {
    Node* node = JsonFindNode(path, true);
    if (node) JsonSetNodeString(*node, text);
}

void rg_QuorvaneJSONLei::JsonSetNumber(const CWString& path, double value) {
    Node& node = JsonNodeAt(path, true);
    // An absent path comes back as the null node rather than nullptr, so the marker is checked
    // here.
    if (node.IsNullMarked()) return;
    CWString text = DoubleToText(value);
    JsonSetNodeValue(node, text, true);
}

// An absent path gives the null node, which never gains children, so the count is 0.
int32_t rg_QuorvaneJSONLei::JsonMemberCount(const CWString& path) { return JsonNodeAt(path, false).ChildCount(); }

}  // namespace rg_QuorvaneJSON_package
