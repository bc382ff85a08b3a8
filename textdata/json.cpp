#include "textdata/json.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define QP_JSON_POISON_SLABS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QP_JSON_POISON_SLABS 1
#endif
#endif
#ifdef QP_JSON_POISON_SLABS
#include <sanitizer/asan_interface.h>
#endif

rg_QuorvaneJSON_package::rg_QuorvaneJSONJieDian SharedEmptyJsonNode;
rg_HuChiSuoLei SharedEmptyJsonNodeLock;

namespace rg_QuorvaneJSON_package {

namespace {

using Node = rg_QuorvaneJSONJieDian;
using Base = KorObject<rg_QuorvaneJSONJieDian>;

bool IsBlank(char16_t c) { return c <= 32; }

std::u16string_view TrimmedView(std::u16string_view v) {
    size_t first = 0;
    size_t last = v.size();
    while (first < last && IsBlank(v[first]))
        ++first;
    while (last > first && IsBlank(v[last - 1]))
        --last;
    return v.substr(first, last - first);
}

bool IsQuote(char16_t c) { return c == u'"' || c == u'\''; }

// The units of a quoted text between its first and last, trimmed.
std::u16string_view UnquotedView(std::u16string_view v) {
    return TrimmedView(v.size() >= 2 ? v.substr(1, v.size() - 2) : std::u16string_view());
}

void CopyHeader(CKorObject& to, const CKorObject& from) {
    to.m_flags = from.m_flags;
    to.m_extra = from.m_extra;
}

bool HeadersEqual(const CKorObject& a, const CKorObject& b) { return a.m_flags == b.m_flags && a.m_extra == b.m_extra; }

// As the object base assigns, but the header words are read before the copy:
// the other object may live inside this one's tree and go with its old children.
bool AssignTreeObject(CKorObject& self, const CKorObject& other) {
    if (!other.IsKindOf(self.GetClassInfo())) return false;
    const uint32_t flags = other.m_flags;
    const uint32_t extra = other.m_extra;
    if (&other != &self) self.CopyMembers(other);
    self.m_flags = flags;
    self.m_extra = extra;
    return true;
}

}  // namespace

bool rg_QuorvaneJSONKanTao::AssignFrom(const CKorObject& other) { return AssignTreeObject(*this, other); }

// ---- holder pool -------------------------------------------------------------

namespace {

// Holders are cut one after the other from slabs, so a document's nodes lie
// in the order they were read (the processor's prefetch then hides most of
// the memory latency), and a slab is used again once all its holders are gone.
constexpr size_t kSlabBytes = size_t{1} << 18;
constexpr size_t kSlabHeader = 64;
// Blocks are cut at 8-byte steps: holders and member lists need no more.
constexpr size_t kBlockStep = 8;
static_assert(alignof(rg_QuorvaneJSONKanTao) <= kBlockStep);
constexpr size_t kSlotBytes = (sizeof(rg_QuorvaneJSONKanTao) + kBlockStep - 1) / kBlockStep * kBlockStep;
constexpr size_t kSlabsKept = 512;

// Under AddressSanitizer the parts of a slab outside live blocks are
// poisoned and every block is followed by a poisoned gap, so a read or write
// past a block, or into one already given back, is reported.
#ifdef QP_JSON_POISON_SLABS
constexpr size_t kRedZone = 16;
void PoisonBytes(void* at, size_t bytes) { ASAN_POISON_MEMORY_REGION(at, bytes); }
void UnpoisonBytes(void* at, size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(at, bytes); }
#else
constexpr size_t kRedZone = 0;
void PoisonBytes(void*, size_t) {}
void UnpoisonBytes(void*, size_t) {}
#endif

struct Slab {
    // Holders freed minus, once the slab is retired by its thread, holders
    // cut from it: the free that brings it back to zero recycles the slab.
    std::atomic<int64_t> balance{0};
};

// The part of a slab's header that its Slab object takes.
constexpr size_t kSlabInUse = (sizeof(Slab) + kBlockStep - 1) / kBlockStep * kBlockStep;
static_assert(kSlabInUse <= kSlabHeader);

Slab* SlabOf(void* slot) {
    return reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(slot) & ~(uintptr_t{kSlabBytes} - 1));
}

// Empty slabs, kept for the next documents up to a bound. Never destroyed:
// holders may be freed by any thread until the very end.
class SlabCache {
public:
    static SlabCache& Instance() {
        static SlabCache* cache = new SlabCache;
        return *cache;
    }
    Slab* Take() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_slabs.empty()) {
                Slab* slab = m_slabs.back();
                m_slabs.pop_back();
                return slab;
            }
        }
        void* memory = std::aligned_alloc(kSlabBytes, kSlabBytes);
        if (!memory) throw std::bad_alloc();
        Slab* slab = new (memory) Slab;
        PoisonBytes(reinterpret_cast<unsigned char*>(slab) + kSlabInUse, kSlabBytes - kSlabInUse);
        return slab;
    }
    void Give(Slab* slab) {
        slab->balance.store(0, std::memory_order_relaxed);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_slabs.size() < kSlabsKept) {
                m_slabs.push_back(slab);
                return;
            }
        }
        slab->~Slab();
        UnpoisonBytes(slab, kSlabBytes);
        std::free(slab);
    }

