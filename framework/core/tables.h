#pragma once
// Ordered tables of the framework: keys kept in ascending order (texts
// compared exactly, by unsigned code unit), one value per key.

#include <cstdint>
#include <map>
#include <memory>

#include "framework/core/object.h"

template <class Derived, class K, class V>
class KorOrderedTable : public KorObject<Derived> {
public:
    using map_type = std::map<K, V>;

    static constexpr auto KorMembers() { return std::make_tuple(&KorOrderedTable::map); }

    int GetCount() const { return static_cast<int>(map.size()); }
    bool Contains(const K& key) const { return map.find(key) != map.end(); }
    // The value for key, or nullptr when there is none.
    const V* Find(const K& key) const {
        auto it = map.find(key);
        return it == map.end() ? nullptr : &it->second;
    }
    V* Find(const K& key) {
        auto it = map.find(key);
        return it == map.end() ? nullptr : &it->second;
    }
    // The value slot for key, inserted with a default value when missing.
    V& At(const K& key) { return map[key]; }
    void Set(const K& key, V value) { map.insert_or_assign(key, std::move(value)); }
    bool Remove(const K& key) { return map.erase(key) > 0; }
    void Clear() { map.clear(); }

    map_type map;
};

// An ordered table from text to text.
class rg_WenBenDaoWenBenHaXiBiao : public KorOrderedTable<rg_WenBenDaoWenBenHaXiBiao, CWString, CWString> {
public:
    static constexpr const char16_t* kClassName = u"rg_WenBenDaoWenBenHaXiBiao";
};

// An ordered table from text to 32-bit integer.
class rg_WenBenDaoZhengShuHaXiBiao : public KorOrderedTable<rg_WenBenDaoZhengShuHaXiBiao, CWString, int32_t> {
public:
    static constexpr const char16_t* kClassName = u"rg_WenBenDaoZhengShuHaXiBiao";
};

// Integer to object; values are shared, so copies of the table refer to the
// same objects, and the object stream holds none of them.
class rg_ZhengShuDaoDuiXiangHaXiBiao
    : public KorOrderedTable<rg_ZhengShuDaoDuiXiangHaXiBiao, int32_t, std::shared_ptr<CKorObject>> {
public:
    static constexpr const char16_t* kClassName = u"rg_ZhengShuDaoDuiXiangHaXiBiao";
};
