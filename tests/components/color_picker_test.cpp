/*
 * Tests the colour picker window. The pure helpers ComputePickerFields, ParseColorTriple and
 * PickerCellInfoText are checked from tables of cases. For the window tests, each service the
 * picker reads (clock, message pump, key state, UI scale, screens) is swapped for a fake.
 * PickerTest::Run hooks the fake pump so a test body runs inside the picker's modal loop on the
 * first pump pass and an optional nested body on the second. Whatever window is still open is then
 * destroyed so ShowModalAt returns. Tests fire the picker's event objects directly or through
 * QTest, then read the field texts, grid pixels, the global ColourPickerTable cache and the
 * returned colour (-1 when none is chosen).
 */
#include "components/color_picker.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "components/color_grid.h"
#include "framework/gui/clipboard.h"
#include "framework/gui/colors.h"
#include "framework/gui/screen.h"
#include "tests/support/fakes.h"
#include "textdata/globals.h"
#include "textdata/text_commands.h"

namespace {

using namespace rg_QuorvaneMingLingJi_ChuangKouZuJian;
using rg_Quorvane_MingLingJi::EslColor;
using rg_Quorvane_MingLingJi::EslToRgb;
using Picker = rg_QuorvaneYanSeXuanZeChuangKouLei;

// Colours are held with red in the low byte: this value shows as #FF8800 and RGB 255,136,0 in the
// fields, and CellFields reads red as c & 0xFF.
constexpr int32_t kOrange = 0x0088FF;
// The status text the picker shows while no cell is pinned; a saturation other than 240 gets a
// suffix appended, as CellInfoText checks.
const CWString kUnpinnedInfo = W("当前颜色 (右击下面色格可钉住数值不动)");
// The status text while a cell is pinned; PinningAndUnpinning switches between this and
// kUnpinnedInfo with right clicks.
const CWString kPinnedInfo = W("当前颜色 (已钉.同色右击解钉.不同色右击再钉)");

// Answers every work-area query with one 1920x1080 rectangle, so the picker's placement above,
// below or pulled inside the screen is the same on any machine.
class FixedScreen : public IScreens {
public:
    // Public so a test could change it; the placement tests rely on the default 1920x1080.
    rg_JuXingLei area{0, 0, 1920, 1080};
    rg_JuXingLei WorkAreaAt(int32_t, int32_t) override { return area; }
};

// Runs a picker modally; the body runs inside the picker's message loop,
// at its first pass, and whatever it leaves open is closed after it.
class PickerTest : public ::testing::Test {
protected:
    // The pump calls onPump once per pass of the picker's loop and counts passes in pump.calls:
    // pass 1 runs body, pass 2 runs nested only if a test has set it. The returned value is
    // whatever ShowModalAt returns, the chosen colour or -1. With the default anchor
    // (100,700)-(300,730) and a 797x490 picker, there is no room below (730+490 > 1080), so the
    // picker sits above at top 700-490 = 210.
    int32_t Run(int32_t color, const std::function<void(Picker&)>& body,
                rg_JuXingLei anchor = rg_JuXingLei(100, 700, 300, 730)) {
        // Captures body by reference, so the hook is only meant to run while this call to
        // ShowModalAt is on the stack.
        pump.onPump = [&] {
            if (pump.calls == 1)
                body(picker);
            else if (pump.calls == 2 && nested)
                nested(picker);
            // Whatever is left open closes, so no test waits forever.
            if (picker.IsCreated()) picker.DestroyWindow();
        };
        // Returns once the picker's window is gone, whether the body chose a colour, or the
        // cleanup in the hook destroyed it.
        return picker.ShowModalAt(anchor, color);
    }