private:
    std::mutex m_mutex;
    std::vector<Slab*> m_slabs;
};

// Frees of one thread into the slab it last freed into, not yet counted on
// the slab: a document is taken apart slab by slab, so the slab's atomic
// balance changes once per run of frees instead of once per holder. Plain
// data, so frees made while the thread's other objects are destroyed
// still find it.
struct PendingFrees {
    Slab* slab;
    int64_t count;
};
thread_local PendingFrees t_pendingFrees{nullptr, 0};

void CountPendingFrees() {
    Slab* slab = t_pendingFrees.slab;
    const int64_t count = t_pendingFrees.count;
    t_pendingFrees = PendingFrees{nullptr, 0};
    if (slab && slab->balance.fetch_sub(count, std::memory_order_acq_rel) == count) SlabCache::Instance().Give(slab);
}

// Where the thread cuts its next block, kept apart from the slab object:
// plain data needs no guard on every use, so taking a block is a compare and
// an add.
struct Bump {
    Slab* slab;
    unsigned char* next;
    unsigned char* end;
    int64_t cut;  // blocks cut from slab
};
thread_local Bump t_bump{nullptr, nullptr, nullptr, 0};

// Gives the thread's slab back when the thread ends.
class ThreadSlab {
public:
    ~ThreadSlab() {
        CountPendingFrees();
        Retire();
    }
    void* Refill(size_t bytes, size_t cut) {
        Retire();
        Slab* slab = SlabCache::Instance().Take();
        auto* base = reinterpret_cast<unsigned char*>(slab);
        t_bump = Bump{slab, base + kSlabHeader + cut, base + kSlabBytes, 1};
        UnpoisonBytes(base + kSlabHeader, bytes);
        return base + kSlabHeader;
    }

private:
    static void Retire() {
        Slab* slab = t_bump.slab;
        const int64_t cut = t_bump.cut;
        t_bump = Bump{nullptr, nullptr, nullptr, 0};
        if (slab && slab->balance.fetch_add(cut, std::memory_order_acq_rel) + cut == 0)
            SlabCache::Instance().Give(slab);
    }
};

constexpr size_t kWriteAhead = 1024;

// A block of `bytes` (at most kSlotBytes), its start on a kBlockStep step.
inline void* TakeFromSlab(size_t bytes) {
    const size_t cut = (bytes + kBlockStep - 1) / kBlockStep * kBlockStep + kRedZone;
    Bump& bump = t_bump;
    if (static_cast<size_t>(bump.end - bump.next) >= cut) [[likely]] {
        void* block = bump.next;
        bump.next += cut;
        // Blocks are written as soon as they are cut: ask for the memory a
        // few blocks ahead so that its lines are on their way.
        __builtin_prefetch(bump.next + kWriteAhead, 1);
        ++bump.cut;
        UnpoisonBytes(block, bytes);
        return block;
    }
    thread_local ThreadSlab owner;
    return owner.Refill(bytes, cut);
}

void FreeSlot(void* slot, size_t bytes) {
    PoisonBytes(slot, (bytes + kBlockStep - 1) / kBlockStep * kBlockStep);
    Slab* slab = SlabOf(slot);
    if (slab != t_pendingFrees.slab) {
        CountPendingFrees();
        t_pendingFrees.slab = slab;
    }
    ++t_pendingFrees.count;
}

}  // namespace

void* JsonTakeBlock(size_t bytes) {
    if (bytes <= kSlotBytes) return TakeFromSlab(bytes);
    return ::operator new(bytes);
}

void JsonGiveBlock(void* block, size_t bytes) noexcept {
    if (!block) return;
    if (bytes <= kSlotBytes) {
        FreeSlot(block, bytes);
        return;
    }
    ::operator delete(block);
}

void* rg_QuorvaneJSONKanTao::operator new(size_t size) { return JsonTakeBlock(size); }

void rg_QuorvaneJSONKanTao::operator delete(void* slot, size_t size) noexcept { JsonGiveBlock(slot, size); }

// ---- holder array ---------------------------------------------------------

JsonHolderArray::JsonHolderArray(JsonHolderArray&& other) noexcept : m_items(std::move(other.m_items)) {}

