#pragma once
// The object base every class of the program derives from.
//
// A class states its members once, through KorObject<Derived, Base> and a
// static KorMembers() that lists member pointers:
//
//     class Pair : public KorObject<Pair> {
//     public:
//         static constexpr const char16_t* kClassName = u"ns::Pair";
//         static constexpr auto KorMembers() { return std::make_tuple(&Pair::Key, &Pair::Value); }
//         CWString Key, Value;
//     };
//
// and gets class info, equality (same class, same header words, equal
// members), create, clone, assign-from (refused for another class), reset,
// kind test, debug text and Load/Save of every member in list order.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

#include "framework/core/stream.h"
#include "framework/core/wstring.h"

class CKorObject;

struct KorClassInfo {
    const char16_t* name;
    std::unique_ptr<CKorObject> (*create)();
    const KorClassInfo* base;
};

class CKorObject {
public:
    // Bit 0 of the flags word: the absent mark.
    static constexpr uint32_t kNullMarker = 1;

    CKorObject() = default;
    CKorObject(const CKorObject&) = default;
    CKorObject& operator=(const CKorObject&) = default;
    virtual ~CKorObject() = default;

    static const KorClassInfo& ClassInfo();
    virtual const KorClassInfo& GetClassInfo() const { return ClassInfo(); }
    CWString ClassName() const { return CWString(GetClassInfo().name); }

    // True when the other object is of exactly this class, its header words
    // agree and every listed member is equal.
    virtual bool Equals(const CKorObject& other) const;
    std::unique_ptr<CKorObject> Create() const { return GetClassInfo().create(); }
    virtual std::unique_ptr<CKorObject> Clone() const;
    // Copies header words and members from an object of this class or one
    // derived from it; false (and nothing changes) for any other class.
    virtual bool AssignFrom(const CKorObject& other);
    // Becomes like a freshly created object.
    virtual void Reset();
    bool IsKindOf(const KorClassInfo& info) const;
    virtual CWString DebugText() const { return ClassName(); }
    virtual bool Load(KorStream& in) { return LoadMembers(in) && !in.Failed(); }
    virtual void Save(KorStream& out) const { SaveMembers(out); }

    bool IsNullMarked() const { return (m_flags & kNullMarker) != 0; }
    void SetNullMarked(bool on) { m_flags = on ? (m_flags | kNullMarker) : (m_flags & ~kNullMarker); }

    uint32_t m_flags = 0;
    uint32_t m_extra = 0;

    // Hooks filled in by KorObject<> from the member list; each level first
    // calls its base's hook.
    virtual bool MembersEqual(const CKorObject&) const { return true; }
    virtual void CopyMembers(const CKorObject&) {}
    virtual void SaveMembers(KorStream&) const {}
    virtual bool LoadMembers(KorStream&) { return true; }

protected:
    bool HeaderEquals(const CKorObject& o) const { return m_flags == o.m_flags && m_extra == o.m_extra; }
};

// Stream and compare helpers for member types.
namespace kor_detail {

template <class T>
void SaveValue(KorStream& out, const T& v);
template <class T>
bool LoadValue(KorStream& in, T& v);
template <class T>
void SaveValue(KorStream& out, const std::vector<T>& v);
template <class T>
bool LoadValue(KorStream& in, std::vector<T>& v);
template <class T>
void SaveValue(KorStream& out, const std::deque<T>& v);
template <class T>
bool LoadValue(KorStream& in, std::deque<T>& v);
template <class K, class V, class C>
void SaveValue(KorStream& out, const std::map<K, V, C>& m);
template <class K, class V, class C>
bool LoadValue(KorStream& in, std::map<K, V, C>& m);

// Shared objects are references, not owned values: they are not streamed.
template <class T>
void SaveValue(KorStream&, const std::shared_ptr<T>&) {}
template <class T>
bool LoadValue(KorStream&, std::shared_ptr<T>&) {
    return true;
}

template <class T>
void SaveValue(KorStream& out, const T& v) {
    if constexpr (std::is_base_of_v<CKorObject, T>) {
        v.Save(out);
    } else if constexpr (std::is_enum_v<T>) {
        out.Write(static_cast<int32_t>(v));
    } else if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, uint16_t> || std::is_same_v<T, int8_t> ||
                         std::is_same_v<T, uint8_t>) {
        out.Write(static_cast<int32_t>(v));
    } else if constexpr (std::is_same_v<T, long> || std::is_same_v<T, long long>) {
        out.Write(static_cast<int64_t>(v));
    } else if constexpr (std::is_same_v<T, float>) {
        out.Write(static_cast<double>(v));
    } else {
        out.Write(v);
    }
}

// Arrays and deques stream as a count and their elements.
template <class Sequence>
void SaveSequence(KorStream& out, const Sequence& v) {
    out.Write(static_cast<int32_t>(v.size()));
    for (const auto& e : v)
        SaveValue(out, e);
}

template <class T>
void SaveValue(KorStream& out, const std::vector<T>& v) {
    SaveSequence(out, v);
}

template <class T>
void SaveValue(KorStream& out, const std::deque<T>& v) {
    SaveSequence(out, v);
}

template <class K, class V, class C>
void SaveValue(KorStream& out, const std::map<K, V, C>& m) {
    out.Write(static_cast<int32_t>(m.size()));
    for (const auto& [k, v] : m) {
        SaveValue(out, k);
        SaveValue(out, v);
    }
}

