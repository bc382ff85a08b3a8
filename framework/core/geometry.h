#pragma once
// Size and rectangle values of the framework. A rectangle's right and bottom
// lie just outside it, so width = right - left.

#include <cstdint>

#include "framework/core/object.h"

// A size: width and height.
class rg_CheCunLei : public KorObject<rg_CheCunLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_CheCunLei";
    static constexpr auto KorMembers() { return std::make_tuple(&rg_CheCunLei::Width, &rg_CheCunLei::Height); }

    rg_CheCunLei() = default;
    rg_CheCunLei(int32_t width, int32_t height) : Width(width), Height(height) {}

    friend bool operator==(const rg_CheCunLei& a, const rg_CheCunLei& b) {
        return a.Width == b.Width && a.Height == b.Height;
    }

    int32_t Width = 0;
    int32_t Height = 0;
};

// A rectangle: left, top, right and bottom.
class rg_JuXingLei : public KorObject<rg_JuXingLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_JuXingLei";
    static constexpr auto KorMembers() {
        return std::make_tuple(&rg_JuXingLei::Left, &rg_JuXingLei::Top, &rg_JuXingLei::Right, &rg_JuXingLei::Bottom);
    }

    rg_JuXingLei() = default;
    rg_JuXingLei(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : Left(left), Top(top), Right(right), Bottom(bottom) {}

    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    friend bool operator==(const rg_JuXingLei& a, const rg_JuXingLei& b) {
        return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
    }

    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};
