/*
 * Defines one array template, a vector wrapped as a framework object, and three named instances
 * for texts, 32-bit integers and UTF-16 code units. Each instance supplies its class name and
 * inherits every constructor. The template lists its vector as its only member, and it offers both
 * the framework's method names and the standard container names, so range-for loops and standard
 * algorithms work on it.
 */
#pragma once
// Zero-based arrays of the framework: texts, 32-bit integers and UTF-16 characters.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "framework/core/object.h"

// Derived is the concrete array type, so KorObject is instantiated once per array class.
template <class Derived, class T>
class KorArray : public KorObject<Derived> {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    KorArray() = default;
    KorArray(std::initializer_list<T> items) : m_items(items) {}
    explicit KorArray(std::vector<T> items) : m_items(std::move(items)) {}

    static constexpr auto KorMembers() { return std::make_tuple(&KorArray::m_items); }

    // The vector's size, cast to int.
    int GetCount() const { return static_cast<int>(m_items.size()); }
    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    // The index must lie in 0..GetCount()-1; it is converted to size_t without any check.
    T& operator[](int i) { return m_items[static_cast<size_t>(i)]; }
    const T& operator[](int i) const { return m_items[static_cast<size_t>(i)]; }
    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    // The array must not be empty.
    T& back() { return m_items.back(); }
    const T& back() const { return m_items.back(); }

    void Add(T v) { m_items.push_back(std::move(v)); }
    void push_back(T v) { m_items.push_back(std::move(v)); }
    // The index may be 0..GetCount(); GetCount() appends.
    void Insert(int index, T v) { m_items.insert(m_items.begin() + index, std::move(v)); }
    // Removes count items starting at index, and index + count must not pass GetCount(). Example:
    // with 5 items, RemoveAt(1, 2) removes items 1 and 2 and leaves three.
    void RemoveAt(int index, int count = 1) { m_items.erase(m_items.begin() + index, m_items.begin() + index + count); }
    void Clear() { m_items.clear(); }
    // Growing appends value-initialised items (0 for integers, empty texts). n must not be
    // negative.
    void Resize(int n) { m_items.resize(static_cast<size_t>(n)); }

    // Direct access to the vector, for code that needs the full std::vector interface.
    std::vector<T>& vec() { return m_items; }
    const std::vector<T>& vec() const { return m_items; }

    // Two arrays are equal when they hold the same items in the same order.
    friend bool operator==(const KorArray& a, const KorArray& b) { return a.m_items == b.m_items; }

protected:
    std::vector<T> m_items;
};

// An array of texts.
class rg_WenBenShuZuLei : public KorArray<rg_WenBenShuZuLei, CWString> {
public:
    static constexpr const char16_t* kClassName = u"rg_WenBenShuZuLei";
    using KorArray::KorArray;
};

// An array of 32-bit integers.
class rg_ZhengShuShuZuLei : public KorArray<rg_ZhengShuShuZuLei, int32_t> {
public:
    static constexpr const char16_t* kClassName = u"rg_ZhengShuShuZuLei";
    using KorArray::KorArray;
};

// An array of characters as UTF-16 code units.
class rg_ZiFuShuZuLei : public KorArray<rg_ZiFuShuZuLei, uint16_t> {
public:
    static constexpr const char16_t* kClassName = u"rg_ZiFuShuZuLei";
    using KorArray::KorArray;
};