template <class T>
bool LoadValue(KorStream& in, T& v) {
    if constexpr (std::is_base_of_v<CKorObject, T>) {
        return v.Load(in);
    } else if constexpr (std::is_enum_v<T> || std::is_same_v<T, int16_t> || std::is_same_v<T, uint16_t> ||
                         std::is_same_v<T, int8_t> || std::is_same_v<T, uint8_t>) {
        int32_t i = 0;
        if (!in.Read(i)) return false;
        v = static_cast<T>(i);
        return true;
    } else if constexpr (std::is_same_v<T, long> || std::is_same_v<T, long long>) {
        int64_t i = 0;
        if (!in.Read(i)) return false;
        v = static_cast<T>(i);
        return true;
    } else if constexpr (std::is_same_v<T, float>) {
        double d = 0;
        if (!in.Read(d)) return false;
        v = static_cast<float>(d);
        return true;
    } else {
        return in.Read(v);
    }
}

template <class Sequence>
bool LoadSequence(KorStream& in, Sequence& v) {
    int32_t n = 0;
    if (!in.Read(n) || n < 0) return false;
    v.clear();
    for (int32_t i = 0; i < n; ++i) {
        typename Sequence::value_type e{};
        if (!LoadValue(in, e)) return false;
        v.push_back(std::move(e));
    }
    return true;
}

template <class T>
bool LoadValue(KorStream& in, std::vector<T>& v) {
    return LoadSequence(in, v);
}

template <class T>
bool LoadValue(KorStream& in, std::deque<T>& v) {
    return LoadSequence(in, v);
}

template <class K, class V, class C>
bool LoadValue(KorStream& in, std::map<K, V, C>& m) {
    int32_t n = 0;
    if (!in.Read(n) || n < 0) return false;
    m.clear();
    for (int32_t i = 0; i < n; ++i) {
        K k{};
        V v{};
        if (!LoadValue(in, k) || !LoadValue(in, v)) return false;
        m.insert_or_assign(std::move(k), std::move(v));
    }
    return true;
}

template <class T>
bool ValuesEqual(const T& a, const T& b) {
    if constexpr (std::is_base_of_v<CKorObject, T>) {
        return a.Equals(b);
    } else {
        return a == b;
    }
}

template <class T>
bool ValuesEqual(const std::vector<T>& a, const std::vector<T>& b);
template <class T>
bool ValuesEqual(const std::deque<T>& a, const std::deque<T>& b);

// Arrays and deques of objects compare element by element.
template <class Sequence>
bool SequencesEqual(const Sequence& a, const Sequence& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!ValuesEqual(a[i], b[i])) return false;
    }
    return true;
}

template <class T>
bool ValuesEqual(const std::vector<T>& a, const std::vector<T>& b) {
    return SequencesEqual(a, b);
}

template <class T>
bool ValuesEqual(const std::deque<T>& a, const std::deque<T>& b) {
    return SequencesEqual(a, b);
}

template <class T>
void CopyValue(T& to, const T& from) {
    if constexpr (std::is_base_of_v<CKorObject, T>) {
        to.AssignFrom(from);
    } else {
        to = from;
    }
}

}  // namespace kor_detail

template <class Derived, class Base = CKorObject>
class KorObject : public Base {
public:
    using Base::Base;

    static const KorClassInfo& ClassInfo() {
        static const KorClassInfo info{Derived::kClassName, &CreateInstance, &Base::ClassInfo()};
        return info;
    }
    const KorClassInfo& GetClassInfo() const override { return ClassInfo(); }

    std::unique_ptr<CKorObject> Clone() const override {
        if constexpr (std::is_copy_constructible_v<Derived>) {
            return std::make_unique<Derived>(static_cast<const Derived&>(*this));
        } else {
            auto copy = CreateInstance();
            copy->AssignFrom(*this);
            return copy;
        }
    }

    bool MembersEqual(const CKorObject& other) const override {
        if (!Base::MembersEqual(other)) return false;
        const auto& self = static_cast<const Derived&>(*this);
        const auto& o = static_cast<const Derived&>(other);
        return std::apply([&](auto... m) { return (kor_detail::ValuesEqual(self.*m, o.*m) && ...); }, OwnMembers());
    }

    void CopyMembers(const CKorObject& other) override {
        Base::CopyMembers(other);
        auto& self = static_cast<Derived&>(*this);
        const auto& o = static_cast<const Derived&>(other);
        std::apply([&](auto... m) { (kor_detail::CopyValue(self.*m, o.*m), ...); }, OwnMembers());
    }

    void SaveMembers(KorStream& out) const override {
        Base::SaveMembers(out);
        const auto& self = static_cast<const Derived&>(*this);
        std::apply([&](auto... m) { (kor_detail::SaveValue(out, self.*m), ...); }, OwnMembers());
    }

    bool LoadMembers(KorStream& in) override {
        if (!Base::LoadMembers(in)) return false;
        auto& self = static_cast<Derived&>(*this);
        return std::apply([&](auto... m) { return (kor_detail::LoadValue(in, self.*m) && ...); }, OwnMembers());
    }

    static constexpr auto KorMembers() { return std::tuple<>(); }

private:
    // The members this level adds. A class that lists none inherits its
    // base's list through name lookup; that list belongs to the base level.
    static constexpr auto OwnMembers() {
        if constexpr (requires { Base::KorMembers(); }) {
            if constexpr (std::is_same_v<decltype(Derived::KorMembers()), decltype(Base::KorMembers())>) {
                return std::tuple<>();
            } else {
                return Derived::KorMembers();
            }
        } else {
            return Derived::KorMembers();
        }
    }

    static std::unique_ptr<CKorObject> CreateInstance() { return std::make_unique<Derived>(); }
};

// The framework's extension-object base: adds nothing to the header words.
class rg_KuoZhanDuiXiangLei : public KorObject<rg_KuoZhanDuiXiangLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_KuoZhanDuiXiangLei";
};