JsonHolderArray& JsonHolderArray::operator=(JsonHolderArray&& other) noexcept {
    if (this != &other) {
        Clear();
        m_items = std::move(other.m_items);
        other.m_items.clear();
    }
    return *this;
}

JsonHolderArray::~JsonHolderArray() { Clear(); }

rg_QuorvaneJSONKanTao& JsonHolderArray::Add() {
    // Most containers of a document hold a few members: one allocation for them.
    if (m_items.capacity() == 0) m_items.reserve(4);
    // Default-initialised: every member has its initialiser, so the holder is
    // not cleared to zeros first.
    m_items.emplace_back(new rg_QuorvaneJSONKanTao);
    return *m_items.back();
}

constexpr size_t kClearAhead = 6;

void JsonHolderArray::Clear() {
    if (m_items.empty()) return;
    // Post-order walk over the member lists: a holder is deleted only once its
    // own children are gone, so no destructor ever descends, and the holders
    // are freed in the order they were made, without being moved around.
    Items top;
    top.swap(m_items);
    struct Frame {
        Items* items;
        size_t next;
    };
    std::vector<Frame> stack;
    stack.reserve(16);
    stack.push_back({&top, 0});
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.items->size()) {
            f.items->clear();
            stack.pop_back();
            continue;
        }
        if (f.next + kClearAhead < f.items->size()) {
            const char* ahead = reinterpret_cast<const char*>((*f.items)[f.next + kClearAhead].get());
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 128);
        }
        std::unique_ptr<rg_QuorvaneJSONKanTao>& holder = (*f.items)[f.next];
        Items& kids = holder->Node.ChildHolders.m_items;
        if (!kids.empty()) {
            stack.push_back({&kids, 0});
            continue;
        }
        holder.reset();
        ++f.next;
    }
}

// ---- node -------------------------------------------------------------------

rg_QuorvaneJSONJieDian::rg_QuorvaneJSONJieDian(const rg_QuorvaneJSONJieDian& other) : Base(other) {
    CopyMembers(other);
}

rg_QuorvaneJSONJieDian& rg_QuorvaneJSONJieDian::operator=(const rg_QuorvaneJSONJieDian& other) {
    AssignFrom(other);
    return *this;
}

bool rg_QuorvaneJSONJieDian::AssignFrom(const CKorObject& other) { return AssignTreeObject(*this, other); }

Node& rg_QuorvaneJSONJieDian::ChildAt(int i) { return ChildHolders[i].Node; }

const Node& rg_QuorvaneJSONJieDian::ChildAt(int i) const { return ChildHolders[i].Node; }

Node& rg_QuorvaneJSONJieDian::AddChild() {
    Node& child = ChildHolders.Add().Node;
    child.ParentNode = this;
    return child;
}

bool rg_QuorvaneJSONJieDian::MembersEqual(const CKorObject& other) const {
    struct Pair {
        const Node* a;
        const Node* b;
    };
    std::vector<Pair> stack{{this, &static_cast<const Node&>(other)}};
    while (!stack.empty()) {
        const Pair p = stack.back();
        stack.pop_back();
        if (!p.a->Base::MembersEqual(*p.b)) return false;
        const int count = p.a->ChildCount();
        if (count != p.b->ChildCount()) return false;
        for (int i = 0; i < count; ++i) {
            const auto& ha = p.a->ChildHolders[i];
            const auto& hb = p.b->ChildHolders[i];
            if (!HeadersEqual(ha, hb) || !HeadersEqual(ha.Node, hb.Node)) return false;
            stack.push_back({&ha.Node, &hb.Node});
        }
    }
    return true;
}

void rg_QuorvaneJSONJieDian::CopyMembers(const CKorObject& other) {
    const Node& source = static_cast<const Node&>(other);
    if (&source == this) return;
    // The copy is built aside and swapped in last: the source may be a
    // descendant of this node, which the old children take with them.
    JsonHolderArray copied;
    struct Job {
        const Node* from;
        Node* to;
    };
    std::vector<Job> stack;
    auto copyChildren = [&stack](const Node& from, JsonHolderArray& into, Node* parent) {
        for (int i = 0; i < from.ChildCount(); ++i) {
            rg_QuorvaneJSONKanTao& holder = into.Add();
            CopyHeader(holder, from.ChildHolders[i]);
            holder.Node.ParentNode = parent;
            stack.push_back({&from.ChildAt(i), &holder.Node});
        }
    };
    copyChildren(source, copied, this);
    while (!stack.empty()) {
        const Job job = stack.back();
        stack.pop_back();
        CopyHeader(*job.to, *job.from);
        job.to->Base::CopyMembers(*job.from);
        copyChildren(*job.from, job.to->ChildHolders, job.to);
    }
    Base::CopyMembers(source);
    ChildHolders.Swap(copied);
}

