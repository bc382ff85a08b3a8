#pragma once
// Boxed values of the framework: a value inside an object, so that it can be
// shared by reference and carry the absent mark.

#include "framework/core/object.h"

// A boxed bool.
class rg_LuoJiXingLei : public KorObject<rg_LuoJiXingLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_LuoJiXingLei";
    static constexpr auto KorMembers() { return std::make_tuple(&rg_LuoJiXingLei::Value); }

    rg_LuoJiXingLei() = default;
    explicit rg_LuoJiXingLei(bool value) : Value(value) {}

    bool Value = false;
};