    static CWString Text(rg_edit_box& field) { return field.GetText(); }
    // Joins all eight fields into one "decimal hex r,g,b e,s,l" string so a single comparison
    // checks them together; for kOrange it reads "16746496 #FF8800 255,136,0 21,240,120".
    static std::string Fields(Picker& p) {
        return (p.DecimalField().GetText() + CWString(u" ") + p.HexField().GetText() + CWString(u" ") +
                p.RedField().GetText() + CWString(u",") + p.GreenField().GetText() + CWString(u",") +
                p.BlueField().GetText() + CWString(u" ") + p.HueField().GetText() + CWString(u",") +
                p.SaturationField().GetText() + CWString(u",") + p.LuminanceField().GetText())
            .ToUtf8();
    }
    // Uses the same ComputeColorGridGeometry call on the grid canvas's current client size, so the
    // tests find cells exactly where the picker lays them out.
    static ColorGridGeometry Geometry(Picker& p) {
        return ComputeColorGridGeometry(p.GridCanvas().GetClientWidth(), p.GridCanvas().GetClientHeight(), 3);
    }
    // The pointer over the middle of a cell of the visible grid.
    static void MoveTo(Picker& p, int row, int column) {
        const ColorGridGeometry g = Geometry(p);
        p.GridView().OnMouseMove.Fire(&p.GridView(), g.Left(column) + 4, g.Top(row) + 4, 0);
    }
    // Fires OnRightButtonUp at the same point MoveTo uses; the picker's pinning reacts to the
    // button's release.
    static void RightClick(Picker& p, int row, int column) {
        const ColorGridGeometry g = Geometry(p);
        p.GridView().OnRightButtonUp.Fire(&p.GridView(), g.Left(column) + 4, g.Top(row) + 4, 0);
    }
    // Comma-joins an integer array, e.g. the picker's current ESL as "21,240,120".
    static std::string Esl(const rg_ZhengShuShuZuLei& a) {
        std::string s;
        for (int i = 0; i < a.GetCount(); ++i)
            s += (i ? "," : "") + std::to_string(a[i]);
        return s;
    }
    // Builds the Fields string a grid cell should load: its ESL comes from GridCellEsl at the
    // given saturation, and its RGB parts are read low byte first. The default of 240 is the
    // picker's starting saturation.
    static std::string CellFields(int row, int column, int saturation = 240) {
        const EslColor esl = GridCellEsl(row, column, saturation);
        const int32_t c = EslToRgb(esl);
        return rg_Quorvane_MingLingJi::ColorToDecimalText(c).ToUtf8() + " " +
               rg_Quorvane_MingLingJi::ColorToHexText(c).ToUtf8() + " " + std::to_string(c & 0xFF) + "," +
               std::to_string((c >> 8) & 0xFF) + "," + std::to_string((c >> 16) & 0xFF) + " " + std::to_string(esl.e) +
               "," + std::to_string(esl.s) + "," + std::to_string(esl.l);
    }

    // ColourPickerTable is global and keyed by the picker's packed width and height, so without
    // clearing it a grid cached by one test would be drawn in the next.
    void SetUp() override { ColourPickerTable.Clear(); }

