#pragma once
// The stopwatch: milliseconds between laps as a Chinese lap text.

#include <cstdint>
#include <memory>

#include "framework/core/object.h"
#include "framework/core/wstring.h"

namespace rg_Quorvane_MingLingJi {

// The window side of the stopwatch's edit box. A stopwatch has none unless a
// caller attaches one; the GUI supplies it over an edit control.
class ILapEditBox {
public:
    virtual ~ILapEditBox() = default;
    // Puts the caret at the end of the window's text, scrolls it into view and
    // inserts `text` there (not undoable).
    virtual void AppendAtEnd(const CWString& text) = 0;
};

// The stopwatch.
// Measures on the program's clock. The first lap starts at construction and
// each LapText starts the next one; there is no stopped state.
class rg_QuorvaneShiJianCeLiangLei : public KorObject<rg_QuorvaneShiJianCeLiangLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_Quorvane_MingLingJi::rg_QuorvaneShiJianCeLiangLei";
    static constexpr auto KorMembers() {
        using S = rg_QuorvaneShiJianCeLiangLei;
        return std::make_tuple(&S::EditBox, &S::LastLapTick);
    }

    rg_QuorvaneShiJianCeLiangLei();

    // label + "用时 " + FormatDuration(ms since the previous lap); also appended,
    // with CR LF, to an attached edit box.
    CWString LapText(const CWString& label = CWString());

    std::shared_ptr<ILapEditBox> EditBox;
    // Milliseconds on the program's clock when the current lap started.
    int64_t LastLapTick = 0;
};

}  // namespace rg_Quorvane_MingLingJi