void rg_QuorvaneJSONJieDian::SaveMembers(KorStream& out) const {
    // Pre-order: a node's values and child count, then each child in turn.
    std::vector<const Node*> stack{this};
    while (!stack.empty()) {
        const Node* node = stack.back();
        stack.pop_back();
        node->Base::SaveMembers(out);
        out.Write(static_cast<int32_t>(node->ChildCount()));
        for (int i = node->ChildCount() - 1; i >= 0; --i)
            stack.push_back(&node->ChildAt(i));
    }
}

bool rg_QuorvaneJSONJieDian::LoadMembers(KorStream& in) {
    struct Frame {
        Node* node;
        int32_t remaining;
    };
    std::vector<Frame> stack;
    auto loadOne = [&stack, &in](Node& node) {
        node.ChildHolders.Clear();
        int32_t count = 0;
        if (!node.Base::LoadMembers(in) || !in.Read(count) || count < 0) return false;
        stack.push_back({&node, count});
        return true;
    };
    if (!loadOne(*this)) return false;
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.remaining == 0) {
            stack.pop_back();
            continue;
        }
        --top.remaining;
        Node& child = top.node->AddChild();
        if (!loadOne(child)) return false;
    }
    return true;
}

// ---- reader -----------------------------------------------------------------

namespace {

enum class QuoteState : uint8_t { Outside, Inside, Closed };

// The local state of one container scan.
struct ScanFrame {
    Node* node = nullptr;
    int32_t depth = 0;
    int32_t t = -1;  // token start; -1 until the container's own bracket
    int32_t q = -1;  // opening quote; -1 when none
    char16_t quoteChar = 0;
    QuoteState state = QuoteState::Outside;
    bool pending = false;
    int32_t pendingFirst = 0;  // the pending text, as a slice to trim
    int32_t pendingLast = -1;
    bool nestedJustEnded = false;
    bool closedAtBracket = false;
    bool rawJustAdded = false;
};

// Characters that may change the scan state outside a string.
constexpr std::array<bool, 128> kSpecial = [] {
    std::array<bool, 128> table{};
    for (char c : {'\\', '{', '[', '}', ']', '"', '\'', ':', ','})
        table[static_cast<size_t>(c)] = true;
    return table;
}();

bool IsSpecial(char16_t c) { return c < 128 && kSpecial[c]; }

}  // namespace

CWString rg_QuorvaneJSONLei::JsonTrimSlice(int32_t first, int32_t last) const {
    const int32_t length = JsonSource.GetLength();
    first = std::max(first, 0);
    last = std::min(last, length - 1);
    if (last < first) return CWString();
    return CWString(
        TrimmedView(JsonSource.view().substr(static_cast<size_t>(first), static_cast<size_t>(last - first + 1))));
}

namespace {

// Stores JsonSource[first, last] trimmed of codes 0-32 into `to` without a
// temporary text; as JsonTrimSlice.
void StoreTrimmedSlice(std::u16string_view source, int32_t first, int32_t last, CWString& to) {
    const int32_t length = static_cast<int32_t>(source.size());
    first = std::max(first, 0);
    last = std::min(last, length - 1);
    if (last < first) {
        to.str().clear();
        return;
    }
    const std::u16string_view trimmed =
        TrimmedView(source.substr(static_cast<size_t>(first), static_cast<size_t>(last - first + 1)));
    std::u16string& text = to.str();
    // A node just made has an empty text: appending skips assign's overlap checks.
    if (text.empty()) {
        text.append(trimmed);
    } else {
        text.assign(trimmed);
    }
}

}  // namespace