    // Members are built in declaration order: the fakes first, then the ScopedService guards that
    // install them, and the picker last. The picker is therefore built with the fakes in place and
    // destroyed before the guards put the previous services back.
    FakeClock clock;
    // Drives the picker's modal loop; Run sets its onPump hook and tests read calls or set quit.
    CountingPump pump;
    // Its down set is what the picker sees as held keys; CtrlHeldFreezesTheHover inserts
    // vk::kControl into it.
    FakeKeyState keys;
    // Fixed at 96 so the picker's size comes out at 797x490 in every test.
    FixedDpi dpi{96};
    FixedScreen screen;
    ScopedService<IClock> clockGuard{&services::SetClock, &clock};
    ScopedService<IMessagePump> pumpGuard{&services::SetMessagePump, &pump};
    ScopedService<IKeyState> keysGuard{&services::SetKeyState, &keys};
    ScopedService<IUiScale> dpiGuard{&services::SetUiScale, &dpi};
    ScopedService<IScreens> screenGuard{&services::SetScreens, &screen};
    // Declared after every guard, so its constructor and destructor see the fake services.
    Picker picker;
    // Runs at the second pass, inside a ShowModal made by the body.
    std::function<void(Picker&)> nested;
};

// ComputePickerFields takes an ESL and a colour. When the colour is kColorFromEsl, the fields come
// from the ESL, and the ESL is shown as given even when out of range (999 stays 999). Otherwise
// the colour's top byte is dropped, 0xFF000000 stands for the button face colour, and -1 gives
// white.
TEST(PickerFieldsTest, WhatTheFieldsShow) {
    struct Case {
        const char* what;
        EslColor esl;
        int32_t color;
        const char* decimal;
        const char* hex;
        EslColor shownEsl;
        // The status label's background, which is the colour itself with red in the low byte.
        uint32_t back;
    };
    const Case cases[] = {
        {"orange", {}, kOrange, "16746496", "#FF8800", {21, 240, 120}, 0x0088FF},
        {"-1 is white", {}, -1, "16777215", "#FFFFFF", {0, 0, 240}, 0xFFFFFF},
        {"0xFF000000 is the button face",
         {},
         static_cast<int32_t>(0xFF000000u),
         "15790320",
         "#F0F0F0",
         {0, 0, 225},
         kColorButtonFace},
        {"a top byte is dropped", {}, 0x110088FF, "16746496", "#FF8800", {21, 240, 120}, 0x0088FF},
        {"from E, S, L", {0, 240, 120}, kColorFromEsl, "16711680", "#FF0000", {0, 240, 120}, 0x0000FF},
        {"E, S, L kept as typed", {999, 5, 120}, kColorFromEsl, "8355711", "#7F7F7F", {999, 5, 120}, 0x7F7F7F},
    };
    for (const Case& c : cases) {
        // Each case names itself on failure through the streamed c.what.
        const PickerFields f = ComputePickerFields(c.esl, c.color);
        EXPECT_EQ(f.decimal.ToUtf8(), c.decimal) << c.what;
        EXPECT_EQ(f.hex.ToUtf8(), c.hex) << c.what;
        EXPECT_EQ(f.esl, c.shownEsl) << c.what;
        EXPECT_EQ(f.statusBack, c.back) << c.what;
    }
    // The status text colour contrasts with the swapped colour.
    const PickerFields white = ComputePickerFields({}, 0xFFFFFF);
    EXPECT_EQ(white.statusText, 0x8FAF9Fu);
}

// The cases expect ParseColorTriple to trim spaces and drop empty parts (" 1 ,, 2, 3 " gives
// 1|2|3). Only the text inside the first "(...)" that has content is used ("ESL (128,240,120) and
// (1,2)" gives 128|240|120). An empty or unclosed bracket falls back to the whole text. The parts
// are not checked to be numbers, and anything but exactly three parts fails.
TEST(PickerFieldsTest, PastedTriples) {
    struct Case {
        const char* text;
        bool ok;
        const char* parts;
    };
    const Case cases[] = {
        {"RGB (10, 20, 30)", true, "10|20|30"},
        {"10,20,30", true, "10|20|30"},
        {" 1 ,, 2, 3 ", true, "1|2|3"},
        {"ESL (128,240,120) and (1,2)", true, "128|240|120"},
        {"()1,2,3", true, "()1|2|3"},
        {"10,20", false, ""},
        {"", false, ""},
        {"1,2,3,4", false, ""},
        {"RGB (1,2,3", true, "RGB (1|2|3"},
    };
    for (const Case& c : cases) {
        rg_WenBenShuZuLei parts;
        EXPECT_EQ(ParseColorTriple(W(c.text), parts), c.ok) << c.text;
        // A failed parse leaves nothing to compare, so only successes have their parts joined.
        if (!c.ok) continue;
        std::string joined;
        for (int i = 0; i < parts.GetCount(); ++i)
            joined += (i ? "|" : "") + parts[i].ToUtf8();
        EXPECT_EQ(joined, c.parts) << c.text;
    }
}

TEST(PickerFieldsTest, CellInfoText) {
    // PickerCellInfoText(pinned, saturation) picks the pinned or unpinned text and adds a
    // saturation suffix only when saturation is not 240.
    EXPECT_EQ(PickerCellInfoText(false, 240), kUnpinnedInfo);
    EXPECT_EQ(PickerCellInfoText(true, 240), kPinnedInfo);
    EXPECT_EQ(PickerCellInfoText(false, 120), kUnpinnedInfo + W(" 饱和度120"));
}

// Checks the starting state: the picker is placed above the default anchor at left 100 and top
// 210, all fields show kOrange, the status label is coloured with it, and the current ESL matches.
TEST_F(PickerTest, PlacedAboveTheAnchorWithTheColourInItsFields) {
    const int32_t result = Run(kOrange, [&](Picker& p) {
        EXPECT_TRUE(p.IsVisible());
        EXPECT_EQ(p.GetWidth(), 797);
        EXPECT_EQ(p.GetHeight(), 490);
        EXPECT_EQ(p.GetLeft(), 100);
        EXPECT_EQ(p.GetTop(), 210);
        EXPECT_EQ(Fields(p), "16746496 #FF8800 255,136,0 21,240,120");
        EXPECT_EQ(p.StatusLabel().GetText(), kUnpinnedInfo);
        EXPECT_EQ(p.StatusLabel().GetBackColor(), kOrange);
        EXPECT_EQ(Esl(p.CurrentEsl()), "21,240,120");
        // The six number fields have up-down controls over 0-255, E, S, L too.
        for (rg_edit_box* f : {&p.RedField(), &p.GreenField(), &p.BlueField(), &p.HueField(), &p.SaturationField(),
                               &p.LuminanceField()}) {
            EXPECT_TRUE(f->HasSpin());
            EXPECT_EQ(f->SpinMaximum(), 255);
        }
        EXPECT_FALSE(p.HexField().HasSpin());
        // A spin step re-derives every other field at once: red 255 to 254 gives decimal 16680960,
        // hex #FE8800 and luminance 119. The step back restores kOrange for the checks that
        // follow.
        p.RedField().SpinStep(-1);
        EXPECT_EQ(Fields(p), "16680960 #FE8800 254,136,0 21,240,119");
        p.RedField().SpinStep(1);
        // The grid the user sees, at saturation 240.
        const ColorGridGeometry g = Geometry(p);
        auto centre = [&](int r, int c) {
            return p.GridView().GetPixel(g.Left(c) + int(g.cellWidth) / 2, g.Top(r) + int(g.cellHeight) / 2);
        };
        EXPECT_EQ(centre(0, 0), 0);
        EXPECT_EQ(centre(0, 29), 0xFFFFFF);
        EXPECT_EQ(centre(29, 0), 0xFFFFFF);
        EXPECT_EQ(centre(29, 29), 0);
        EXPECT_EQ(centre(14, 14), EslToRgb(115, 240, 231));
    });
    // -1 because no colour was chosen; the window was closed by Run's cleanup.
    EXPECT_EQ(result, -1);
    EXPECT_GE(pump.calls, 1);
}

// ShowModal with an anchor control places the picker the same way as the anchor's rectangle
// (control at 100,700 sized 200x30). The hook does not destroy the window: Enter (key 13) in the
// hex field closes it and returns "#010203" as 0x030201, with red in the low byte.
TEST_F(PickerTest, PlacedNextToAnAnchorControl) {
    CKorWinForm anchor;
    anchor.SetBorderStyle(0);
    ASSERT_TRUE(anchor.CreateInWidget(nullptr, 100, 700, 200, 30, 0));
    pump.onPump = [&] {
        EXPECT_EQ(picker.GetLeft(), 100);
        EXPECT_EQ(picker.GetTop(), 210);
        picker.HexField().SetText(W("#010203"));
        picker.HexField().OnKeyDown.Fire(&picker.HexField(), 13, 0);
    };
    EXPECT_EQ(picker.ShowModal(&anchor, -1), 0x030201);
}

// The anchor's bottom is 130, and 130+490 fits within 1080, so the picker opens below at top 130.
// Left is 1920-797 = 1123, pulled in from the anchor's left of 1700 to keep the picker on the
// screen.
TEST_F(PickerTest, PlacedBelowWhenThereIsRoom) {
    Run(
        kOrange,
        [&](Picker& p) {
            EXPECT_EQ(p.GetLeft(), 1123);
            EXPECT_EQ(p.GetTop(), 130);
        },
        rg_JuXingLei(1700, 100, 1920, 130));
}

TEST_F(PickerTest, EnterTakesTheDecimalField) {
    const int32_t result = Run(kOrange, [&](Picker& p) {
        p.DecimalField().SetText(W("255"));
        EXPECT_EQ(Fields(p), "255 #0000FF 0,0,255 160,240,120");
        QTest::keyClick(p.DecimalField().Window(), Qt::Key_Return);
        EXPECT_FALSE(p.IsCreated());
    });
    EXPECT_EQ(result, 0xFF0000);
    EXPECT_EQ(pump.calls, 1);
}

// The hex edit updates the decimal field, and a left button up on the status label ends the loop
// with that colour, #102030 returned as 0x302010.
TEST_F(PickerTest, ClickOnTheStatusLabelTakesTheDecimalField) {
    const int32_t result = Run(kOrange, [&](Picker& p) {
        p.HexField().SetText(W("#102030"));
        p.StatusLabel().OnLeftButtonUp.Fire(&p.StatusLabel(), 1, 1, 0);
    });
    EXPECT_EQ(result, 0x302010);
}

// Each edit rewrites every other field and leaves the edited one as typed. Text that is not a
// colour still yields one. An overlong decimal gives black; a hex of more than six digits or an
// empty hex gives 0. Blue "300" keeps only its low byte, 300-256 = 44, shown as #00002C. A
// non-number green counts as 0. The cases run in order, each starting from the state the previous
// one left.
TEST_F(PickerTest, EachEditUpdatesTheOtherFields) {
    Run(kOrange, [&](Picker& p) {
        struct Case {
            rg_edit_box* field;
            const char* text;
            const char* fields;
        };
        const Case cases[] = {
            {&p.RedField(), "16", "1083392 #108800 16,136,0 75,240,64"},
            {&p.HexField(), "#FF8800", "16746496 #FF8800 255,136,0 21,240,120"},
            {&p.HueField(), "0", "16711680 #FF0000 255,0,0 0,240,120"},
            {&p.LuminanceField(), "240", "16777215 #FFFFFF 255,255,255 0,240,240"},
            {&p.DecimalField(), "65280", "65280 #00FF00 0,255,0 80,240,120"},
            // Texts that are no colour still give one.
            {&p.DecimalField(), "-99999999999999", "-99999999999999 #000000 0,0,0 0,0,0"},
            {&p.HexField(), "#000000FF", "0 #000000FF 0,0,0 0,0,0"},
            {&p.HexField(), "", "0  0,0,0 0,0,0"},
            {&p.BlueField(), "300", "44 #00002C 0,0,300 160,240,20"},
            {&p.GreenField(), "abc", "44 #00002C 0,abc,300 160,240,20"},
            {&p.SaturationField(), "+99999999999", "255 #0000FF 0,0,255 160,+99999999999,20"},
        };
        for (const Case& c : cases) {
            c.field->SetText(W(c.text));
            EXPECT_EQ(Fields(p), c.fields) << c.text;
        }
        // Neither the ESL arrays nor the hovered cell follow typing.
        EXPECT_EQ(Esl(p.CurrentEsl()), "21,240,120");
        EXPECT_EQ(p.StatusLabel().GetBackColor() & ~0xFFFFFF, 0);
    });
}

// A left button down on a label pastes the clipboard into the picker. The RGB and ESL labels go
// through ParseColorTriple; the decimal and hex labels take the text as it is.
TEST_F(PickerTest, PastingAValidAndAnInvalidRgbText) {
    Run(kOrange, [&](Picker& p) {
        auto* hex = qobject_cast<QLineEdit*>(p.HexField().Window());
        ASSERT_NE(hex, nullptr);
        int hexChanges = 0;
        // Counts the hex line edit's textChanged signals, to show one valid paste sets the hex
        // text exactly once.
        QObject::connect(hex, &QLineEdit::textChanged, [&] { ++hexChanges; });

        SetClipboardText(W("RGB (10, 20, 30)"));
        p.RgbLabel().OnLeftButtonDown.Fire(&p.RgbLabel(), 1, 1, 0);
        EXPECT_EQ(Fields(p), "660510 #0A141E 10,20,30 140,120,18");
        EXPECT_EQ(hexChanges, 1);

        // A two-part text fails to parse: the status shows the RGB format message and the fields
        // keep the last good colour.
        SetClipboardText(W("10,20"));
        p.RgbLabel().OnLeftButtonDown.Fire(&p.RgbLabel(), 1, 1, 0);
        EXPECT_EQ(p.StatusLabel().GetText(), W("你粘贴的RGB不合规，格式为 RGB (128,128,128)"));
        EXPECT_EQ(Fields(p), "660510 #0A141E 10,20,30 140,120,18");
        // The message is temporary: the status timer runs with a 1000 ms interval to put the
        // previous status text back.
        EXPECT_TRUE(p.StatusTimer().IsRunning());
        EXPECT_EQ(p.StatusTimer().GetInterval(), 1000);

        SetClipboardText(W("ESL (0, 240, 120)"));
        p.EslLabel().OnLeftButtonDown.Fire(&p.EslLabel(), 1, 1, 0);
        EXPECT_EQ(Fields(p), "16711680 #FF0000 255,0,0 0,240,120");
        // An empty clipboard fails the ESL paste with the ESL format message.
        SetClipboardText(W(""));
        p.EslLabel().OnLeftButtonDown.Fire(&p.EslLabel(), 1, 1, 0);
        EXPECT_EQ(p.StatusLabel().GetText(), W("你粘贴的ESL不合规，格式为 ESL (128,240,120)"));

        SetClipboardText(W("255"));
        p.DecimalLabel().OnLeftButtonDown.Fire(&p.DecimalLabel(), 1, 1, 0);
        EXPECT_EQ(Fields(p), "255 #0000FF 0,0,255 160,240,120");
        SetClipboardText(W("#FF8800"));
        p.HexLabel().OnLeftButtonDown.Fire(&p.HexLabel(), 1, 1, 0);
        EXPECT_EQ(Fields(p), "16746496 #FF8800 255,136,0 21,240,120");
    });
}

// Right button up on each label copies that label's format of the current colour, and the status
// confirms it. A double click on the decimal or hex field copies the colour in its stored byte
// order instead: 35071 is 0x0088FF, i.e. kOrange. The status then names the copied value.
TEST_F(PickerTest, CopyingShowsWhatWasCopied) {
    Run(kOrange, [&](Picker& p) {
        struct Case {
            std::function<void()> act;
            const char* clipboard;
            const char* status;
        };
        const Case cases[] = {
            {[&] { p.RgbLabel().OnRightButtonUp.Fire(&p.RgbLabel(), 1, 1, 0); }, "RGB (255,136,0)", "已复制"},
            {[&] { p.EslLabel().OnRightButtonUp.Fire(&p.EslLabel(), 1, 1, 0); }, "ESL (21,240,120)", "已复制"},
            {[&] { p.HexLabel().OnRightButtonUp.Fire(&p.HexLabel(), 1, 1, 0); }, "#FF8800", "已复制"},
            {[&] { p.DecimalLabel().OnRightButtonUp.Fire(&p.DecimalLabel(), 1, 1, 0); }, "16746496", "已复制"},
            {[&] { p.DecimalField().OnLeftDoubleClick.Fire(&p.DecimalField(), 1, 1, 0); }, "35071",
             "已复制Korlin颜色:35071"},
            {[&] { p.HexField().OnLeftDoubleClick.Fire(&p.HexField(), 1, 1, 0); }, "0x0088FF",
             "已复制Korlin颜色:0x0088FF"},
        };
        for (const Case& c : cases) {
            // Resetting the clipboard before each case proves the action wrote to it.
            SetClipboardText(W("before"));
            c.act();
            EXPECT_EQ(GetClipboardText().ToUtf8(), c.clipboard);
            EXPECT_EQ(p.StatusLabel().GetText().ToUtf8(), c.status);
        }
        // A double click on another field copies nothing.
        SetClipboardText(W("before"));
        p.RedField().OnLeftDoubleClick.Fire(&p.RedField(), 1, 1, 0);
        EXPECT_EQ(GetClipboardText().ToUtf8(), "before");
    });
}

// ShowStatus remembers the text that was showing when its timer was not already running. A second
// message within the interval keeps that memory, so the timer brings back the first message, not
// the unpinned text, and then stops.
TEST_F(PickerTest, TwoMessagesWithinOneSecondRestoreTheFirst) {
    Run(kOrange, [&](Picker& p) {
        p.ShowStatus(W("第一"));
        p.ShowStatus(W("第二"));
        EXPECT_EQ(p.StatusLabel().GetText(), W("第二"));
        p.StatusTimer().OnTimer.Fire(&p.StatusTimer());
        EXPECT_EQ(p.StatusLabel().GetText(), W("第一"));
        EXPECT_FALSE(p.StatusTimer().IsRunning());
        // One message alone gives the text from before it back.
        p.ShowStatus(W("第三"));
        p.StatusTimer().OnTimer.Fire(&p.StatusTimer());
        EXPECT_EQ(p.StatusLabel().GetText(), W("第一"));
    });
}

// Hovering loads a cell's colour into the fields and draws it enlarged, so the pixel just left of
// the cell turns kGridCellPen. Moving on restores it to the button face. The cached grid under the
// picker's packed size holds no enlargement, and a left button up over a cell ends the loop with
// that cell's colour.
TEST_F(PickerTest, HoverEnlargesTheCellAndLoadsIt) {
    const int32_t result = Run(kOrange, [&](Picker& p) {
        const ColorGridGeometry g = Geometry(p);
        MoveTo(p, 5, 7);
        EXPECT_EQ(p.DrawnRow(), 5);
        EXPECT_EQ(p.DrawnColumn(), 7);
        EXPECT_EQ(Fields(p), CellFields(5, 7));
        EXPECT_EQ(p.GridView().GetPixel(g.Left(7) - 1, g.Top(5) + 4), kGridCellPen);
        MoveTo(p, 5, 8);
        EXPECT_EQ(p.GridView().GetPixel(g.Left(7) - 1, g.Top(5) + 4), kColorButtonFace);
        EXPECT_EQ(p.GridView().GetPixel(g.Left(8) - 1, g.Top(5) + 4), kGridCellPen);
        // The cached grid shows no enlarged cell.
        const auto* cached = ColourPickerTable.Find(rg_Quorvane_MingLingJi::PackTwoWords(797, 490));
        ASSERT_NE(cached, nullptr);
        const auto* bitmap = dynamic_cast<const rg_WeiTuDuiXiangLei*>(cached->get());
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(RefFromColor(bitmap->Image().pixelColor(g.Left(8) - 1, g.Top(5) + 4)), kColorButtonFace);
        // Releasing the left button over the cell chooses it.
        p.GridView().OnLeftButtonUp.Fire(&p.GridView(), g.Left(8) + 4, g.Top(5) + 4, 0);
    });
    EXPECT_EQ(result, EslToRgb(GridCellEsl(5, 8, 240)));
}

TEST_F(PickerTest, CtrlHeldFreezesTheHover) {
    Run(kOrange, [&](Picker& p) {
        MoveTo(p, 3, 3);
        // While the fake key state reports Ctrl held, pointer moves leave the hovered cell and the
        // fields as they were; once Ctrl is released, the next move loads the new cell.
        keys.down.insert(vk::kControl);
        MoveTo(p, 20, 20);
        EXPECT_EQ(p.DrawnRow(), 3);
        EXPECT_EQ(p.DrawnColumn(), 3);
        EXPECT_EQ(Fields(p), CellFields(3, 3));
        keys.down.clear();
        MoveTo(p, 20, 20);
        EXPECT_EQ(Fields(p), CellFields(20, 20));
    });
}

// A right click pins the hovered colour. The fields then stay while DrawnRow still follows the
// pointer. A right click on a different colour moves the pin there; a right click on the pinned
// colour unpins, and later moves load cells again.
TEST_F(PickerTest, PinningAndUnpinning) {
    Run(kOrange, [&](Picker& p) {
        MoveTo(p, 4, 4);
        RightClick(p, 4, 4);
        EXPECT_TRUE(p.IsPinned());
        EXPECT_EQ(p.StatusLabel().GetText(), kPinnedInfo);
        // Pinned: the fields stay while the pointer moves on.
        MoveTo(p, 10, 12);
        EXPECT_EQ(Fields(p), CellFields(4, 4));
        EXPECT_EQ(p.DrawnRow(), 10);
        // A right click on another colour moves the pin there.
        RightClick(p, 10, 12);
        EXPECT_TRUE(p.IsPinned());
        EXPECT_EQ(Fields(p), CellFields(10, 12));
        // After pinning, the picker's current ESL and its hovered ESL are the same cell.
        EXPECT_EQ(Esl(p.CurrentEsl()), Esl(p.HoveredEsl()));
        MoveTo(p, 11, 12);
        EXPECT_EQ(Fields(p), CellFields(10, 12));
        MoveTo(p, 10, 12);
        // A right click on the pinned colour unpins and loads the hovered cell.
        RightClick(p, 10, 12);
        EXPECT_FALSE(p.IsPinned());
        EXPECT_EQ(p.StatusLabel().GetText(), kUnpinnedInfo);
        MoveTo(p, 11, 12);
        EXPECT_EQ(Fields(p), CellFields(11, 12));
    });
}

// The slider runs 1 to 241 with steps of 10, and saturation is 241 minus its position: 1 gives
// 240, 121 gives 120 and 241 gives 0. A saturation change rewrites the current ESL, the fields and
// the status suffix, and redraws the grid. The cache entry for this size exists while the picker
// is open and is removed when it closes at a saturation other than 240.
TEST_F(PickerTest, SaturationFromTheSliderPosition) {
    const int32_t key = rg_Quorvane_MingLingJi::PackTwoWords(797, 490);
    Run(kOrange, [&](Picker& p) {
        ASSERT_TRUE(ColourPickerTable.Contains(key));
        // The slider is laid out as wide as the status label.
        EXPECT_EQ(p.SaturationSlider().GetWidth(), p.StatusLabel().GetWidth());
        EXPECT_EQ(p.SaturationSlider().GetMaximum(), 241);
        EXPECT_EQ(p.SaturationSlider().GetStep(), 10);
        EXPECT_EQ(p.SaturationSlider().GetPosition(), 1);
        p.SaturationSlider().SetPosition(121);
        EXPECT_EQ(p.Saturation(), 120);
        EXPECT_EQ(p.StatusLabel().GetText(), kUnpinnedInfo + W(" 饱和度120"));
        EXPECT_EQ(Esl(p.CurrentEsl()), "21,120,120");
        EXPECT_EQ(p.HexField().GetText(), rg_Quorvane_MingLingJi::ColorToHexText(EslToRgb(21, 120, 120)));
        // The grid is drawn again at the new saturation, and cached so.
        const ColorGridGeometry g = Geometry(p);
        EXPECT_EQ(p.GridView().GetPixel(g.Left(3) + 4, g.Top(10) + 4), EslToRgb(GridCellEsl(10, 3, 120)));
        ASSERT_TRUE(ColourPickerTable.Contains(key));
        MoveTo(p, 10, 3);
        EXPECT_EQ(Fields(p), CellFields(10, 3, 120));
        // A click on the slider's first end box moves it back one step.
        rg_painter* bar = p.SaturationSlider().VisibleCanvas();
        // Position 121 minus one step of 10 is 111, and 241-111 gives 130.
        bar->OnLeftButtonDown.Fire(bar, 2, 5, 0);
        EXPECT_EQ(p.Saturation(), 130);
        p.SetSaturationPosition(1);
        EXPECT_EQ(p.Saturation(), 240);
        EXPECT_EQ(p.StatusLabel().GetText(), kUnpinnedInfo);
        p.SetSaturationPosition(241);
        EXPECT_EQ(p.Saturation(), 0);
    });
    // Closed at another saturation than 240, its grid leaves the cache.
    EXPECT_FALSE(ColourPickerTable.Contains(key));
}

// Losing activation closes the picker and returns -1, even though a cell was hovered.
TEST_F(PickerTest, LosingActivationLeavesWithoutAColour) {
    const int32_t result = Run(kOrange, [&](Picker& p) {
        MoveTo(p, 4, 4);
        p.OnDeactivated.Fire(&p);
        EXPECT_FALSE(p.IsCreated());
    });
    EXPECT_EQ(result, -1);
}

// With quit set, the fake pump ends the loop at once: ShowModalAt returns -1 and the window is
// destroyed.
TEST_F(PickerTest, QuittingEndsTheLoop) {
    pump.quit = true;
    EXPECT_EQ(picker.ShowModalAt(rg_JuXingLei(0, 0, 10, 10), kOrange), -1);
    EXPECT_FALSE(picker.IsCreated());
}

// Seeds the cache under the picker's size with a bitmap filled with (1,2,3). The picker draws that
// bitmap instead of computing a grid, so a grid pixel reads 0x030201.
TEST_F(PickerTest, TheGridOfTheSameSizeComesFromTheCache) {
    auto marker = std::make_shared<rg_WeiTuDuiXiangLei>(QImage(785, 416, QImage::Format_RGB32));
    QImage image = marker->Image();
    image.fill(QColor(1, 2, 3));
    marker->SetImage(image);
    ColourPickerTable.Set(rg_Quorvane_MingLingJi::PackTwoWords(797, 490), marker);
    Run(kOrange, [&](Picker& p) { EXPECT_EQ(p.GridView().GetPixel(100, 100), 0x030201); });
}

// Showing an open picker again closes it and starts afresh. Run's second pass runs nested inside
// the inner ShowModalAt, where the pin, the saturation of 120, the slider, the drawn cell and the
// fields are all back to their starting state for 0xFF0000. The inner call returns -1 because
// Run's cleanup destroys it.
TEST_F(PickerTest, AnOpenPickerIsClosedAndResetByTheNextShow) {
    Run(kOrange, [&](Picker& p) {
        MoveTo(p, 4, 4);
        RightClick(p, 4, 4);
        EXPECT_TRUE(p.IsPinned());
        p.SaturationSlider().SetPosition(121);
        nested = [&](Picker& again) {
            EXPECT_FALSE(again.IsPinned());
            EXPECT_EQ(again.Saturation(), 240);
            EXPECT_EQ(again.SaturationSlider().GetPosition(), 1);
            EXPECT_EQ(again.StatusLabel().GetText(), kUnpinnedInfo);
            EXPECT_EQ(again.DrawnRow(), -1);
            EXPECT_EQ(Fields(again), "255 #0000FF 0,0,255 160,240,120");
        };
        EXPECT_EQ(p.ShowModalAt(rg_JuXingLei(0, 0, 10, 10), 0xFF0000), -1);
    });
}

}  // namespace

