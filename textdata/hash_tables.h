#pragma once
// The command set's three small ordered tables. Despite their names they keep
// their keys in ascending signed order. Users work on the `map` member.
// Equality looks at the header words only, and the object stream holds none
// of the entries.

#include <cstdint>
#include <map>

#include "framework/core/object.h"
#include "framework/core/wstring.h"

namespace rg_QuorvaneMingLingJi_ChangYongJiChengLei {

// "哈希表成员数: " + count + CR LF, then one line per entry in key order.
// The debug-value formatter of this system gives empty key and value texts,
// so each entry line holds only the two fixed texts.
CWString HashTableDebugText(size_t count);

template <class Derived, class K, class V>
class KorHashTable : public KorObject<Derived, rg_KuoZhanDuiXiangLei> {
public:
    using map_type = std::map<K, V>;

    bool MembersEqual(const CKorObject&) const override { return true; }
    void CopyMembers(const CKorObject& other) override { map = static_cast<const Derived&>(other).map; }
    void SaveMembers(KorStream&) const override {}
    bool LoadMembers(KorStream&) override { return true; }
    CWString DebugText() const override { return HashTableDebugText(map.size()); }

    map_type map;
};

// A table from pointer-sized integer to pointer-sized integer.
class rg_BianZhengShuDaoBianZhengShuHaXiBiao
    : public KorHashTable<rg_BianZhengShuDaoBianZhengShuHaXiBiao, intptr_t, intptr_t> {
public:
    static constexpr const char16_t* kClassName =
        u"rg_QuorvaneMingLingJi_ChangYongJiChengLei::rg_BianZhengShuDaoBianZhengShuHaXiBiao";
};

// A table from pointer-sized integer to text.
class rg_BianZhengShuDaoWenBenXingHaXiBiao
    : public KorHashTable<rg_BianZhengShuDaoWenBenXingHaXiBiao, intptr_t, CWString> {
public:
    static constexpr const char16_t* kClassName =
        u"rg_QuorvaneMingLingJi_ChangYongJiChengLei::rg_BianZhengShuDaoWenBenXingHaXiBiao";
};

// A table from 64-bit integer to 32-bit integer.
class rg_ChangZhengShuDaoZhengShuHaXiBiao : public KorHashTable<rg_ChangZhengShuDaoZhengShuHaXiBiao, int64_t, int32_t> {
public:
    static constexpr const char16_t* kClassName =
        u"rg_QuorvaneMingLingJi_ChangYongJiChengLei::rg_ChangZhengShuDaoZhengShuHaXiBiao";
};

}  // namespace rg_QuorvaneMingLingJi_ChangYongJiChengLei
