/*
 * Replaces every match of a PCRE2 pattern in 16-bit text. Compile builds an immutable
 * CompiledPattern and stores it, under m_lock, in the RegexEngine that copies of the object share.
 * ReplaceAll takes its own reference under the same lock and matches without holding it, so a
 * Compile during a replacement cannot free the pattern in use. Text between matches is copied
 * unchanged, and each match becomes the replacement with its "$" references expanded.
 */
#include "textdata/regular_expression.h"

// Set before the include so the pcre2_* names bind to the 16-bit library, whose code units are
// CWString's char16_t units.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <mutex>
#include <string>

namespace rg_Quorvane_MingLingJi {

namespace {

constexpr uint32_t kCompileOptions =
    PCRE2_CASELESS | PCRE2_MULTILINE | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_ALT_BSUX;

// The matching budget grows with the text, so that long pages still match in
// full while a runaway pattern still ends.
constexpr uint64_t kBaseMatchLimit = 10'000'000;
// For a text of 1,000,000 units the limit is 10,000,000 + 16 × 1,000,000 = 26,000,000; the sum is
// clamped to UINT32_MAX before it is passed on.
constexpr uint64_t kMatchLimitPerUnit = 16;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Owns one compiled code block and frees it in the destructor; copying is deleted so the block is
// freed once. A compile error leaves m_code null, making Valid false, and the error number and
// offset are dropped.
class CompiledPattern {
public:
    explicit CompiledPattern(const CWString& pattern) {
        pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
        pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
        int error = 0;
        PCRE2_SIZE offset = 0;
        m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), pattern.view().size(), kCompileOptions,
                               &error, &offset, context);
        pcre2_compile_context_free(context);
        if (!m_code) return;
        // Without the JIT the matcher still works, only more slowly.
        pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE);
        uint32_t groups = 0;
        pcre2_pattern_info(m_code, PCRE2_INFO_CAPTURECOUNT, &groups);
        m_groups = groups;
    }
    ~CompiledPattern() { pcre2_code_free(m_code); }
    CompiledPattern(const CompiledPattern&) = delete;
    CompiledPattern& operator=(const CompiledPattern&) = delete;

    bool Valid() const { return m_code != nullptr; }
    const pcre2_code* Code() const { return m_code; }
    uint32_t Groups() const { return m_groups; }

private:
    pcre2_code* m_code = nullptr;
    uint32_t m_groups = 0;
};

// Appends the replacement with its "$" references expanded.
void AppendExpansion(std::u16string& out, std::u16string_view replacement, std::u16string_view subject,
                     const PCRE2_SIZE* ovector, uint32_t setPairs, uint32_t groups) {
    // setPairs is the match result count. Pairs at or past it, and unset ones inside it, add
    // nothing, so an unmatched optional group expands to empty.
    auto appendGroup = [&](uint32_t g) {
        if (g >= setPairs || ovector[2 * g] == PCRE2_UNSET) return;
        out.append(subject.substr(ovector[2 * g], ovector[2 * g + 1] - ovector[2 * g]));
    };
    auto digit = [](char16_t c) { return c >= u'0' && c <= u'9' ? int(c - u'0') : -1; };
    for (size_t i = 0; i < replacement.size(); ++i) {
        const char16_t c = replacement[i];
        if (c != u'$' || i + 1 >= replacement.size()) {
            out.push_back(c);
            continue;
        }
        const char16_t next = replacement[i + 1];
        if (next == u'$') {
            out.push_back(u'$');
            ++i;
        } else if (next == u'&') {
            appendGroup(0);
            ++i;
        } else if (next == u'`') {
            out.append(subject.substr(0, ovector[0]));
            ++i;
        } else if (next == u'\'') {
            out.append(subject.substr(ovector[1]));
            ++i;
        } else if (const int d1 = digit(next); d1 >= 0) {
            // Two digits win only when they name an existing group. With 3 groups "$12" is group 1
            // followed by a literal "2"; with 12 groups it is group 12. "$0" and numbers above the
            // count stay literal text.
            const int d2 = i + 2 < replacement.size() ? digit(replacement[i + 2]) : -1;
            if (d2 >= 0 && d1 * 10 + d2 >= 1 && uint32_t(d1 * 10 + d2) <= groups) {
                appendGroup(uint32_t(d1 * 10 + d2));
                i += 2;
            } else if (d1 >= 1 && uint32_t(d1) <= groups) {
                appendGroup(uint32_t(d1));
                ++i;
            } else {
                out.push_back(c);
            }
        } else {
            out.push_back(c);
        }
    }
}

}  // namespace