int32_t rg_QuorvaneJSONLei::JsonScanContainer(int32_t start, Node& node, int32_t depth) {
    const char16_t* s = JsonSource.c_str();
    const int32_t n = JsonSource.GetLength();
    const std::u16string_view source = JsonSource.view();
    // Nested containers push a frame instead of calling this again, so the
    // depth of the text never reaches the machine stack.
    std::vector<ScanFrame> frames;
    frames.reserve(16);
    ScanFrame& outer = frames.emplace_back();
    outer.node = &node;
    outer.depth = depth;
    // Appends a child to the frame's node; none once the text holds more
    // nodes than one parse reads.
    auto addChild = [this](ScanFrame& frame) -> Node* {
        if (m_nodesLeft <= 0) return nullptr;
        --m_nodesLeft;
        return &frame.node->AddChild();
    };
    // The frame's pending string becomes an element of its own; false when
    // the node bound is reached.
    auto addPendingString = [&](ScanFrame& frame) {
        Node* const added = addChild(frame);
        if (!added) return false;
        StoreTrimmedSlice(source, frame.pendingFirst, frame.pendingLast, added->NodeValue);
        added->NodeType = kJsonString;
        frame.pending = false;
        return true;
    };

    int32_t i = start + 1;
    while (i < n) {
        ScanFrame& f = frames.back();
        char16_t c = s[i];

        if (f.state == QuoteState::Inside) {
            // Only a backslash or the closing quote matter inside a string.
            while (c != u'\\' && c != f.quoteChar) {
                if (++i >= n) break;
                c = s[i];
            }
            if (i >= n) break;
        } else if (!IsSpecial(c)) {
            // Skip the run of plain units in one go.
            do {
                ++i;
            } while (i < n && !IsSpecial(s[i]));
            continue;
        }

        if (c == u'\\') {
            i += 2;
            continue;
        }
        if (c == u'{' || c == u'[') {
            if (f.state == QuoteState::Inside) {
                ++i;
                continue;
            }
            if (f.t < 0) {
                f.t = i;
                f.node->NodeType = c == u'{' ? kJsonObject : kJsonArray;
                f.node->NodeDepth = f.depth;
                ++i;
                continue;
            }
            const int32_t childDepth = f.depth + 1;
            if (childDepth > kJsonMaxDepth) return RefuseText();
            Node* const added = addChild(f);
            if (!added) return RefuseText();
            Node& child = *added;
            if (f.pending) {
                StoreTrimmedSlice(source, f.pendingFirst, f.pendingLast, child.NodeKey);
                f.pending = false;
            }
            f.nestedJustEnded = true;
            // The child's frame reads from i: its own bracket. Its fields are
            // written one by one, not copied from a temporary.
            ScanFrame& inner = frames.emplace_back();
            inner.node = &child;
            inner.depth = childDepth;
            continue;
        }
        if (f.t < 0) {
            if (c == u'}' || c == u']') {
                frames.pop_back();
                if (frames.empty()) return i;
            }
            ++i;
            continue;
        }
        if (IsQuote(c)) {
            // A quote after a closed string opens the next string; closing
            // again from the first quote would store ever longer slices.
            if (f.q < 0 || f.state == QuoteState::Closed) {
                // In an array the string before, still waiting for its
                // separator, is an element of its own (in an object it names
                // the next one).
                if (f.pending && f.state == QuoteState::Closed && f.node->NodeType == kJsonArray) {
                    if (!addPendingString(f)) return RefuseText();
                }
                f.q = i;
                f.quoteChar = c;
                f.state = QuoteState::Inside;
            } else if (c == f.quoteChar) {
                f.state = QuoteState::Closed;
                if (f.pending) {
                    Node* const added = addChild(f);
                    if (!added) return RefuseText();
                    Node& child = *added;
                    StoreTrimmedSlice(source, f.pendingFirst, f.pendingLast, child.NodeKey);
                    StoreTrimmedSlice(source, f.q, i, child.NodeValue);
                    child.NodeType = kJsonString;
                    f.pending = false;
                } else {
                    f.pendingFirst = f.q;
                    f.pendingLast = i;
                    f.pending = true;
                }
            }
            ++i;
            continue;
        }
        if (f.state == QuoteState::Inside) {
            ++i;
            continue;
        }
        if (c != u':' && c != u',' && c != u'}' && c != u']') {
            ++i;
            continue;
        }

        bool done = false;
        bool toValue = false;  // a name waits for its raw value: straight to that step
        if (c == u':') {
            if (f.pending) f.t = i;
        } else if (f.nestedJustEnded) {
            if (!f.pending) f.t = i;
        } else if (f.pending && f.q >= 0) {
            if (!addPendingString(f)) return RefuseText();
            f.t = i;
        } else if (f.pending) {
            toValue = true;
        } else if (f.q < 0) {
            if (f.t < i - 1) {
                const std::u16string_view raw =
                    TrimmedView(source.substr(static_cast<size_t>(f.t + 1), static_cast<size_t>(i - 1 - f.t)));
                if (!raw.empty()) {
                    Node* const added = addChild(f);
                    if (!added) return RefuseText();
                    added->NodeValue.str().assign(raw);
                }
            }
            f.rawJustAdded = true;
            f.t = i;
        } else {
            f.t = i;
        }

        if (!toValue) {
            if (f.q >= 0) {
                f.q = -1;
                f.state = QuoteState::Outside;
                if (c == u':' || c == u',') {
                    done = true;
                } else {
                    f.closedAtBracket = true;
                }
            }
            if (!done && f.nestedJustEnded) {
                f.nestedJustEnded = false;
                done = true;
            }
        }
        if (!done) {
            if (f.closedAtBracket) {
                f.closedAtBracket = false;
            } else if (f.rawJustAdded) {
                f.rawJustAdded = false;
            } else if (f.pending) {
                f.pending = false;
                if (f.t + 1 <= i - 1) {
                    Node* const added = addChild(f);
                    if (!added) return RefuseText();
                    Node& child = *added;
                    StoreTrimmedSlice(source, f.pendingFirst, f.pendingLast, child.NodeKey);
                    StoreTrimmedSlice(source, f.t + 1, i - 1, child.NodeValue);
                }
                f.t = i;
            } else {
                f.pendingFirst = f.t + 1;
                f.pendingLast = i - 1;
                f.pending = true;
                f.t = i;
            }
        }

        if (c == u'}' || c == u']') {
            frames.pop_back();
            if (frames.empty()) return i;
        }
        ++i;
    }
    return std::max(start, n - 1);
}

