#pragma once
// The command set's JSON package. The reader is lenient and single-pass: it
// never rejects input and keeps every scalar exactly as it stood in the text
// (strings with their quotes and escapes, numbers and literals as written).
// The writer produces compact text from the same stored forms. Documents are
// read and changed through paths ("a.b[2].c", "x->1", "a#46#b").
//
// A reply comes from whatever relay the user typed in, so the reader bounds
// what one text may make it build (kJsonMaxDepth, kJsonMaxNodes). Trees built
// otherwise may still be nested arbitrarily deep: writing, copying,
// comparing, streaming and destroying all walk with explicit stacks, never
// by recursion.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/core/arrays.h"
#include "framework/core/mutex.h"
#include "framework/core/object.h"
#include "framework/core/wstring.h"

namespace rg_QuorvaneJSON_package {

class rg_QuorvaneJSONKanTao;

// A node that carries this flag bit counts as absent.
inline constexpr uint32_t NullMarker = CKorObject::kNullMarker;

// Values of NodeType.
inline constexpr int32_t kJsonRaw = 0;     // number, true, false, null or any unquoted text
inline constexpr int32_t kJsonString = 1;  // the value carries its quotes
inline constexpr int32_t kJsonObject = 2;
inline constexpr int32_t kJsonArray = 3;

// What one JsonParse reads at most, far above any real reply: containers
// down to NodeDepth kJsonMaxDepth (the outermost one is 0), and kJsonMaxNodes
// members and elements in all. A text that goes beyond either is not read at
// all: the root stays empty, as for a text without a container. Each node
// costs a few hundred bytes, so any text then costs bounded memory and time.
inline constexpr int32_t kJsonMaxDepth = 10'000;
inline constexpr int32_t kJsonMaxNodes = 1'000'000;

// Memory for holders and for short member lists, cut from slabs that are
// kept when a document goes (see json.cpp); larger requests go to the heap.
void* JsonTakeBlock(size_t bytes);
void JsonGiveBlock(void* block, size_t bytes) noexcept;

template <class T>
struct JsonBlockAllocator {
    using value_type = T;
    JsonBlockAllocator() = default;
    template <class U>
    JsonBlockAllocator(const JsonBlockAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(JsonTakeBlock(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { JsonGiveBlock(p, n * sizeof(T)); }
    friend bool operator==(const JsonBlockAllocator&, const JsonBlockAllocator&) { return true; }
};

// The owned holders of a node's members or elements. Clearing or destroying
// it takes the whole subtree apart without recursion.
class JsonHolderArray {
public:
    JsonHolderArray() = default;
    JsonHolderArray(const JsonHolderArray&) = delete;
    JsonHolderArray& operator=(const JsonHolderArray&) = delete;
    JsonHolderArray(JsonHolderArray&& other) noexcept;
    JsonHolderArray& operator=(JsonHolderArray&& other) noexcept;
    ~JsonHolderArray();

    int GetCount() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    rg_QuorvaneJSONKanTao& operator[](int i) { return *m_items[static_cast<size_t>(i)]; }
    const rg_QuorvaneJSONKanTao& operator[](int i) const { return *m_items[static_cast<size_t>(i)]; }
    // Appends a new holder.
    rg_QuorvaneJSONKanTao& Add();
    void Clear();
    void Swap(JsonHolderArray& other) noexcept { m_items.swap(other.m_items); }
    // The holders in order, for walks that read them all.
    const std::unique_ptr<rg_QuorvaneJSONKanTao>* Data() const { return m_items.data(); }

private:
    using Items =
        std::vector<std::unique_ptr<rg_QuorvaneJSONKanTao>, JsonBlockAllocator<std::unique_ptr<rg_QuorvaneJSONKanTao>>>;
    Items m_items;
};

// A node of a JSON tree: type, key, value, depth and children.
class rg_QuorvaneJSONJieDian : public KorObject<rg_QuorvaneJSONJieDian> {
public:
    static constexpr const char16_t* kClassName = u"rg_QuorvaneJSON_package::rg_QuorvaneJSONJieDian";
    // The node's own values. The children follow them in the object stream;
    // the parent link is the node's place in its tree and is never copied,
    // compared or streamed.
    static constexpr auto KorMembers() {
        using N = rg_QuorvaneJSONJieDian;
        return std::make_tuple(&N::NodeType, &N::NodeKey, &N::NodeValue, &N::NodeDepth);
    }

    rg_QuorvaneJSONJieDian() = default;
    // A deep copy; its parent is none and its children point only into it.
    rg_QuorvaneJSONJieDian(const rg_QuorvaneJSONJieDian& other);
    // Takes the other node's header, values and a deep copy of its children;
    // keeps its own parent. The other node may live inside this one's tree.
    rg_QuorvaneJSONJieDian& operator=(const rg_QuorvaneJSONJieDian& other);

    bool AssignFrom(const CKorObject& other) override;
    bool MembersEqual(const CKorObject& other) const override;
    void CopyMembers(const CKorObject& other) override;
    void SaveMembers(KorStream& out) const override;
    bool LoadMembers(KorStream& in) override;

    int ChildCount() const { return ChildHolders.GetCount(); }
    rg_QuorvaneJSONJieDian& ChildAt(int i);
    const rg_QuorvaneJSONJieDian& ChildAt(int i) const;
    // Appends an empty child whose parent is this node.
    rg_QuorvaneJSONJieDian& AddChild();
    bool IsContainer() const { return NodeType == kJsonObject || NodeType == kJsonArray; }

    // (The two numbers stand side by side to keep the node small; the order
    // of the members for copying and streaming is the one KorMembers gives.)
    int32_t NodeType = kJsonRaw;
    // Nesting level of a container when it was read (the root 0); 0 for
    // scalars and for nodes created by a path.
    int32_t NodeDepth = 0;
    CWString NodeKey;
    CWString NodeValue;
    JsonHolderArray ChildHolders;
    rg_QuorvaneJSONJieDian* ParentNode = nullptr;
};

// The child holder: one embedded node; copying, comparing and streaming the
// holder forward to it.
class rg_QuorvaneJSONKanTao final : public KorObject<rg_QuorvaneJSONKanTao> {
public:
    static constexpr const char16_t* kClassName = u"rg_QuorvaneJSON_package::rg_QuorvaneJSONKanTao";
    static constexpr auto KorMembers() { return std::make_tuple(&rg_QuorvaneJSONKanTao::Node); }
    bool AssignFrom(const CKorObject& other) override;

    // Holders come from a pool of slots that is kept when a document goes:
    // a document of many small nodes then costs no allocator calls and no
    // fresh pages once one of its size was read.
    static void* operator new(size_t size);
    static void operator delete(void* slot, size_t size) noexcept;

    rg_QuorvaneJSONJieDian Node;
};

// A JSON document: reads, changes and writes JSON text through paths.
class rg_QuorvaneJSONLei : public KorObject<rg_QuorvaneJSONLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_QuorvaneJSON_package::rg_QuorvaneJSONLei";
    static constexpr auto KorMembers() {
        using D = rg_QuorvaneJSONLei;
        return std::make_tuple(&D::RootNode, &D::JsonSource, &D::JsonSourceLength);
    }

    // Reads text into RootNode (key "JSON") and returns the root's NodeType,
    // 0 when the text holds no container or goes beyond the reader's bounds.
    // An empty text is first replaced by "{}", in the caller's variable too.
    // Every container that begins after the end of the previous one is read
    // into the same root.
    int32_t JsonParse(CWString& text, bool skipParents = false);
    // Scans one container of JsonSource from start + 1 into node; returns the
    // index at which it stopped (the last index when the text ended first).
    // Past a bound it stops at the last index and marks the parse as refused;
    // the node count runs on over the calls of one JsonParse.
    int32_t JsonScanContainer(int32_t start, rg_QuorvaneJSONJieDian& node, int32_t depth);
    // JsonSource from first to last inclusive, trimmed of codes 0-32.
    CWString JsonTrimSlice(int32_t first, int32_t last) const;

    // Path access. Segments are separated by "."; "[k]" is an index (an
    // object's members count too), "name->n" the n-th member of that name,
    // "#46#" a dot inside a name, and a leading "//" segment is dropped.
    static rg_WenBenShuZuLei JsonSplitPath(const CWString& path);
    // The child named by one segment; the null node when there is none and
    // create is off. With create, missing members or elements are appended.
    rg_QuorvaneJSONJieDian& JsonFindChild(rg_QuorvaneJSONJieDian& node, const CWString& segment, bool create);
    // nullptr when the path is absent; the empty segment list names start.
    rg_QuorvaneJSONJieDian* JsonWalkPath(rg_QuorvaneJSONJieDian& start, const rg_WenBenShuZuLei& segments, bool create);
    rg_QuorvaneJSONJieDian* JsonFindNode(const CWString& path, bool create);
    // As JsonFindNode, but an absent path gives SharedEmptyJsonNode; nodeOut
    // receives the node only when one was found.
    rg_QuorvaneJSONJieDian& JsonNodeAt(const CWString& path, bool create, rg_QuorvaneJSONJieDian** nodeOut = nullptr);
    // The text of the node at path (JsonNodeToText), empty when absent.
    CWString JsonGetText(const CWString& path, rg_QuorvaneJSONJieDian** nodeOut = nullptr,
                         int64_t* elapsedMs = nullptr);
    // Stores text as JsonSetNodeValue without raw does: a plain text goes
    // between double quotes unescaped, a text that begins with a quote is kept
    // as it is, and one that begins with "{" or "[" becomes a sub-tree.
    void JsonSetText(const CWString& path, const CWString& text);
    // Stores any text as a correctly escaped JSON string (JsonQuoteText).
    void JsonSetEscapedText(const CWString& path, const CWString& text);
    // Stores DoubleToText(value) as a raw value.
    void JsonSetNumber(const CWString& path, double value);
    // Members or elements of the node at path; 0 when absent or a scalar.
    int32_t JsonMemberCount(const CWString& path);

    rg_QuorvaneJSONJieDian RootNode;
    CWString JsonSource;
    int64_t JsonSourceLength = 0;

private:
    // Stops the scan: the text went beyond a bound.
    int32_t RefuseText();

    int32_t m_nodesLeft = kJsonMaxNodes;
    bool m_refused = false;
};

// Sets ParentNode of every descendant of node to its holder's owner.
void JsonFixParents(rg_QuorvaneJSONJieDian& node);
// A scalar: JsonUnquote of its value. A container: compact JSON.
CWString JsonNodeToText(const rg_QuorvaneJSONJieDian& node);
// Appends the members or elements of a container: keys and values as stored,
// children joined by ", ", no other whitespace.
void JsonWriteNode(const rg_QuorvaneJSONJieDian& node, CWString& out);
// start plus the lengths of the keys and values of node and all descendants.
int64_t JsonTextLength(const rg_QuorvaneJSONJieDian& node, int64_t start);
// A text that begins with a double or single quote loses its first and last
// character and is trimmed of codes 0-32; any other text is returned as is.
CWString JsonUnquote(const CWString& text);
// True when a stored key names `name`: a key that begins with a quote without
// its first and last character and trimmed, any other key as it stands.
bool JsonKeyEquals(const CWString& key, std::u16string_view name);
// Member names compared with a path's name segments on this thread so far: a
// count of the work path lookups did, for checks that a reader walks a node
// once rather than again from the root for every element.
uint64_t JsonNameComparisons();
// Stores a value into node, replacing its children; text receives its trimmed
// form. Empty: the empty string. Beginning with a quote: kept unchanged as a
// string. Beginning with "{" or "[": read as a sub-tree (the node keeps its
// key). Otherwise a raw value with raw, else the text between double quotes.
void JsonSetNodeValue(rg_QuorvaneJSONJieDian& node, CWString& text, bool raw);
// The text as a JSON string literal: quotes around it, and only the quote,
// the backslash, control characters and unpaired surrogates escaped, so a
// plain name keeps its exact units.
CWString JsonQuoteText(const CWString& text);
// Replaces node's children and value by JsonQuoteText(text).
void JsonSetNodeString(rg_QuorvaneJSONJieDian& node, const CWString& text);
// SharedEmptyJsonNode, prepared (reset and marked absent) under its lock the
// first time it is needed.
rg_QuorvaneJSONJieDian& JsonNullNode();

}  // namespace rg_QuorvaneJSON_package

// The node returned for lookups that find nothing, and the lock that guards
// its preparation.
extern rg_QuorvaneJSON_package::rg_QuorvaneJSONJieDian SharedEmptyJsonNode;
extern rg_HuChiSuoLei SharedEmptyJsonNodeLock;
