#pragma once
// The command set's regular expression: patterns always match ignoring case,
// with "^" and "$" at line boundaries, and replace every match. Copies share
// the compiled pattern, so compiling through one copy changes what all match.

#include <cstdint>
#include <memory>

#include "framework/core/mutex.h"
#include "framework/core/object.h"
#include "framework/core/wstring.h"

namespace rg_Quorvane_MingLingJi {

class RegexEngine;

// A regular expression: compiles a pattern and replaces every match in a text.
class rg_QuorvaneZhengZeBiaoDaShiLei : public KorObject<rg_QuorvaneZhengZeBiaoDaShiLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_Quorvane_MingLingJi::rg_QuorvaneZhengZeBiaoDaShiLei";
    static constexpr auto KorMembers() {
        using R = rg_QuorvaneZhengZeBiaoDaShiLei;
        return std::make_tuple(&R::m_engine, &R::m_lock, &R::Created);
    }

    // Sets the pattern and returns Created. The three numbers are accepted
    // for callers' sake and change nothing: the options are always the same.
    int32_t Compile(const CWString& pattern, int32_t = 0, int32_t = 0, int32_t = 0);
    // The text with every match replaced. The replacement may refer to the
    // match ("$&"), its groups ("$1" to "$99"), the text before or after it
    // ("$`", "$'"); "$$" is a dollar sign. Empty when there is no usable
    // pattern or matching fails.
    CWString ReplaceAll(const CWString& text, const CWString& replacement) const;

    // 1 once the matcher exists (after the first Compile), else 0.
    int32_t Created = 0;

private:
    std::shared_ptr<RegexEngine> m_engine;
    mutable rg_HuChiSuoLei m_lock;
};

}  // namespace rg_Quorvane_MingLingJi