int32_t rg_QuorvaneJSONLei::RefuseText() {
    m_refused = true;
    return std::max(JsonSource.GetLength() - 1, 0);
}

int32_t rg_QuorvaneJSONLei::JsonParse(CWString& text, bool skipParents) {
    if (text.IsEmpty()) text = CWString(u"{}");
    m_nodesLeft = kJsonMaxNodes;
    m_refused = false;
    // The caller's text is lent to the scan and handed back at the end, so a
    // reply of many megabytes is never copied whole.
    JsonSource.str().swap(text.str());
    JsonSourceLength = JsonSource.GetLength();
    RootNode.Reset();
    RootNode.NodeKey = CWString(u"JSON");

    // Where the next "{" and "[" stand; searched again only once passed, so
    // many small containers in a row stay linear.
    const std::u16string_view source = JsonSource.view();
    size_t braceAt = 0;
    size_t bracketAt = 0;
    bool braceKnown = false;
    bool bracketKnown = false;
    int32_t position = -1;
    for (;;) {
        const size_t from = static_cast<size_t>(position + 1);
        if (!braceKnown || (braceAt != std::u16string_view::npos && braceAt < from)) {
            braceAt = source.find(u'{', from);
            braceKnown = true;
        }
        if (braceAt == std::u16string_view::npos) {
            if (!bracketKnown || (bracketAt != std::u16string_view::npos && bracketAt < from)) {
                bracketAt = source.find(u'[', from);
                bracketKnown = true;
            }
            if (bracketAt == std::u16string_view::npos) break;
        }
        position = JsonScanContainer(position, RootNode, 0);
        if (m_refused) break;
    }

    text.str().swap(JsonSource.str());
    JsonSource.Clear();
    JsonSourceLength = 0;
    if (m_refused) {
        // Read as a text without a container: nothing of it is kept.
        RootNode.Reset();
        RootNode.NodeKey = CWString(u"JSON");
    }
    // Every node read was appended through AddChild, which links it to its
    // parent: the tree needs no second walk for its parents.
    (void)skipParents;
    return RootNode.NodeType;
}

// ---- tree operations and writer ------------------------------------------------

void JsonFixParents(Node& node) {
    std::vector<Node*> stack{&node};
    while (!stack.empty()) {
        Node* parent = stack.back();
        stack.pop_back();
        for (int i = 0; i < parent->ChildCount(); ++i) {
            Node& child = parent->ChildAt(i);
            child.ParentNode = parent;
            if (child.ChildCount() > 0) stack.push_back(&child);
        }
    }
}

int64_t JsonTextLength(const Node& node, int64_t start) {
    int64_t total = start;
    std::vector<const Node*> stack{&node};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        total += n->NodeKey.GetLength() + n->NodeValue.GetLength();
        for (int i = 0; i < n->ChildCount(); ++i)
            stack.push_back(&n->ChildAt(i));
    }
    return total;
}

namespace {

// Copies n units. Keys and values are mostly a few units long: those are
// moved in one or two overlapping words instead of through a library call.
inline void CopyUnits(char16_t* to, const char16_t* from, size_t n) {
    if (n >= 4 && n <= 8) {
        uint64_t head;
        uint64_t tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 4, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 4, &tail, 8);
    } else if (n >= 2 && n < 4) {
        uint32_t head;
        uint32_t tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 2, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 2, &tail, 4);
    } else if (n == 1) {
        *to = *from;
    } else if (n > 8) {
        std::memcpy(to, from, n * sizeof(char16_t));
    }
}

// Writes through a plain pointer into a buffer of its own, grown with
// realloc (a large block is moved by remapping its pages, not by copying and
// not filled first); Finish appends what was written to the text at once.
class UnitWriter {
public:
    UnitWriter() = default;
    UnitWriter(const UnitWriter&) = delete;
    UnitWriter& operator=(const UnitWriter&) = delete;
    ~UnitWriter() { std::free(m_start); }