// Holds the current pattern; every object sharing m_engine sees each Compile.
class RegexEngine {
public:
    std::shared_ptr<const CompiledPattern> pattern;
};

// Created becomes 1 on the first call and stays so. A pattern that fails to compile is still
// stored, and ReplaceAll then returns empty until a valid Compile.
int32_t rg_QuorvaneZhengZeBiaoDaShiLei::Compile(const CWString& pattern, int32_t, int32_t, int32_t) {
    auto compiled = std::make_shared<const CompiledPattern>(pattern);
    std::lock_guard lock(m_lock);
    if (Created == 0) {
        m_engine = std::make_shared<RegexEngine>();
        Created = 1;
    }
    m_engine->pattern = std::move(compiled);
    return Created;
}

CWString rg_QuorvaneZhengZeBiaoDaShiLei::ReplaceAll(const CWString& text, const CWString& replacement) const {
    std::shared_ptr<const CompiledPattern> pattern;
    {
        std::lock_guard lock(m_lock);
        if (m_engine) pattern = m_engine->pattern;
    }
    if (!pattern || !pattern->Valid()) return CWString();

    const std::u16string_view subject = text.view();
    // Texts are not validated (a UTF-16 page may hold a lone surrogate), and
    // in UTF mode such a unit would match nothing, not even "[\s\S]". The
    // matcher therefore sees each lone surrogate as U+FFFD, unit for unit,
    // while every piece of the result is cut from the text itself.
    std::u16string repaired;
    // The copy is made only at the first lone surrogate, and valid pairs are skipped whole. For
    // units D800 0041 the matcher sees FFFD 0041; offsets are unchanged because each substitute is
    // one unit.
    for (size_t i = 0; i < subject.size(); ++i) {
        const char16_t c = subject[i];
        if (IsHighSurrogate(c) && i + 1 < subject.size() && IsLowSurrogate(subject[i + 1])) {
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            if (repaired.empty()) repaired.assign(subject);
            repaired[i] = u'\uFFFD';
        }
    }
    const std::u16string_view matched = repaired.empty() ? subject : std::u16string_view(repaired);
    const auto* units = reinterpret_cast<PCRE2_SPTR>(matched.data());
    pcre2_match_data* match = pcre2_match_data_create_from_pattern(pattern->Code(), nullptr);
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(context, static_cast<uint32_t>(std::min<uint64_t>(
                                       UINT32_MAX, kBaseMatchLimit + kMatchLimitPerUnit * subject.size())));

    std::u16string out;
    out.reserve(subject.size());
    size_t copied = 0;
    size_t start = 0;
    bool failed = false;
    while (start <= subject.size()) {
        const int rc = pcre2_match(pattern->Code(), units, subject.size(), start, 0, match, context);
        if (rc == PCRE2_ERROR_NOMATCH) break;
        // Any other error, such as exceeding the match limit, abandons the whole replacement and
        // gives an empty result.
        if (rc < 0) {
            failed = true;
            break;
        }
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match);
        const size_t matchStart = ovector[0], matchEnd = ovector[1];
        out.append(subject.substr(copied, matchStart - copied));
        AppendExpansion(out, replacement.view(), subject, ovector, static_cast<uint32_t>(rc), pattern->Groups());
        copied = matchEnd;
        if (matchEnd > matchStart) {
            start = matchEnd;
            continue;
        }
        // An empty match: go on after the next character, whole surrogate pairs at once.
        if (matchStart >= subject.size()) break;
        start = matchStart + 1;
        if (IsHighSurrogate(subject[matchStart]) && start < subject.size() && IsLowSurrogate(subject[start])) ++start;
    }
    pcre2_match_context_free(context);
    pcre2_match_data_free(match);
    if (failed) return CWString();
    out.append(subject.substr(copied));
    return CWString(std::move(out));
}

}  // namespace rg_Quorvane_MingLingJi