namespace {

// Sends real Qt mouse events instead of firing handlers. A move to cell (6,2) sets the drawn cell,
// and a click on the status label closes the picker with that cell's colour.
TEST_F(PickerTest, WindowEventsReachTheHandlers) {
    const int32_t result = Run(kOrange, [&](Picker& p) {
        const ColorGridGeometry g = Geometry(p);
        // Qt sends no move to where the pointer already is (a repeated run).
        QTest::mouseMove(p.GridView().Window(), QPoint(g.Left(0) + 4, g.Top(0) + 4));
        QTest::mouseMove(p.GridView().Window(), QPoint(g.Left(2) + 4, g.Top(6) + 4));
        EXPECT_EQ(p.DrawnRow(), 6);
        EXPECT_EQ(p.DrawnColumn(), 2);
        QTest::mouseClick(p.StatusLabel().Window(), Qt::LeftButton);
        EXPECT_FALSE(p.IsCreated());
    });
    EXPECT_EQ(result, EslToRgb(GridCellEsl(6, 2, 240)));
}

}  // namespace

namespace {

// With the program's own message pump: another window taking the activation
// closes the picker without a colour.
TEST(PickerWithMessages, AnotherWindowActivatedClosesThePicker) {
    // Only the clock and screens are faked here, so the picker runs the program's own message pump
    // and real window activation.
    FakeClock clock;
    FixedScreen screen;
    ScopedService<IClock> clockGuard{&services::SetClock, &clock};
    ScopedService<IScreens> screenGuard{&services::SetScreens, &screen};
    Picker picker;
    QWidget other;
    bool gaveUp = false;
    int passes = 0;
    // Every millisecond, while the picker is the active window, shows and activates another widget
    // so the picker loses activation.
    QTimer activate;
    QObject::connect(&activate, &QTimer::timeout, [&] {
        // After 10000 passes it gives up and destroys the picker, so the test cannot hang; gaveUp
        // must stay false, proving activation closed it.
        if (++passes > 10000) {
            gaveUp = true;
            picker.DestroyWindow();
            return;
        }
        if (picker.IsCreated() && picker.Window()->isActiveWindow()) {
            other.show();
            other.activateWindow();
        }
    });
    activate.start(1);
    EXPECT_EQ(picker.ShowModalAt(rg_JuXingLei(0, 0, 10, 10), kOrange), -1);
    EXPECT_FALSE(gaveUp);
    EXPECT_FALSE(picker.IsCreated());
}

}  // namespace