    size_t Length() const { return static_cast<size_t>(m_at - m_start); }
    void Finish(std::u16string& text) { text.append(m_start, Length()); }

    // Makes room for units more; the Put calls after it must not exceed them.
    void Room(size_t units) {
        if (static_cast<size_t>(m_end - m_at) < units) Grow(units);
    }
    void Put(char16_t c) { *m_at++ = c; }
    // A stored text. A short one lives in the string object's own buffer:
    // that buffer is copied whole in one move (the Room asked for must leave
    // kSlack units to spare), with no branch on its length.
    void Put(const CWString& s) {
        const std::u16string& t = s.str();
        const size_t n = t.size();
        const auto at = reinterpret_cast<uintptr_t>(t.data());
        const auto object = reinterpret_cast<uintptr_t>(&t);
        if (n <= kSlack && at >= object && at + kSlack * sizeof(char16_t) <= object + sizeof(t)) {
            std::memcpy(m_at, t.data(), kSlack * sizeof(char16_t));
        } else {
            CopyUnits(m_at, t.data(), n);
        }
        m_at += n;
    }
    static constexpr size_t kSlack = 8;

private:
    void Grow(size_t units) {
        const size_t used = static_cast<size_t>(m_at - m_start);
        const size_t size = std::max({2 * static_cast<size_t>(m_end - m_start), used + units, size_t{4096}});
        auto* grown = static_cast<char16_t*>(std::realloc(m_start, size * sizeof(char16_t)));
        if (!grown) throw std::bad_alloc();
        m_start = grown;
        m_at = grown + used;
        m_end = grown + size;
    }

    char16_t* m_start = nullptr;
    char16_t* m_at = nullptr;
    char16_t* m_end = nullptr;
};

// Appends through the text's own calls, for a text reserved to its final
// length: long values are then copied once and nothing is filled first.
class AppendWriter {
public:
    explicit AppendWriter(std::u16string& text) : m_text(text) {}
    void Room(size_t) {}
    void Put(char16_t c) { m_text.push_back(c); }
    void Put(const CWString& s) { m_text.append(s.str()); }
    static constexpr size_t kSlack = 0;

private:
    std::u16string& m_text;
};

template <class Writer>
void WriteMembers(const Node& node, Writer& writer) {
    using Slot = std::unique_ptr<rg_QuorvaneJSONKanTao>;
    struct Frame {
        const Slot* at;
        const Slot* end;
        bool object;
    };
    std::vector<Frame> stack;
    stack.reserve(16);
    auto open = [&stack](const Node& container) {
        const Slot* first = container.ChildHolders.Data();
        stack.push_back({first, first + container.ChildCount(), container.NodeType == kJsonObject});
    };
    open(node);
    bool first = true;  // no separator before the first child of a container
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.at == f.end) {
            const bool object = f.object;
            stack.pop_back();
            if (!stack.empty()) {
                writer.Room(1);
                writer.Put(object ? u'}' : u']');
            }
            first = false;
            continue;
        }
        const bool object = f.object;
        const Node& child = (*f.at++)->Node;
        const bool container = child.IsContainer();
        const size_t keyLength = object ? child.NodeKey.str().size() : 0;
        const size_t valueLength = container ? 0 : child.NodeValue.str().size();
        writer.Room(keyLength + valueLength + 4 + Writer::kSlack);
        if (!first) {
            writer.Put(u',');
            writer.Put(u' ');
        }
        if (object) {
            writer.Put(child.NodeKey);
            writer.Put(u':');
        }
        if (container) {
            writer.Put(child.NodeType == kJsonObject ? u'{' : u'[');
            open(child);
            first = true;
        } else {
            writer.Put(child.NodeValue);
            first = false;
        }
    }
}

}  // namespace

void JsonWriteNode(const Node& node, CWString& out) {
    UnitWriter writer;
    WriteMembers(node, writer);
    writer.Finish(out.str());
}

namespace {

// The exact number of units JsonWriteNode appends for node, or 0 when the
// tree has more than `limit` nodes: for a document of many small nodes the
// walk costs more than the copies of a growing text, while a few long
// values are best written into a text of the right size.
size_t WrittenLength(const Node& node, size_t limit) {
    size_t total = 0;
    size_t visited = 0;
    std::vector<const Node*> stack{&node};
    while (!stack.empty()) {
        const Node* parent = stack.back();
        stack.pop_back();
        const int count = parent->ChildCount();
        if (count == 0) continue;
        visited += static_cast<size_t>(count);
        if (visited > limit) return 0;
        const bool object = parent->NodeType == kJsonObject;
        total += 2 * static_cast<size_t>(count - 1);
        for (int i = 0; i < count; ++i) {
            const Node& child = parent->ChildAt(i);
            if (object) total += child.NodeKey.view().size() + 1;
            if (child.IsContainer()) {
                total += 2;
                stack.push_back(&child);
            } else {
                total += child.NodeValue.view().size();
            }
        }
    }
    return total;
}

constexpr size_t kSizedWriteNodes = 16384;

}  // namespace

