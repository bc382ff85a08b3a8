#include "client/html_parser.h"

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <unordered_set>

#include "framework/core/numbers.h"
#include "framework/core/services.h"
#include "framework/core/split.h"
#include "textdata/keyed_hash.h"
#include "textdata/text_commands.h"

namespace rg_Quorvane_MingLingJi {

namespace {

thread_local uint64_t sortComparisons = 0;
thread_local uint64_t scannedUnits = 0;

// Only the UI thread has window messages; a scan on any other thread must not
// drive the UI thread's pump.
void DispatchPendingMessages() {
    if (services::IsUiThread()) ProcessPendingMessages();
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

bool ContinuesName(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z'); }

CWString Lowered(CWString text) {
    text.MakeLowerAscii();
    return text;
}

// Plain search of the lowered page from min(after + 1, length).
int32_t FindAfter(const CWString& haystack, const CWString& pattern, int32_t after, int32_t length) {
    if (pattern.IsEmpty()) return -1;
    return haystack.Find(pattern.view(), std::min(after + 1, length));
}

// The same search, for a match that starts before `limit`: the text after
// the limit (less what a match starting before it needs) is never scanned.
int32_t FindAfterBefore(const CWString& haystack, const CWString& pattern, int32_t after, int32_t limit) {
    if (pattern.IsEmpty()) return -1;
    const int32_t from = after + 1;
    if (from >= limit) return -1;
    const size_t span = std::min<size_t>(haystack.view().size(), size_t(limit) + pattern.view().size() - 1);
    const size_t at = haystack.view().substr(0, span).find(pattern.view(), size_t(from));
    return at == std::u16string_view::npos ? -1 : int32_t(at);
}

bool IsNameStart(const CWString& text, const CWString& pattern, int32_t at) {
    const int32_t next = at + pattern.GetLength();
    return pattern.GetLength() == 1 || next >= text.GetLength() || !ContinuesName(text[next]);
}

// Every position of pattern in text, overlapping ones included, in time
// linear in both (a pattern made from the page can be long).
std::vector<int32_t> FindAll(std::u16string_view text, std::u16string_view pattern) {
    std::vector<int32_t> found;
    if (pattern.empty() || pattern.size() > text.size()) return found;
    scannedUnits += text.size() + pattern.size();
    std::vector<size_t> border(pattern.size(), 0);
    for (size_t i = 1, k = 0; i < pattern.size(); ++i) {
        while (k > 0 && pattern[i] != pattern[k])
            k = border[k - 1];
        if (pattern[i] == pattern[k]) ++k;
        border[i] = k;
    }
    for (size_t i = 0, k = 0; i < text.size(); ++i) {
        while (k > 0 && text[i] != pattern[k])
            k = border[k - 1];
        if (text[i] == pattern[k]) ++k;
        if (k == pattern.size()) {
            found.push_back(int32_t(i + 1 - k));
            k = border[k - 1];
        }
    }
    return found;
}

// A hash of each run of units under a base drawn once per process, modulo
// the prime 2^61 - 1: from the hashes of a text's prefixes, that of any run
// of it in a few steps.
class PrefixHashes {
public:
    static constexpr uint64_t kPrime = (uint64_t{1} << 61) - 1;

    explicit PrefixHashes(size_t units) {
        m_prefix.reserve(units + 1);
        m_prefix.push_back(0);
    }
    void Add(char16_t c) { m_prefix.push_back(Sum(Product(m_prefix.back(), Base()), uint64_t(c) + 1)); }
    // The hash of the units [from, to) of what was added.
    uint64_t Of(size_t from, size_t to) const {
        if (from == to) return 0;
        return Sum(m_prefix[to], kPrime - Product(m_prefix[from], Power(to - from)));
    }

private:
    static uint64_t Sum(uint64_t a, uint64_t b) {
        const uint64_t s = a + b;
        return s >= kPrime ? s - kPrime : s;
    }
    static uint64_t Product(uint64_t a, uint64_t b) {
        const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
        uint64_t r = uint64_t(p & kPrime) + uint64_t(p >> 61);
        r = (r & kPrime) + (r >> 61);
        return r >= kPrime ? r - kPrime : r;
    }
    static uint64_t Power(size_t exponent) {
        uint64_t result = 1;
        for (uint64_t base = Base(); exponent > 0; exponent >>= 1, base = Product(base, base)) {
            if (exponent & 1) result = Product(result, base);
        }
        return result;
    }
    // Drawn once, so a page cannot be made of names that share hashes.
    static uint64_t Base() {
        static const uint64_t base = [] {
            std::random_device device;
            const uint64_t drawn = (uint64_t(device()) << 32) ^ device();
            return (uint64_t{1} << 20) + drawn % (kPrime - (uint64_t{1} << 21));
        }();
        return base;
    }

    std::vector<uint64_t> m_prefix;
};

// For a search of any tag: the names closing tags on the page can close.
// "</" + name + ">" holds no ">" before its end and the name no "/", so each
// "</" closes at most the name up to the next ">", and only when no "/"
// stands between. A taken element whose name is not among them has no
// closing tag: no search for its ends is needed, and its name need not even
// be cut. Whether a name is among them is first asked of the hashes of the
// page without its "/", where every tag name and every closing name is one
// run: many start tags that end at one ">" have as many names, each the end
// of the next, and cutting each would cost the square of their run.
class ClosingNames {
public:
    explicit ClosingNames(std::u16string_view lowered) : m_slashes(lowered.size() + 1, 0), m_hashes(lowered.size()) {
        for (size_t i = 0; i < lowered.size(); ++i) {
            m_slashes[i + 1] = m_slashes[i] + (lowered[i] == u'/' ? 1 : 0);
            if (lowered[i] != u'/') m_hashes.Add(lowered[i]);
        }
        size_t gt = 0;
        bool gtKnown = false;
        for (size_t p = lowered.find(u"</"); p != std::u16string_view::npos; p = lowered.find(u"</", p + 1)) {
            if (!gtKnown || (gt != std::u16string_view::npos && gt < p + 2)) {
                gt = lowered.find(u'>', p + 2);
                gtKnown = true;
            }
            if (gt == std::u16string_view::npos) break;
            if (Slashes(p + 2, gt) > 0) continue;
            m_names.insert(lowered.substr(p + 2, gt - p - 2));
            m_nameKeys.insert(Key(p + 2, gt));
            m_longest = std::max(m_longest, gt - p - 2);
        }
    }
    // The '/' in [from, to).
    size_t Slashes(size_t from, size_t to) const { return m_slashes[to] - m_slashes[from]; }
    bool MayClose(size_t length) const { return !m_names.empty() && length <= m_longest; }
    // False when the units [from, to) of the page, less their "/", are surely
    // no closing name; true when they may be one.
    bool MayBeName(size_t from, size_t to) const { return m_nameKeys.count(Key(from, to)) > 0; }
    bool Closes(std::u16string_view name) const { return m_names.count(name) > 0; }

private:
    // Counts the units of each comparison: under a hash that a page cannot
    // aim at, a name is compared with about one other, not with all of them.
    struct NameEqual {
        bool operator()(std::u16string_view a, std::u16string_view b) const {
            scannedUnits += std::min(a.size(), b.size());
            return a == b;
        }
    };

    // The hash and length of the units [from, to) of the page less its "/".
    uint64_t Key(size_t from, size_t to) const {
        const size_t first = from - m_slashes[from];
        const size_t last = to - m_slashes[to];
        return m_hashes.Of(first, last) ^ (uint64_t(last - first) * 0x9E3779B97F4A7C15u);
    }

    std::vector<size_t> m_slashes;  // '/' before each position
    PrefixHashes m_hashes;          // of the page without its '/'
    std::unordered_set<std::u16string_view, KeyedTextHash, NameEqual> m_names;
    std::unordered_set<uint64_t> m_nameKeys;
    size_t m_longest = 0;
};

// Where each element of one name ends, for every start on the page at once.
// An element starting at v ends at the first closing tag C after v for which
// the opening tags between v and C are as many as the closing tags between
// them. With level(j) = (opening tags before close j) - j, that is the first
// close j at or after the first close past v with level(j) <= (opening tags up
// to v) - (its index); as level falls by at most one from a close to the
// next, that close is the first one whose level equals the bound.
class ElementEnds {
public:
    ElementEnds(const CWString& text, const CWString& open, const CWString& close) {
        const std::u16string_view t = text.view();
        if (!open.IsEmpty()) {
            for (const int32_t at : FindAll(t, open.view())) {
                if (IsNameStart(text, open, at)) m_opens.push_back(at);
            }
        }
        if (!close.IsEmpty()) m_closes = FindAll(t, close.view());
        // The closes grouped by level (a counting sort), each group in order.
        const int64_t lowest = -int64_t(m_closes.size());
        m_levelStart.assign(m_opens.size() + m_closes.size() + 2, 0);
        m_level.resize(m_closes.size());
        size_t opensBefore = 0;
        for (size_t j = 0; j < m_closes.size(); ++j) {
            while (opensBefore < m_opens.size() && m_opens[opensBefore] < m_closes[j])
                ++opensBefore;
            m_level[j] = int64_t(opensBefore) - int64_t(j);
            ++m_levelStart[size_t(m_level[j] - lowest) + 1];
        }
        for (size_t i = 1; i < m_levelStart.size(); ++i)
            m_levelStart[i] += m_levelStart[i - 1];
        m_byLevel.resize(m_closes.size());
        std::vector<size_t> fill(m_levelStart.begin(), m_levelStart.end() - 1);
        for (size_t j = 0; j < m_closes.size(); ++j)
            m_byLevel[fill[size_t(m_level[j] - lowest)]++] = int32_t(j);
        m_lowest = lowest;
    }

    // The position of the closing tag that ends the element starting at v, or -1.
    int32_t CloseOf(int32_t v) const {
        const size_t c0 = size_t(std::upper_bound(m_closes.begin(), m_closes.end(), v) - m_closes.begin());
        if (c0 >= m_closes.size()) return -1;
        const int64_t opensUpToV = std::upper_bound(m_opens.begin(), m_opens.end(), v) - m_opens.begin();
        const int64_t bound = opensUpToV - int64_t(c0);
        if (m_level[c0] <= bound) return m_closes[c0];
        if (bound < m_lowest || size_t(bound - m_lowest) + 1 >= m_levelStart.size()) return -1;
        const auto first = m_byLevel.begin() + std::ptrdiff_t(m_levelStart[size_t(bound - m_lowest)]);
        const auto last = m_byLevel.begin() + std::ptrdiff_t(m_levelStart[size_t(bound - m_lowest) + 1]);
        const auto j = std::lower_bound(first, last, int32_t(c0));
        return j == last ? -1 : m_closes[size_t(*j)];
    }

private:
    std::vector<int32_t> m_opens;
    std::vector<int32_t> m_closes;
    std::vector<int64_t> m_level;
    int64_t m_lowest = 0;
    std::vector<size_t> m_levelStart;  // group of level L: [start[L - lowest], start[L - lowest + 1])
    std::vector<int32_t> m_byLevel;
};

// A unit of a start tag as ParseTagAttributes reads it (line breaks as
// blanks), lowered.
char16_t TagUnitLowered(char16_t c) { return (c == u'\r' || c == u'\n') ? u' ' : AsciiLower(c); }

bool IsTrimmed(char16_t c) { return c <= u' '; }

std::u16string_view TrimmedView(std::u16string_view text) {
    while (!text.empty() && IsTrimmed(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsTrimmed(text.back()))
        text.remove_suffix(1);
    return text;
}

bool EqualsLowered(const CWString& lowered, std::u16string_view raw) {
    const std::u16string_view l = lowered.view();
    if (l.size() != raw.size()) return false;
    for (size_t i = 0; i < l.size(); ++i) {
        if (TagUnitLowered(raw[i]) != l[i]) return false;
    }
    return true;
}

// Whether an attribute of a start tag meets a condition, as the pairs that
// ParseSelectorConditions makes of it would: read in place, as a page can
// hold a great many attributes, and making texts of each would cost more
// than the scan that finds them.
bool AttributeQualifies(std::u16string_view name, std::u16string_view value,
                        const std::vector<rg_QuorvaneJianZhiLei>& conditions) {
    name = TrimmedView(name);
    // The value's words: split at blanks and tabs, trimmed, empty ones dropped.
    const auto forEachWord = [value](auto&& wanted) {
        size_t from = 0;
        for (size_t i = 0; i <= value.size(); ++i) {
            if (i < value.size() && TagUnitLowered(value[i]) != u' ' && value[i] != u'\t') continue;
            const std::u16string_view word = TrimmedView(value.substr(from, i - from));
            from = i + 1;
            if (!word.empty() && wanted(word)) return true;
        }
        return false;
    };
    const bool hasWords = forEachWord([](std::u16string_view) { return true; });
    if (!hasWords && name.empty() && value.empty()) return false;
    for (const auto& c : conditions) {
        if (!c.Key.IsEmpty() && !EqualsLowered(c.Key, name)) continue;
        if (c.Value.IsEmpty()) return true;
        if (hasWords ? forEachWord([&c](std::u16string_view word) { return EqualsLowered(c.Value, word); })
                     : EqualsLowered(c.Value, value)) {
            return true;
        }
    }
    return false;
}

// The state of ParseTagAttributes' scan between two characters; positions
// are page positions. Two scans in the same state at the same place go on
// alike to the end of the tag.
struct AttributeScan {
    int32_t start = -1;
    int32_t nameFirst = -1;  // -1: no pending name
    int32_t nameLast = -1;
    char16_t quote = 0;
    bool operator==(const AttributeScan&) const = default;
};

// Which of the start tags beginning at `starts` (ascending, all before gt)
// and ending at the ">" at gt have an attribute that meets a condition, as
// ParseTagAttributes would find them tag by tag. Tags that end at the same
// ">" are suffixes of one another: their scans run side by side over the
// text once, and scans that reach the same state merge, so a run of many
// unterminated start tags costs one pass, not one pass per tag.
std::vector<char> QualifyingStartTags(const CWString& page, const std::vector<int32_t>& starts, int32_t gt,
                                      const std::vector<rg_QuorvaneJianZhiLei>& conditions) {
    const std::u16string_view t = page.view();
    const auto at = [&t](int32_t i) {
        const char16_t c = t[size_t(i)];
        return (c == u'\r' || c == u'\n') ? u' ' : c;
    };

    // Each scan carries a node; merged scans share a new node whose flag
    // holds for every tag below it.
    std::vector<int32_t> parent;
    std::vector<char> flagged;
    std::vector<int32_t> leafOf;
    const auto newNode = [&] {
        parent.push_back(-1);
        flagged.push_back(0);
        return int32_t(parent.size() - 1);
    };
    struct Scan {
        AttributeScan state;
        int32_t node;
    };
    std::vector<Scan> scans;
    const auto finish = [&](Scan& s, int32_t valueFirst, int32_t valueCount) {
        AttributeScan& st = s.state;
        if (!flagged[size_t(s.node)]) {
            const std::u16string_view name = t.substr(size_t(st.nameFirst), size_t(st.nameLast - st.nameFirst + 1));
            const std::u16string_view value = t.substr(size_t(valueFirst), size_t(std::max(valueCount, 0)));
            if (AttributeQualifies(name, value, conditions)) flagged[size_t(s.node)] = 1;
        }
        st.nameFirst = st.nameLast = -1;
        st.quote = 0;
    };

    size_t next = 0;
    for (int32_t i = starts.empty() ? gt + 1 : starts[0]; i <= gt; ++i) {
        if (next < starts.size() && starts[next] == i) {
            leafOf.push_back(newNode());
            scans.push_back(Scan{AttributeScan{}, leafOf.back()});
            ++next;
        }
        const char16_t c = at(i);
        for (Scan& s : scans) {
            AttributeScan& st = s.state;
            if (st.nameFirst < 0) {
                if (st.start == -1) {
                    if (IsBlank(c) || c == u'>') st.start = i;
                } else if (c == u'<' || c == u'>') {
                    st.start = -1;
                } else if (c == u'=') {
                    int32_t last = i - 1;
                    while (last > st.start && at(last) <= u' ')
                        --last;
                    int32_t first = last;
                    while (first > st.start + 1 && !IsBlank(at(first - 1)))
                        --first;
                    if (last > st.start) {
                        st.nameFirst = first;
                        st.nameLast = last;
                    }
                    st.start = -1;
                }
            } else if (st.quote == 0 && st.start == -1) {
                if (c == u'"' || c == u'\'') {
                    st.quote = c;
                    st.start = i;
                } else if (!IsBlank(c) && c != u'>') {
                    st.start = i - 1;
                }
            } else if (st.quote != 0) {
                if (c == st.quote) {
                    finish(s, st.start + 1, i - st.start - 1);
                    st.start = -1;
                }
            } else if (IsBlank(c) || c == u'>' || c == u'<') {
                // i is past the tag's own "<" here, so i - 1 lies in the tag.
                const int32_t last = (c == u'>' && at(i - 1) == u'/') ? i - 2 : i - 1;
                finish(s, st.start + 1, last - st.start);
                st.start = i;
            }
        }
        for (size_t a = 0; a < scans.size(); ++a) {
            for (size_t b = scans.size() - 1; b > a; --b) {
                if (!(scans[a].state == scans[b].state)) continue;
                const int32_t merged = newNode();
                parent[size_t(scans[a].node)] = merged;
                parent[size_t(scans[b].node)] = merged;
                scans[a].node = merged;
                scans.erase(scans.begin() + std::ptrdiff_t(b));
            }
        }
    }
    for (Scan& s : scans) {
        if (s.state.nameFirst >= 0 && s.state.start != -1) finish(s, s.state.start + 1, gt - s.state.start);
    }
    // A node is created after the nodes it merges: one pass from the last
    // node hands each flag down.
    for (size_t n = parent.size(); n-- > 0;) {
        if (parent[n] >= 0 && flagged[size_t(parent[n])]) flagged[n] = 1;
    }
    std::vector<char> result(leafOf.size());
    for (size_t k = 0; k < leafOf.size(); ++k)
        result[k] = flagged[size_t(leafOf[k])];
    return result;
}

// Whether an element's start tag (the text between its "<" and the first
// ">" after it) holds an entry of a "|"-separated filter, ignoring ASCII
// case. Elements whose start tags end at the same ">" share one search per
// entry: an entry lies in a start tag exactly when its last occurrence
// before that ">" begins inside the tag.
class StartTagFilter {
public:
    StartTagFilter(const CWString& page, const CWString& filter) : m_page(page) {
        m_page.MakeLowerAscii();
        for (CWString& entry : SplitTextByChars(filter, u"|", true, true)) {
            if (entry.IsEmpty()) continue;
            entry.MakeLowerAscii();
            m_entries.push_back(std::move(entry));
        }
        const std::u16string_view t = m_page.view();
        for (size_t at = t.find(u'>'); at != std::u16string_view::npos; at = t.find(u'>', at + 1))
            m_tagEnds.push_back(int32_t(at));
    }

    bool Holds(int32_t start) {
        const auto gt = std::upper_bound(m_tagEnds.begin(), m_tagEnds.end(), start);
        if (gt == m_tagEnds.end()) return false;
        auto group = m_lastEntries.find(*gt);
        if (group == m_lastEntries.end()) {
            // Every start tag that ends here begins after the ">" before it.
            const int32_t from = gt == m_tagEnds.begin() ? 0 : *std::prev(gt) + 1;
            group = m_lastEntries.emplace(*gt, LastEntries(from, *gt)).first;
        }
        for (const int32_t at : group->second) {
            if (at > start) return true;
        }
        return false;
    }

private:
    // Where each entry last begins in [from, to), or -1. Every look into
    // start tags passes here and is counted, shared or not.
    std::vector<int32_t> LastEntries(int32_t from, int32_t to) const {
        const std::u16string_view span = m_page.view().substr(size_t(from), size_t(to - from));
        std::vector<int32_t> last;
        for (const CWString& entry : m_entries) {
            const size_t at = span.rfind(entry.view());
            scannedUnits += at == std::u16string_view::npos ? span.size() : span.size() - at;
            last.push_back(at == std::u16string_view::npos ? -1 : from + int32_t(at));
        }
        return last;
    }

    CWString m_page;
    std::vector<CWString> m_entries;
    std::vector<int32_t> m_tagEnds;
    std::map<int32_t, std::vector<int32_t>> m_lastEntries;
};

}  // namespace

void rg_QuorvaneWangYeJieXiLei::FindBytesFrom(const CWString& pattern, int32_t& position) {
    for (;;) {
        DispatchPendingMessages();
        if (pattern.IsEmpty()) {
            position = -1;
            return;
        }
        const int32_t found = FindAfter(SearchText, pattern, position, PageLength);
        if (found < 0) {
            position = -1;
            return;
        }
        position = found;
        const int32_t next = found + pattern.GetLength();
        if (pattern.GetLength() == 1 || next >= PageLength || !ContinuesName(SearchText[next])) return;
    }
}

bool rg_QuorvaneWangYeJieXiLei::FindMatchingClose(const CWString& pattern, int32_t start, int32_t limit,
                                                  int32_t& position) {
    // Both searches stop at the limit: nothing past it is counted.
    int32_t lastOpen = 0;
    for (int32_t p = start;;) {
        DispatchPendingMessages();
        p = FindAfterBefore(SearchText, pattern, p, limit);
        if (p < 0) break;
        if (!IsNameStart(SearchText, pattern, p)) continue;
        ++OpenedCount;
        lastOpen = p;
    }
    int32_t lastClose = 0;
    for (int32_t p = start;;) {
        DispatchPendingMessages();
        p = FindAfterBefore(SearchText, ClosePattern, p, limit);
        if (p < 0) break;
        ++ClosedCount;
        lastClose = p;
    }
    position = lastOpen > lastClose ? lastOpen : lastClose;
    return OpenedCount == ClosedCount;
}

CWString rg_QuorvaneWangYeJieXiLei::FindElement(const CWString& page, const CWString& selector, int32_t index,
                                                bool append) {
    // A finding search leaves PageText as it was: it is set aside whole
    // rather than copied, as the page may be megabytes (unless it is the
    // page searched).
    CWString savedPage;
    if (index >= 0) {
        if (&page == &PageText) {
            savedPage = PageText;
        } else {
            savedPage.str().swap(PageText.str());
        }
    }
    if (index == -1 && !append) ElementList.clear();

    PageText = page;
    SearchText = Lowered(page);
    PageLength = page.GetLength();

    std::vector<rg_QuorvaneJianZhiLei> conditions;
    CWString tagName;
    if (selector.Find(u"<") < 0) {
        const rg_WenBenShuZuLei parts = SplitText(Lowered(selector), u",", true, false);
        if (!parts.empty()) tagName = parts[0];
        for (int i = 1; i < parts.GetCount(); ++i) {
            const rg_WenBenShuZuLei pieces = SplitText(parts[i], u"=", true, false);
            const CWString value = pieces.GetCount() > 1 ? pieces[1] : CWString();
            ParseSelectorConditions(pieces[0], value, conditions);
        }
    } else {
        rg_QuorvaneWeiZhiLei span;
        ParseTagAttributes(selector, conditions, CWString(), span);
        tagName = selector;
        NormalizeTagText(tagName);
        tagName.MakeLowerAscii();
    }

    if (!tagName.IsEmpty()) ClosePattern = u"</" + tagName + u">";
    OpenPattern = u"<" + tagName;
    TagEndPattern = u">";

    // The ends of the elements of each name, worked out once per call.
    std::map<std::u16string, ElementEnds> ends;
    // Every start tag found before the ">" at gt ends there: the ">" is
    // searched once for all of them, and their conditions are tested together.
    int32_t gt = -1;
    std::vector<int32_t> groupStarts;
    std::vector<char> groupQualifies;
    size_t groupNext = 0;
    std::optional<ClosingNames> closingNames;
    int32_t blankAt = -1;  // the first blank at or after the last taken start
    int32_t position = -1;
    int32_t matches = 0;
    for (;;) {
        int32_t v = position;
        FindBytesFrom(OpenPattern, v);
        if (v < 0) break;
        if (gt <= v) {
            gt = FindAfter(SearchText, TagEndPattern, v, PageLength);
            if (gt < 0) break;
            groupStarts.clear();
            groupQualifies.clear();
            groupNext = 0;
        }
        position = v;
        if (tagName.IsEmpty() && PageText[v + 1] == u'/') continue;
        if (!conditions.empty()) {
            if (groupStarts.empty()) {
                for (int32_t p = v; p >= 0; p = FindAfterBefore(SearchText, OpenPattern, p, gt)) {
                    if (IsNameStart(SearchText, OpenPattern, p)) groupStarts.push_back(p);
                }
                groupQualifies = QualifyingStartTags(PageText, groupStarts, gt, conditions);
            }
            while (groupNext < groupStarts.size() && groupStarts[groupNext] < v)
                ++groupNext;
            if (groupNext >= groupStarts.size() || !groupQualifies[groupNext]) continue;
        }
        if (index >= 0 && ++matches != index + 1) continue;

        bool mayClose = true;
        if (tagName.IsEmpty()) {
            // The name runs to the tag's first blank, without its "/";
            // searches run over the lowered page, so it is lowered too.
            if (!closingNames) closingNames.emplace(SearchText.view());
            if (blankAt < v) {
                const size_t at = SearchText.view().find_first_of(u" \r\n", size_t(v));
                blankAt = at == std::u16string_view::npos ? PageLength : int32_t(at);
            }
            const int32_t nameEnd = std::min(blankAt, gt);
            const size_t length = size_t(nameEnd - v - 1) - closingNames->Slashes(size_t(v + 1), size_t(nameEnd));
            mayClose = closingNames->MayClose(length) && closingNames->MayBeName(size_t(v + 1), size_t(nameEnd));
            if (mayClose) {
                scannedUnits += size_t(nameEnd - v + 1);
                const CWString name = Lowered(TagNameOfFragment(PageText.Mid(v, nameEnd - v + 1)));
                mayClose = closingNames->Closes(name.view());
                ClosePattern = u"</" + name + u">";
                NestedOpenPattern = u"<" + name;
            }
        } else {
            NestedOpenPattern = OpenPattern;
        }

        int32_t end = gt + 1;
        if (mayClose && PageText[gt - 1] != u'/') {
            auto it = ends.find(NestedOpenPattern.str());
            if (it == ends.end()) {
                it = ends.emplace(NestedOpenPattern.str(), ElementEnds(SearchText, NestedOpenPattern, ClosePattern))
                         .first;
            }
            const int32_t close = it->second.CloseOf(v);
            if (close >= 0) end = close + ClosePattern.GetLength();
        }

        if (index >= 0) {
            scannedUnits += size_t(end - v);
            CWString result = PageText.Mid(v, end - v);
            PageText.str().swap(savedPage.str());
            SearchText.Clear();
            return result;
        }
        rg_QuorvaneWeiZhiLei element;
        element.Start = v;
        element.End = end;
        ElementList.push_back(element);
    }

    SearchText.Clear();
    if (index == -1) return IntToText(static_cast<int64_t>(ElementList.size()));
    PageText.str().swap(savedPage.str());
    return CWString();
}

void rg_QuorvaneWangYeJieXiLei::CollectElements(const CWString& page, const CWString& tagList) {
    rg_WenBenShuZuLei tags = SplitText(tagList, u"|", true, true);
    if (tags.empty()) tags.Add(CWString());
    for (int i = 0; i < tags.GetCount(); ++i)
        FindElement(page, tags[i], -1, i > 0);
    SortElementsByStart();
}

void rg_QuorvaneWangYeJieXiLei::RemoveElements(CWString& text, const CWString& tagList, const CWString& keepFilter) {
    rg_WenBenShuZuLei tags = SplitText(tagList, u"|", true, true);
    if (tags.empty()) tags.Add(CWString());
    for (const CWString& tag : tags) {
        CollectElements(text, tag);
        std::optional<StartTagFilter> keep;
        if (!keepFilter.IsEmpty()) keep.emplace(text, keepFilter);
        SortElementsLongestFirst();
        // Longest first, so an element inside one already removed has gone
        // with it; the text is rebuilt once, not once per element.
        std::map<int32_t, int32_t> taken;  // start -> end of the removed spans
        for (int32_t i = 0; i < static_cast<int32_t>(ElementList.size()); ++i) {
            const rg_QuorvaneWeiZhiLei& e = ElementList[size_t(i)];
            auto next = taken.lower_bound(e.Start);
            if (next != taken.end() && next->first < e.End) continue;
            if (next != taken.begin() && std::prev(next)->second > e.Start) continue;
            if (keep && keep->Holds(e.Start)) continue;
            taken.emplace(e.Start, e.End);
        }
        if (taken.empty()) continue;
        std::u16string rest;
        rest.reserve(text.view().size());
        int32_t copied = 0;
        for (const auto& [start, end] : taken) {
            rest.append(text.view().substr(size_t(copied), size_t(start - copied)));
            copied = end;
        }
        rest.append(text.view().substr(size_t(copied)));
        text = CWString(std::move(rest));
    }
}

CWString rg_QuorvaneWangYeJieXiLei::ElementAt(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(ElementList.size())) return CWString();
    const rg_QuorvaneWeiZhiLei& e = ElementList[static_cast<size_t>(index)];
    CWString text = PageText.Mid(e.Start, e.End - e.Start);
    scannedUnits += static_cast<uint64_t>(text.GetLength());
    return text;
}

uint64_t HtmlElementSortComparisons() { return sortComparisons; }

uint64_t HtmlScannedUnits() { return scannedUnits; }

void rg_QuorvaneWangYeJieXiLei::SortBy(int64_t (*key)(const rg_QuorvaneWeiZhiLei&)) {
    const size_t n = ElementList.size();
    std::vector<int64_t> keys(n);
    for (size_t i = 0; i < n; ++i)
        keys[i] = key(ElementList[i]);
    const auto less = [&keys](size_t a, size_t b) {
        ++sortComparisons;
        return keys[a] < keys[b];
    };
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    // Equal keys keep their order: a page can tie any number of them, and a
    // sort that orders ties by its own steps need not stay n log n.
    if (std::is_sorted(order.begin(), order.end(), less)) return;
    std::stable_sort(order.begin(), order.end(), less);
    std::vector<rg_QuorvaneWeiZhiLei> sorted;
    sorted.reserve(n);
    for (size_t i : order)
        sorted.push_back(ElementList[i]);
    ElementList = std::move(sorted);
}

void rg_QuorvaneWangYeJieXiLei::SortElementsByStart() {
    SortBy([](const rg_QuorvaneWeiZhiLei& e) { return static_cast<int64_t>(e.Start); });
}

void rg_QuorvaneWangYeJieXiLei::SortElementsLongestFirst() {
    SortBy([](const rg_QuorvaneWeiZhiLei& e) { return static_cast<int64_t>(e.End) - e.Start + 1; });
    std::reverse(ElementList.begin(), ElementList.end());
}

void ParseSelectorConditions(const CWString& name, const CWString& value, std::vector<rg_QuorvaneJianZhiLei>& list) {
    const CWString key = Lowered(name.Trimmed());
    const rg_WenBenShuZuLei words = SplitTextByChars(Lowered(value), u" \t", true, true);
    for (const CWString& word : words)
        list.emplace_back(key, word);
    if (words.empty() && (!name.IsEmpty() || !value.IsEmpty())) list.emplace_back(key, Lowered(value));
}

namespace {

// A part of a start tag as ParseTagAttributes hands it on: cut as
// CWString::Mid cuts (a negative count runs to the end), line breaks as blanks.
CWString TagPart(std::u16string_view tag, int32_t first, int32_t count) {
    if (first < 0) first = 0;
    if (size_t(first) >= tag.size()) return CWString();
    const int32_t avail = int32_t(tag.size()) - first;
    if (count < 0 || count > avail) count = avail;
    std::u16string part(tag.substr(size_t(first), size_t(count)));
    for (char16_t& c : part) {
        if (c == u'\r' || c == u'\n') c = u' ';
    }
    return CWString(std::move(part));
}

// ParseTagAttributes' one pass over a start tag, read in place with line
// breaks as blanks. Each finished attribute goes to take(nameFirst, nameLast,
// valueFirst, valueCount, lastIndex), the name untrimmed; the scan stops when
// take returns true. Nothing is cut here: a tag can hold a great many
// attributes, and a caller that wants one of them need not make texts of
// the others.
template <class Take>
void ScanTagAttributes(std::u16string_view tag, Take&& take) {
    const char16_t* units = tag.data();
    const auto at = [units](int32_t i) {
        const char16_t c = units[i];
        return (c == u'\r' || c == u'\n') ? u' ' : c;
    };
    const int32_t n = int32_t(tag.size());
    int32_t start = -1;
    int32_t nameFirst = -1;  // -1: no pending name
    int32_t nameLast = -1;
    char16_t quote = 0;
    const auto finish = [&](int32_t valueFirst, int32_t valueCount, int32_t lastIndex) {
        if (take(nameFirst, nameLast, valueFirst, valueCount, lastIndex)) return true;
        nameFirst = nameLast = -1;
        quote = 0;
        return false;
    };

    for (int32_t i = 0; i < n; ++i) {
        const char16_t c = at(i);
        if (nameFirst < 0) {
            if (start == -1) {
                if (IsBlank(c) || c == u'>') start = i;
            } else if (c == u'<' || c == u'>') {
                start = -1;
            } else if (c == u'=') {
                // Valueless attributes before the name are dropped; the
                // attribute's span starts at its own name.
                int32_t last = i - 1;
                while (last > start && at(last) <= u' ')
                    --last;
                int32_t first = last;
                while (first > start + 1 && !IsBlank(at(first - 1)))
                    --first;
                if (last > start) {
                    nameFirst = first;
                    nameLast = last;
                }
                start = -1;
            }
            continue;
        }
        if (quote == 0 && start == -1) {
            if (c == u'"' || c == u'\'') {
                quote = c;
                start = i;
            } else if (!IsBlank(c) && c != u'>') {
                start = i - 1;
            }
            continue;
        }
        if (quote != 0) {
            if (c != quote) continue;
            if (finish(start + 1, i - start - 1, i)) return;
            start = -1;
            continue;
        }
        if (IsBlank(c) || c == u'>' || c == u'<') {
            const int32_t last = (c == u'>' && i > 0 && at(i - 1) == u'/') ? i - 2 : i - 1;
            if (finish(start + 1, last - start, i - 1)) return;
            start = i;
        }
    }
    if (nameFirst >= 0 && start != -1) finish(start + 1, -1, n - 1);
}

// The name of a finished attribute, trimmed; it holds no line break, as
// those count as blanks and the name starts after the last blank.
std::u16string_view AttributeName(std::u16string_view tag, int32_t first, int32_t last) {
    return TrimmedView(tag.substr(size_t(first), size_t(last - first + 1)));
}

// ParseTagAttributes with a wanted name and no list: the value of the named
// attribute, untrimmed, or "" with span left as it was.
CWString WantedAttribute(std::u16string_view tag, const CWString& wantedName, rg_QuorvaneWeiZhiLei& span) {
    const CWString wanted = Lowered(wantedName);
    if (wanted.IsEmpty()) return CWString();
    CWString value;
    ScanTagAttributes(
        tag, [&](int32_t nameFirst, int32_t nameLast, int32_t valueFirst, int32_t valueCount, int32_t lastIndex) {
            if (!EqualsLowered(wanted, AttributeName(tag, nameFirst, nameLast))) return false;
            span.Start = nameFirst;
            span.End = lastIndex;
            value = TagPart(tag, valueFirst, valueCount);
            return true;
        });
    return value;
}

}  // namespace

CWString ParseTagAttributes(const CWString& tag, std::vector<rg_QuorvaneJianZhiLei>& attributes,
                            const CWString& wantedName, rg_QuorvaneWeiZhiLei& span) {
    const std::u16string_view t = tag.view();
    const CWString wanted = Lowered(wantedName);
    attributes.clear();
    CWString found;
    ScanTagAttributes(
        t, [&](int32_t nameFirst, int32_t nameLast, int32_t valueFirst, int32_t valueCount, int32_t lastIndex) {
            const std::u16string_view name = AttributeName(t, nameFirst, nameLast);
            if (!wanted.IsEmpty() && EqualsLowered(wanted, name)) {
                span.Start = nameFirst;
                span.End = lastIndex;
                found = TagPart(t, valueFirst, valueCount);
                return true;
            }
            ParseSelectorConditions(CWString(name), TagPart(t, valueFirst, valueCount), attributes);
            return false;
        });
    return found;
}

CWString TagAttribute(const CWString& tag, const CWString& name, const CWString& value) {
    rg_QuorvaneWeiZhiLei span;
    span.Start = -1;
    const CWString current = WantedAttribute(tag.view(), name, span);
    if (value.IsNull()) return current.Trimmed();

    // The new tag is made in one block of its own size: the tag can be as
    // long as the page.
    const auto spliced = [&tag](size_t at, size_t count, std::u16string_view replacement) {
        const std::u16string_view t = tag.view();
        std::u16string out;
        out.reserve(t.size() - count + replacement.size());
        out.append(t.substr(0, at)).append(replacement).append(t.substr(at + count));
        return CWString(std::move(out));
    };
    const CWString attribute = name + u"=\"" + value + u"\"";
    if (span.Start == -1) {
        const CWString tagName = TagNameOfFragment(tag);
        const CWString opening = u"<" + tagName;
        const size_t at = tag.view().find(opening.view());
        if (at == std::u16string_view::npos) return tag;
        return spliced(at, size_t(opening.GetLength()), (opening + u" " + attribute).view());
    }
    return spliced(size_t(span.Start), size_t(span.End - span.Start + 1), attribute.view());
}

CWString TagNameOfFragment(const CWString& text) {
    // Read as if every "/" were gone and line breaks were blanks, without
    // making that text: the positions count the units other than "/".
    const std::u16string_view t = text.view();
    int32_t lt = -1;
    int32_t blank = -1;
    int32_t gt = -1;
    int32_t kept = 0;
    for (const char16_t c : t) {
        if (c == u'/') continue;
        if (lt < 0 && c == u'<') lt = kept;
        if (blank < 0 && (c == u' ' || c == u'\r' || c == u'\n')) blank = kept;
        if (gt < 0 && c == u'>') gt = kept;
        ++kept;
        if (lt >= 0 && blank >= 0) break;
    }
    const int32_t b = blank >= 0 ? blank : gt >= 0 ? gt : kept + 1;
    const int32_t first = std::max(lt + 1, 0);
    const int32_t count = std::max(b - lt - 1, 0);
    std::u16string name;
    name.reserve(size_t(std::min<int64_t>(count, int64_t(t.size()))));
    int32_t index = 0;
    for (const char16_t c : t) {
        if (index >= first + count) break;
        if (c == u'/') continue;
        if (index >= first) name += (c == u'\r' || c == u'\n') ? u' ' : c;
        ++index;
    }
    return CWString(std::move(name));
}

void NormalizeTagText(CWString& text) { text = TagNameOfFragment(text); }

}  // namespace rg_Quorvane_MingLingJi