CWString JsonNodeToText(const Node& node) {
    if (!node.IsContainer()) return JsonUnquote(node.NodeValue);
    const bool object = node.NodeType == kJsonObject;
    CWString out;
    std::u16string& text = out.str();
    const size_t length = WrittenLength(node, kSizedWriteNodes);
    if (length > 0 || node.ChildCount() == 0) {
        text.reserve(length + 2);
        text.push_back(object ? u'{' : u'[');
        AppendWriter writer(text);
        WriteMembers(node, writer);
    } else {
        UnitWriter writer;
        WriteMembers(node, writer);
        text.reserve(writer.Length() + 2);
        text.push_back(object ? u'{' : u'[');
        writer.Finish(text);
    }
    text.push_back(object ? u'}' : u']');
    return out;
}

CWString JsonUnquote(const CWString& text) {
    const std::u16string_view v = text.view();
    if (v.empty() || !IsQuote(v[0])) return text;
    return CWString(UnquotedView(v));
}

bool JsonKeyEquals(const CWString& key, std::u16string_view name) {
    const std::u16string_view k = key.view();
    if (k.empty() || !IsQuote(k[0])) return k == name;
    return UnquotedView(k) == name;
}

void JsonSetNodeValue(Node& node, CWString& text, bool raw) {
    text.Trim();
    node.ChildHolders.Clear();
    if (text.IsEmpty()) {
        node.NodeValue = CWString(u"\"\"");
        node.NodeType = kJsonString;
        return;
    }
    const char16_t first = text[0];
    if (IsQuote(first)) {
        node.NodeValue = text;
        node.NodeType = kJsonString;
        return;
    }
    if (first == u'{' || first == u'[') {
        rg_QuorvaneJSONLei parsed;
        CWString source = text;
        node.NodeType = parsed.JsonParse(source, true);
        node.NodeValue.Clear();
        node.ChildHolders = std::move(parsed.RootNode.ChildHolders);
        JsonFixParents(node);
        return;
    }
    if (raw) {
        node.NodeValue = text;
        node.NodeType = kJsonRaw;
    } else {
        node.NodeValue = CWString(u"\"") + text + u"\"";
        node.NodeType = kJsonString;
    }
}

CWString JsonQuoteText(const CWString& text) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    const std::u16string_view v = text.view();
    std::u16string out;
    out.reserve(v.size() + 2);
    out.push_back(u'"');
    auto escapeUnit = [&out](char16_t c) {
        out.append(u"\\u");
        for (int shift = 12; shift >= 0; shift -= 4)
            out.push_back(kHex[(c >> shift) & 0xF]);
    };
    for (size_t i = 0; i < v.size(); ++i) {
        const char16_t c = v[i];
        switch (c) {
            case u'"':
                out.append(u"\\\"");
                continue;
            case u'\\':
                out.append(u"\\\\");
                continue;
            case u'\b':
                out.append(u"\\b");
                continue;
            case u'\f':
                out.append(u"\\f");
                continue;
            case u'\n':
                out.append(u"\\n");
                continue;
            case u'\r':
                out.append(u"\\r");
                continue;
            case u'\t':
                out.append(u"\\t");
                continue;
            default:
                break;
        }
        if (c < 0x20) {
            escapeUnit(c);
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < v.size() && v[i + 1] >= 0xDC00 && v[i + 1] <= 0xDFFF) {
            out.push_back(c);
            out.push_back(v[++i]);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            escapeUnit(c);  // an unpaired surrogate would not survive UTF-8
        } else {
            out.push_back(c);
        }
    }
    out.push_back(u'"');
    return CWString(std::move(out));
}

void JsonSetNodeString(Node& node, const CWString& text) {
    node.ChildHolders.Clear();
    node.NodeValue = JsonQuoteText(text);
    node.NodeType = kJsonString;
}

Node& JsonNullNode() {
    std::lock_guard<rg_HuChiSuoLei> lock(SharedEmptyJsonNodeLock);
    if (!SharedEmptyJsonNode.IsNullMarked()) {
        SharedEmptyJsonNode.Reset();
        SharedEmptyJsonNode.SetNullMarked(true);
    }
    return SharedEmptyJsonNode;
}

}  // namespace rg_QuorvaneJSON_package
