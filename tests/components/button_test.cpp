/*
 * Tests a button widget and its check-box subclass at two levels. Pure functions for colour
 * resolution, layout and caption splitting are checked against tables of worked cases. Live
 * buttons built inside a form are checked by reading pixels of their hidden drawing canvas and by
 * firing events at their canvases. Before each widget test, a fixture installs a temporary program
 * directory, a fake clock and a fake key/cursor state, and a `Log` object records which handlers
 * fire and in what order. Text sizes are seeded into the shared text-size cache rather than
 * measured, so expected positions can be worked out by hand, and picture tests clear the shared
 * icon-cache globals around each run.
 */
#include "components/button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "components/dpi_scale.h"
#include "components/icon_cache.h"
#include "components/text_measure.h"
#include "framework/core/files.h"
#include "framework/gui/form.h"
#include "tests/support/fakes.h"
#include "tests/support/gui/fake_timers.h"
#include "textdata/globals.h"

namespace {

using namespace rg_QuorvaneMingLingJi_ChuangKouZuJian;
using rg_Quorvane_MingLingJi::ScaleForDpi;

// Most test buttons get this size, and many pixel checks derive centres and edges from it: a
// 20-pixel picture centred across 200 starts at (200 - 20) / 2 = 90.
constexpr int kWidth = 200;
constexpr int kHeight = 40;

// These are one-colour SVG documents used as state pictures. Canvas pixels read back with blue in
// the high byte and red in the low byte, so this red document is expected as 0x0000FF, and a
// QColor(0, 0, 255) image is expected as 0xFF0000.
const char* kRed =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
    "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>";
const char* kGrey =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
    "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#646464\"/></svg>";
const char* kBlack =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
    "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#000000\"/></svg>";
const char* kWhite =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
    "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#ffffff\"/></svg>";
// The document stops in the middle of an element and cannot render, so it tests that a failed
// render leaves no picture behind.
const char* kBroken = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect";

// Returns the slot of a font description in the text-size cache, adding one on first use. A new
// empty entry is appended to both Widths and Heights, and the description is mapped to the last
// index, so the two vectors stay the same length and index-aligned.
int32_t FontIndex(const CWString& description) {
    const int32_t* index = TextSizeCache.FontIndex.Find(description);
    if (!index) {
        TextSizeCache.Widths.emplace_back();
        TextSizeCache.Heights.emplace_back();
        TextSizeCache.FontIndex.Set(description, static_cast<int32_t>(TextSizeCache.Widths.size()) - 1);
        index = TextSizeCache.FontIndex.Find(description);
    }
    // The second Find after Set is needed because the first lookup returned null for a new
    // description.
    return *index;
}

// Tells the text-size cache the size of a text in a font, so that every
// position of the drawing is known.
void Seed(const CWString& description, const CWString& text, int32_t width, int32_t height) {
    // The same text key is written into both the width map and the height map of the font's slot,
    // overwriting any earlier seed for that text.
    const auto i = static_cast<size_t>(FontIndex(description));
    TextSizeCache.Widths[i].map[rg_Quorvane_MingLingJi::TextKey(text)] = width;
    TextSizeCache.Heights[i].map[rg_Quorvane_MingLingJi::TextKey(text)] = height;
}

// A font description of its own whose line height the cache answers as h.
CWString FontWithLineHeight(int32_t h) {
    // Appending h spaces gives each line height its own cache key. FontWithLineHeight(20) and
    // FontWithLineHeight(30) therefore create two separate slots, and seeding one never changes
    // the other.
    const CWString description = W("微软雅黑, 12, 0, 0, 0, 0, 0") + CWString(std::u16string(size_t(h), u' '));
    // The button's line height follows the height cached for LineHeightSampleText, as SvgPictures
    // shows with LineHeight() returning 30 after FontWithLineHeight(30).
    Seed(description, LineHeightSampleText, 30, h);
    return description;
}

// This handler target appends one string per event to `entries`, so tests can compare the exact
// order in which events fire. Every handler returns 0 except Changing, which returns `veto`.
struct Log : KorObject<Log> {
    static constexpr const char16_t* kClassName = u"ButtonTestLog";
    int Click(CKorObject*) {
        entries.push_back("click");
        return 0;
    }
    int Double(CKorObject*) {
        entries.push_back("double");
        return 0;
    }
    int Right(CKorObject*) {
        entries.push_back("right");
        return 0;
    }
    int Changing(CKorObject*) {
        entries.push_back("changing");
        // The return value decides the check change: the veto test shows that 1 stops both the
        // toggle and the click, while 2 lets both through.
        return veto;
    }
    // The recorded coordinates are the canvas-relative x and y of the move; the last argument is
    // ignored.
    int Move(CKorObject*, int x, int y, int) {
        entries.push_back("move " + std::to_string(x) + "," + std::to_string(y));
        return 0;
    }
    int Key(CKorObject*, int key, int) {
        entries.push_back("key " + std::to_string(key));
        return 0;
    }
    // Tests clear this vector before binding when they reuse the fixture's Log across several
    // buttons.
    std::vector<std::string> entries;
    int veto = 0;
    // Holds the binding object that Bind passes to each of the button's events through For(&log).
    KorOwnEventPointer events;
};

// Its click handler resets the unique_ptr that owns the button which fired the event.
// AHandlerMayDestroyTheButton expects the press to return with that pointer null.
struct Destroyer : KorObject<Destroyer> {
    static constexpr const char16_t* kClassName = u"ButtonTestDestroyer";
    int Click(CKorObject*) {
        button.reset();
        return 0;
    }
    std::unique_ptr<rg_QuorvaneAnNiu1> button;
    KorOwnEventPointer events;
};

// Each test gets a fresh temporary program directory and a 400 x 300 form to host buttons. The
// fake clock and key-state services stay installed for the fixture's whole lifetime.
class Button : public ::testing::Test {
protected:
    void SetUp() override {
        // The override points the program directory at the temporary directory, and TearDown
        // clears it again so later tests do not see this directory.
        SetProgramDirectoryOverride(CWString::FromUtf8(dir.path()));
        form.CreateInWidget(nullptr, 0, 0, 400, 300, 0);
    }
    void TearDown() override { SetProgramDirectoryOverride(CWString()); }

    bool Create(rg_QuorvaneAnNiu1& b, int width = kWidth, int height = kHeight) {
        // Every button is placed at the form's top-left corner; the last argument is 150 for all
        // buttons made through this helper.
        return b.CreateInContainer(form, 0, 0, width, height, 150);
    }
    void Bind(rg_QuorvaneAnNiu1& b) {
        // All six events share one binding target, so log.entries holds the bound button's events
        // in firing order.
        CKorEventObjectPointer* t = log.events.For(&log);
        b.OnClick.Bind<&Log::Click>(t);
        b.OnDoubleClick.Bind<&Log::Double>(t);
        b.OnRightClick.Bind<&Log::Right>(t);
        b.OnCheckChanging.Bind<&Log::Changing>(t);
        b.OnMouseMove.Bind<&Log::Move>(t);
        b.OnKeyDown.Bind<&Log::Key>(t);
    }
    // Pixels are read from the hidden drawing canvas, not the visible one;
    // ColoursOnTheCanvasPerState checks that both hold the same image.
    static int64_t Pixel(rg_QuorvaneAnNiu1& b, int x, int y) { return b.DrawingCanvas()->GetPixel(x, y); }
    // Whether a pixel of exactly that colour lies in the rectangle.
    static bool Has(rg_QuorvaneAnNiu1& b, uint32_t color, int x0, int y0, int x1, int y1) {
        // Both bounds are inclusive, so passing kWidth - 1 and kHeight - 1 scans the whole 200 x
        // 40 canvas.
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                if (Pixel(b, x, y) == color) return true;
            }
        }
        return false;
    }

    TempDir dir;
    FakeClock clock;
    // Members are built in declaration order. The fake clock and key state are therefore installed
    // before the form and Log exist, and removed only after both are destroyed.
    ScopedService<IClock> installClock{&services::SetClock, &clock};
    FakeKeyState keys;
    ScopedService<IKeyState> installKeys{&services::SetKeyState, &keys};
    CKorWinForm form;
    Log log;
};

// In these arrays, -2 in a non-normal state means the normal state's entry, kParentBackground
// means the parent argument, and -1 means the button face colour.
TEST(ButtonColors, EachStateResolvesItsReservedValues) {
    const int32_t P = kParentBackground;
    struct Case {
        const char* name;
        StateColors text, back, border;
        int32_t index, parent;
        ButtonColors expected;
    };
    const StateColors texts{0, 0x0000FF, -2, 0xC0C0C0};
    const StateColors backs{0xECECEC, 0xFBF1E5, 0xFBF1E5, -2};
    const StateColors borders{0xC0C0C0, 0xDB8417, -2, -2};
    // Each case lists text, background and border arrays, a state index and a parent background,
    // then the expected {background, text, border}. For example, "pressed" index 2 keeps its own
    // 0xFBF1E5 background, while its text -2 and border -2 fall back to entries 0: text 0 and
    // border 0xC0C0C0.
    const Case cases[] = {
        {"normal", texts, backs, borders, 0, -1, {0xECECEC, 0, 0xC0C0C0}},
        {"hover", texts, backs, borders, 1, -1, {0xFBF1E5, 0x0000FF, 0xDB8417}},
        {"pressed text -2 is the normal text", texts, backs, borders, 2, -1, {0xFBF1E5, 0, 0xC0C0C0}},
        {"disabled background -2 is the normal one", texts, backs, borders, 3, -1, {0xECECEC, 0xC0C0C0, 0xC0C0C0}},
        {"index past the end picks the last", texts, backs, borders, 7, -1, {0xECECEC, 0xC0C0C0, 0xC0C0C0}},
        {"normal -2 falls to the defaults",
         {-2, -2, -2, -2},
         {-2, -2, -2, -2},
         {-2, -2, -2, -2},
         1,
         -1,
         {0xECECEC, 0, 0}},
        {"border -2 everywhere takes the text colour",
         {0x123456, 0, 0, 0},
         backs,
         {-2, -2, -2, -2},
         0,
         -1,
         {0xECECEC, 0x123456, 0x123456}},
        {"parent background given", texts, {P, P, P, P}, {P, P, P, P}, 0, 0x00AA00, {0x00AA00, 0, 0x00AA00}},
        {"parent background still -1 is the button face",
         texts,
         {P, P, P, P},
         {P, -1, P, P},
         1,
         -1,
         {kColorButtonFace, 0x0000FF, kColorButtonFace}},
        {"-1 is the button face",
         {-1, 0, 0, 0},
         {-1, 0, 0, 0},
         borders,
         0,
         0x00AA00,
         {kColorButtonFace, kColorButtonFace, 0xC0C0C0}},
    };
    for (const Case& c : cases) {
        const ButtonColors r = ResolveButtonColors(c.text, c.back, c.border, c.index, c.parent);
        EXPECT_EQ(r.background, c.expected.background) << c.name;
        EXPECT_EQ(r.text, c.expected.text) << c.name;
        EXPECT_EQ(r.border, c.expected.border) << c.name;
    }
    struct Index {
        int32_t state;
        bool checkable, checked;
        int32_t expected;
    };
    // A checked, check-able button shows the pressed colours (2) in the normal, hover and pressed
    // states; disabled (3) stays 3. An unchecked or non-check-able button keeps its own state
    // index.
    const Index indices[] = {{0, false, true, 0}, {0, true, false, 0}, {0, true, true, 2},
                             {1, true, true, 2},  {2, true, true, 2},  {3, true, true, 3}};
    for (const Index& i : indices)
        EXPECT_EQ(ButtonColorIndex(i.state, i.checkable, i.checked), i.expected) << i.state << i.checked;
}

// All layout cases use a 200 x 40 client area with gap 5, margin 5 and line height 20. In "picture
// and caption as one block" the block is 16 + 5 + 60 = 81 wide, so left = (200 - 81) / 2 = 59, the
// caption x = 59 + 16 + 5 = 80, and the picture top = (40 - 12) / 2 = 14.
TEST(ButtonLayout, MarkPictureAndCaptionPositions) {
    struct Case {
        const char* name;
        ButtonLayoutInput in;
        int32_t size, left, markTop, pictureTop;
        std::vector<int32_t> lineX, lineY;
    };
    auto In = [](bool centred, int32_t markStyle, int32_t pw, int32_t ph, std::vector<int32_t> widths,
                 std::vector<int32_t> heights, bool multi = false, bool centreLines = true) {
        ButtonLayoutInput in;
        in.clientWidth = 200;
        in.clientHeight = 40;
        in.centred = centred;
        in.gap = 5;
        in.leftMargin = 5;
        in.markStyle = markStyle;
        in.lineHeight = 20;
        in.pictureWidth = pw;
        in.pictureHeight = ph;
        in.lineWidths = std::move(widths);
        in.lineHeights = std::move(heights);
        in.multiLine = multi;
        in.centreLines = centreLines;
        // There is one pixel between lines, so a second line after a 16-high first line starts 17
        // lower: {4, 21}.
        in.lineSpacing = 1;
        return in;
    };
    // A single 18-high line sits at (40 - 18) / 2 = 11. A 230-wide caption would start at (200 -
    // 230) / 2 = -15 and is held at the margin 5. Mark style 1 is 40 - 5 = 35 pixels, so its
    // caption starts at 5 + 35 + 5 = 45. In "two lines", the 30-wide line is centred inside the
    // 60-wide block: 70 + (60 - 30) / 2 = 85.
    const Case cases[] = {
        {"caption alone, centred", In(true, 0, 0, 0, {60}, {18}), 0, 0, 0, 0, {70}, {11}},
        {"caption alone, from the margin", In(false, 0, 0, 0, {60}, {18}), 0, 0, 0, 0, {5}, {11}},
        {"too wide: at least the margin", In(true, 0, 0, 0, {230}, {18}), 0, 0, 0, 0, {5}, {11}},
        {"picture and caption as one block", In(true, 0, 16, 12, {60}, {18}), 16, 59, 12, 14, {80}, {11}},
        {"picture alone: no gap", In(true, 0, 16, 16, {0}, {18}), 16, 92, 12, 12, {}, {}},
        {"picture from the margin", In(false, 0, 16, 16, {60}, {18}), 16, 5, 12, 12, {26}, {11}},
        {"mark style 1: the height minus the gap", In(false, 1, 0, 0, {60}, {18}), 35, 5, 2, 0, {45}, {11}},
        {"mark style 2: the caption's height", In(false, 2, 0, 0, {60}, {18}), 18, 5, 11, 0, {28}, {11}},
        {"mark style 2 without caption: the line height", In(false, 2, 0, 0, {0}, {18}), 20, 5, 10, 0, {}, {}},
        {"two lines, short one centred", In(true, 0, 0, 0, {30, 60}, {16, 16}, true), 0, 0, 0, 0, {85, 70}, {4, 21}},
        {"two lines, not centred lines",
         In(true, 0, 0, 0, {30, 60}, {16, 16}, true, false),
         0,
         0,
         0,
         0,
         {70, 70},
         {4, 21}},
        {"two lines with a mark", In(false, 2, 0, 0, {30, 60}, {10, 12}, true), 22, 5, 9, 0, {47, 32}, {9, 20}},
    };
    for (const Case& c : cases) {
        const ButtonLayout l = ComputeButtonLayout(c.in);
        EXPECT_EQ(l.size, c.size) << c.name;
        // `left` and a top are checked only when a mark or picture exists. With a mark, only
        // markTop is compared; without one, only pictureTop.
        if (c.size != 0) {
            EXPECT_EQ(l.left, c.left) << c.name;
            if (c.in.markStyle != 0)
                EXPECT_EQ(l.markTop, c.markTop) << c.name;
            else
                EXPECT_EQ(l.pictureTop, c.pictureTop) << c.name;
        }
        EXPECT_EQ(l.lineX, c.lineX) << c.name;
        EXPECT_EQ(l.lineY, c.lineY) << c.name;
    }
}

TEST(ButtonLayout, ExtremeLengthsGiveTheFormulasResults) {
    // Positions are worked out whole and only then held at the nearest end
    // of the 32-bit range: nothing wraps round, so positions keep their order.
    constexpr int32_t kMax = INT32_MAX;
    constexpr int32_t kMin = INT32_MIN;
    struct Case {
        const char* name;
        bool centred;
        int32_t markStyle, gap, leftMargin, pw, ph;
        std::vector<int32_t> widths, heights;
        int32_t size, left, top;
        std::vector<int32_t> lineX, lineY;
    };
    // In "gap INT_MIN" the block is 16 + INT_MIN + 60 = -2147483572 wide, so left = (200 +
    // 2147483572) / 2 = 1073741886 and the caption x = 1073741886 + 16 + INT_MIN = -1073741746. In
    // the mark case, the size 40 - INT_MIN = 2147483688 is held at INT_MAX, yet markTop = (40 -
    // 2147483688) / 2 = -1073741824 and the caption x = 5 + 2147483688 + INT_MIN = 45 both use the
    // whole value. In the last case the heights sum to INT_MAX + 1 + INT_MIN = 0, giving top 20,
    // and the second line at 20 + INT_MAX + 1 is held at INT_MAX.
    const Case cases[] = {
        {"gap INT_MAX puts the caption far right", true, 0, kMax, 5, 16, 12, {60}, {18}, 16, 5, 14, {kMax}, {11}},
        {"gap INT_MIN", true, 0, kMin, 5, 16, 12, {60}, {18}, 16, 1073741886, 14, {-1073741746}, {11}},
        {"picture width INT_MAX", true, 0, 5, 5, kMax, 12, {60}, {18}, kMax, 5, 14, {kMax}, {11}},
        {"picture width INT_MIN", true, 0, 5, 5, kMin, 12, {60}, {18}, kMin, 1073741891, 14, {-1073741752}, {11}},
        {"picture height INT_MIN", false, 0, 5, 5, 16, kMin, {60}, {18}, 16, 5, 1073741844, {26}, {11}},
        {"mark as high as the button minus a gap of INT_MIN",
         false,
         1,
         kMin,
         5,
         0,
         0,
         {60},
         {18},
         kMax,
         5,
         -1073741824,
         {45},
         {11}},
        {"left margin INT_MAX", false, 0, 5, kMax, 16, 12, {60}, {18}, 16, kMax, 14, {kMax}, {11}},
        {"two lines far right", true, 0, kMax, 5, 16, 12, {30, 60}, {16, 16}, 16, 5, 14, {kMax, kMax}, {4, 21}},
        {"caption lines of INT_MAX and INT_MIN height",
         false,
         0,
         5,
         5,
         0,
         0,
         {30, 60},
         {kMax, kMin},
         0,
         0,
         0,
         {20, 5},
         {20, kMax}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonLayoutInput in;
        in.clientWidth = 200;
        in.clientHeight = 40;
        in.centred = c.centred;
        in.gap = c.gap;
        in.leftMargin = c.leftMargin;
        in.markStyle = c.markStyle;
        in.lineHeight = 20;
        in.pictureWidth = c.pw;
        in.pictureHeight = c.ph;
        in.lineWidths = c.widths;
        in.lineHeights = c.heights;
        // Multi-line mode is on exactly when a case has more than one line; centreLines keeps the
        // struct's default, which the last case's centred {20, 5} relies on.
        in.multiLine = c.widths.size() > 1;
        const ButtonLayout l = ComputeButtonLayout(in);
        EXPECT_EQ(l.size, c.size);
        EXPECT_EQ(l.left, c.left);
        EXPECT_EQ(c.markStyle != 0 ? l.markTop : l.pictureTop, c.top);
        EXPECT_EQ(l.lineX, c.lineX);
        EXPECT_EQ(l.lineY, c.lineY);
        // A caption after a picture and a gap of some width never comes out
        // before the picture.
        if (c.size >= 0 && c.gap >= 0) {
            for (int32_t x : l.lineX)
                EXPECT_GE(x, l.left);
        }
    }
}

// Only the two-character CR LF pair separates lines. A lone LF or CR stays inside its line, and a
// trailing CR LF yields a final empty line.
TEST(ButtonCaption, SplitOnlyAtCrLf) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {{"a", {"a"}},
                          {"ab\r\ncd", {"ab", "cd"}},
                          {"a\nb", {"a\nb"}},
                          {"a\r\n\r\nb\r\n", {"a", "", "b", ""}},
                          {"a\rb", {"a\rb"}}};
    for (const Case& c : cases) {
        const rg_WenBenShuZuLei lines = SplitCaptionLines(W(c.text));
        std::vector<std::string> got;
        for (const CWString& line : lines)
            got.push_back(line.ToUtf8());
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

TEST_F(Button, DefaultsAndCheckBoxDefaults) {
    rg_QuorvaneAnNiu1 b;
    EXPECT_EQ(b.GetCaption(), CWString());
    EXPECT_EQ(b.GetState(), 0);
    EXPECT_TRUE(b.GetCentred());
    EXPECT_FALSE(b.GetCheckable());
    EXPECT_EQ(b.GetCheckStyle(), 0);
    EXPECT_TRUE(b.GetDrawingEnabled());
    EXPECT_EQ(b.GetGap(), 5);
    EXPECT_EQ(b.GetLeftMargin(), 5);
    EXPECT_TRUE(b.GetCentreLines());
    EXPECT_EQ(b.GetParentBackground(), -1);
    EXPECT_EQ(b.TextColors(), (StateColors{0, 0x0000FF, -2, 0xC0C0C0}));
    EXPECT_EQ(b.BackgroundColors(), (StateColors{0xECECEC, 0xFBF1E5, 0xFBF1E5, -2}));
    EXPECT_EQ(b.BorderColors(), (StateColors{0xC0C0C0, 0xDB8417, -2, -2}));
    EXPECT_EQ(b.DesignWidth(), DesignToPixels(500));
    EXPECT_EQ(b.DesignHeight(), DesignToPixels(350));

    // The check-box subclass differs here only in defaults: it is check-able with mark style 2,
    // not centred, has a zero left margin, and uses kParentBackground for the background and
    // border in all four states.
    rg_QuorvaneXuanZhongKuang1 box;
    const int32_t P = kParentBackground;
    EXPECT_TRUE(box.GetCheckable());
    EXPECT_EQ(box.GetCheckStyle(), 2);
    EXPECT_FALSE(box.GetCentred());
    EXPECT_EQ(box.GetLeftMargin(), 0);
    EXPECT_EQ(box.BackgroundColors(), (StateColors{P, P, P, P}));
    EXPECT_EQ(box.BorderColors(), (StateColors{P, P, P, P}));
    EXPECT_EQ(box.TextColors(), b.TextColors());
    EXPECT_EQ(box.DesignWidth(), b.DesignWidth());
    EXPECT_TRUE(box.IsKindOf(rg_QuorvaneAnNiu1::ClassInfo()));

    // Children 101..103; the visible one a tab stop unless told not to.
    ASSERT_TRUE(Create(b));
    EXPECT_EQ(b.DrawingCanvas()->GetId(), 101);
    EXPECT_EQ(b.HoverTimer().GetId(), 102);
    EXPECT_EQ(b.VisibleCanvas()->GetId(), 103);
    EXPECT_FALSE(b.DrawingCanvas()->GetVisible());
    EXPECT_TRUE(b.VisibleCanvas()->IsTabStop());
    rg_QuorvaneAnNiu1 plain;
    // The flag is set before creation and read back from the visible canvas afterwards.
    plain.SetNoTabStop(true);
    ASSERT_TRUE(plain.CreateInContainer(form, 0, 50, kWidth, kHeight, 151));
    EXPECT_FALSE(plain.VisibleCanvas()->IsTabStop());
}

// For each state, the corner pixels must show that state's border colour and the inner pixels its
// background, matching the default arrays.
TEST_F(Button, ColoursOnTheCanvasPerState) {
    rg_QuorvaneAnNiu1 b;
    const CWString font = FontWithLineHeight(20);
    b.SetFont(font);
    ASSERT_TRUE(Create(b));
    ASSERT_TRUE(b.IsDrawingReady());
    struct Case {
        int32_t state;
        uint32_t back, border;
    };
    const Case cases[] = {
        {0, 0xECECEC, 0xC0C0C0}, {1, 0xFBF1E5, 0xDB8417}, {2, 0xFBF1E5, 0xC0C0C0}, {3, 0xECECEC, 0xC0C0C0}};
    for (const Case& c : cases) {
        b.SetState(c.state);
        EXPECT_EQ(Pixel(b, 0, 0), c.border) << c.state;
        EXPECT_EQ(Pixel(b, kWidth - 1, kHeight - 1), c.border) << c.state;
        EXPECT_EQ(Pixel(b, 1, 1), c.back) << c.state;
        EXPECT_EQ(Pixel(b, kWidth / 2, kHeight / 2), c.back) << c.state;
    }
    // The visible canvas shows the drawing.
    EXPECT_EQ(b.VisibleCanvas()->Image(), b.DrawingCanvas()->Image());
    // 0xFF000000 follows the parent background; drawing disabled freezes the picture.
    b.SetState(0);
    // With the parent background still at its default -1, kParentBackground draws the button face;
    // once a parent colour is set, the button redraws with it.
    b.SetBackgroundColor(0, kParentBackground);
    EXPECT_EQ(Pixel(b, 1, 1), kColorButtonFace);
    b.SetParentBackground(0x00AA00);
    EXPECT_EQ(Pixel(b, 1, 1), 0x00AA00);
    // After drawing is disabled, a new parent colour does not redraw, so the old 0x00AA00 remains.
    b.SetDrawingEnabled(false);
    b.SetParentBackground(0x0000AA);
    EXPECT_EQ(Pixel(b, 1, 1), 0x00AA00);
}

// The caption is searched inside 2..197 x 2..37, so border pixels cannot match the expected
// colour.
TEST_F(Button, CaptionColourOfThePressedStateIsTheNormalOne) {
    const CWString font = W("DejaVu Sans, 20, 1, 0, 0, 0, 0");
    struct Case {
        const char* name;
        int32_t normalText, state;
        uint32_t expected;
    };
    // The default pressed text colour is -2 and hover's is 0x0000FF, so only the normal colour
    // changes between cases.
    const Case cases[] = {{"pressed -2 draws the normal colour", 0x0000C8, 2, 0x0000C8},
                          {"normal -2 draws black", -2, 0, 0x000000},
                          {"hover has its own", 0x0000C8, 1, 0x0000FF}};
    for (const Case& c : cases) {
        rg_QuorvaneAnNiu1 b;
        b.SetFont(font);
        b.SetCaption(W("HHHH"));
        b.SetTextColor(0, c.normalText);
        ASSERT_TRUE(Create(b));
        b.SetState(c.state);
        EXPECT_TRUE(Has(b, c.expected, 2, 2, kWidth - 3, kHeight - 3)) << c.name;
    }
}

// Each case fires events at (5, 5) on the visible canvas of a fresh button; Wait600 and Wait100
// advance the fake clock between events.
TEST_F(Button, PressReleaseAndDoubleClickSequences) {
    enum Ev { Down, Up, Dbl, RDown, RUp, Wait600, Wait100 };
    struct Case {
        const char* name;
        bool focused;
        int32_t state;
        std::vector<Ev> events;
        std::vector<std::string> expected;
        int32_t finalState;
        bool finalChecked;
    };
    // The click and the check toggle happen on the down, and a release moves the state to hover. A
    // release without a new down repeats the click only on a focused button: 100 ms after the
    // previous release still counts, but 600 ms after the double click does not. Right clicks fire
    // on release and never toggle, and disabled buttons fire nothing.
    const Case cases[] = {
        {"click on button down", true, 0, {Down}, {"changing", "click"}, 2, true},
        {"release goes to hover", true, 0, {Down, Up}, {"changing", "click"}, 1, true},
        {"double click on a focused button",
         true,
         0,
         {Down, Up, Dbl, Up},
         {"changing", "click", "double", "changing", "click"},
         1,
         false},
        {"double click without the focus", false, 0, {Down, Up, Dbl, Up}, {"changing", "click", "double"}, 1, true},
        {"a late release never clicks",
         true,
         0,
         {Down, Up, Dbl, Wait600, Up},
         {"changing", "click", "double"},
         1,
         true},
        {"release 100 ms later still repeats",
         true,
         0,
         {Down, Up, Wait100, Up},
         {"changing", "click", "changing", "click"},
         1,
         false},
        {"right click", true, 0, {RDown, RUp}, {"right"}, 1, false},
        {"a repeated right release neither toggles nor clicks",
         true,
         0,
         {RDown, RUp, RUp},
         {"right", "right"},
         1,
         false},
        {"disabled: nothing fires", true, 3, {Down, Up, Dbl, Up, RDown, RUp}, {}, 3, false},
    };
    for (const Case& c : cases) {
        rg_QuorvaneAnNiu1 b;
        ASSERT_TRUE(Create(b));
        log.entries.clear();
        Bind(b);
        b.SetState(c.state);
        rg_painter& view = *b.VisibleCanvas();
        // OnGotFocus on the visible canvas sets the button's focus flag, which the
        // repeated-release cases need.
        if (c.focused) view.OnGotFocus.Fire(&view);
        for (Ev e : c.events) {
            switch (e) {
                case Down:
                    view.OnLeftButtonDown.Fire(&view, 5, 5, 0);
                    break;
                case Up:
                    view.OnLeftButtonUp.Fire(&view, 5, 5, 0);
                    break;
                case Dbl:
                    view.OnLeftDoubleClick.Fire(&view, 5, 5, 0);
                    break;
                case RDown:
                    view.OnRightButtonDown.Fire(&view, 5, 5, 0);
                    break;
                case RUp:
                    view.OnRightButtonUp.Fire(&view, 5, 5, 0);
                    break;
                case Wait600:
                    clock.AdvanceMs(600);
                    break;
                case Wait100:
                    clock.AdvanceMs(100);
                    break;
            }
        }
        EXPECT_EQ(log.entries, c.expected) << c.name;
        EXPECT_EQ(b.GetState(), c.finalState) << c.name;
        // The check flag flips on every click even on a plain button, so two clicks leave it
        // false.
        EXPECT_EQ(b.GetChecked(), c.finalChecked) << c.name << " (a plain button inverts too)";
        // IsPressing must be true exactly when the last event was a left or right down.
        EXPECT_EQ(b.IsPressing(), c.events.back() == Down || c.events.back() == RDown) << c.name;
    }
}

// The QTest double click sends a press, a release, a double click and a release. With a tab stop
// the first press gives the button the focus, so the last release counts as a second click;
// without one it does not.
TEST_F(Button, ARealDoubleClickCountsTwiceOnlyWhereTheClickGivesTheFocus) {
    struct Case {
        bool noTabStop;
        std::vector<std::string> expected;
    };
    const Case cases[] = {{false, {"changing", "click", "double", "changing", "click"}},
                          {true, {"changing", "click", "double"}}};
    for (const Case& c : cases) {
        CKorWinForm window;
        window.CreateInWidget(nullptr, 0, 0, 400, 300, 0);
        rg_QuorvaneAnNiu1 b;
        b.SetNoTabStop(c.noTabStop);
        ASSERT_TRUE(b.CreateInContainer(window, 0, 0, kWidth, kHeight, 150));
        log.entries.clear();
        Bind(b);
        // The window must be shown and active for the synthetic events to reach the button's
        // canvas.
        window.Window()->show();
        QApplication::setActiveWindow(window.Window());
        QWindow* handle = window.Window()->windowHandle();
        ASSERT_NE(handle, nullptr);
        QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
        std::vector<std::string> got;
        // Moves produced by the synthetic events are dropped so that only clicks are compared.
        for (const std::string& e : log.entries)
            if (e.rfind("move", 0) != 0) got.push_back(e);
        EXPECT_EQ(got, c.expected) << c.noTabStop;
        EXPECT_EQ(b.HasFocusFlag(), !c.noTabStop);
    }
}

// Presses on the hidden drawing canvas click like presses on the visible one, but its focus event
// sets no flag and its key presses are not reported: the log holds key 66 and not key 65.
TEST_F(Button, TheHiddenCanvasTakesPressesTooAndFocusComesOnlyFromTheVisibleOne) {
    rg_QuorvaneAnNiu1 b;
    ASSERT_TRUE(Create(b));
    Bind(b);
    rg_painter& canvas = *b.DrawingCanvas();
    canvas.OnGotFocus.Fire(&canvas);
    EXPECT_FALSE(b.HasFocusFlag());
    canvas.OnLeftButtonDown.Fire(&canvas, 1, 1, 0);
    canvas.OnKeyDown.Fire(&canvas, 65, 0);
    rg_painter& view = *b.VisibleCanvas();
    view.OnKeyDown.Fire(&view, 66, 0);
    view.OnGotFocus.Fire(&view);
    EXPECT_TRUE(b.HasFocusFlag());
    view.OnLostFocus.Fire(&view);
    EXPECT_FALSE(b.HasFocusFlag());
    EXPECT_EQ(log.entries, (std::vector<std::string>{"changing", "click", "key 66"}));
}

TEST_F(Button, AVetoedCheckChangeFiresNoClick) {
    rg_QuorvaneXuanZhongKuang1 box;
    ASSERT_TRUE(Create(box));
    Bind(box);
    log.veto = 1;
    rg_painter& view = *box.VisibleCanvas();
    // The veto applies to the press itself: after "changing" returns 1, no click follows, the box
    // stays unchecked and the state stays normal.
    view.OnLeftButtonDown.Fire(&view, 5, 5, 0);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"changing"}));
    EXPECT_FALSE(box.GetChecked());
    EXPECT_EQ(box.GetState(), kStateNormal);
    view.OnLeftButtonUp.Fire(&view, 5, 5, 0);
    log.veto = 2;
    view.OnLeftButtonDown.Fire(&view, 5, 5, 0);
    EXPECT_TRUE(box.GetChecked()) << "only 1 vetoes";
    EXPECT_EQ(log.entries, (std::vector<std::string>{"changing", "changing", "click"}));
}

TEST_F(Button, AHandlerMayDestroyTheButton) {
    Destroyer d;
    d.button = std::make_unique<rg_QuorvaneAnNiu1>();
    ASSERT_TRUE(Create(*d.button));
    // The button gets the focus first, as in the focused press cases, before LeftPress runs the
    // click that deletes it.
    d.button->OnClick.Bind<&Destroyer::Click>(d.events.For(&d));
    rg_painter* view = d.button->VisibleCanvas();
    view->OnGotFocus.Fire(view);
    d.button->LeftPress(0);
    EXPECT_EQ(d.button, nullptr);
}

TEST_F(Button, HoverPollFollowsTheCursor) {
    rg_QuorvaneAnNiu1 b;
    ASSERT_TRUE(Create(b));
    Bind(b);
    // The cursor is at screen (1000, 500) when the move at canvas (10, 10) arrives, so the poll
    // treats (990, 490) as the canvas origin and counts x 990..1190 and y 490..530 as inside.
    keys.cursor = {1000, 500};
    rg_painter& view = *b.VisibleCanvas();
    view.OnMouseMove.Fire(&view, 10, 10, 0);
    EXPECT_EQ(b.GetState(), kStateHover);
    // A move starts hover with a 50 ms poll, and leaving the area returns to normal and sets the
    // interval to 0.
    EXPECT_EQ(b.HoverTimer().GetInterval(), 50);
    EXPECT_EQ(Pixel(b, 1, 1), 0xFBF1E5);
    view.OnMouseMove.Fire(&view, 12, 10, 0);
    struct Case {
        ScreenPoint cursor;
        bool inside;
    };
    // The canvas is 200 x 40: the poll counts 0..200 and 0..40 as inside.
    const Case cases[] = {{{1000, 500}, true}, {{1190, 530}, true}, {{990, 490}, true}, {{1190, 531}, false}};
    for (const Case& c : cases) {
        keys.cursor = c.cursor;
        b.HoverTick();
        EXPECT_EQ(b.GetState(), c.inside ? kStateHover : kStateNormal) << c.cursor.x << "," << c.cursor.y;
        EXPECT_EQ(b.HoverTimer().GetInterval(), c.inside ? 50 : 0);
    }
    EXPECT_EQ(Pixel(b, 1, 1), 0xECECEC);
    // Only moves are logged; poll ticks fire no events.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"move 10,10", "move 12,10"}));

    // Disabled: the state stays, mouse moves still fire.
    b.SetState(kStateDisabled);
    log.entries.clear();
    view.OnMouseMove.Fire(&view, 3, 4, 0);
    keys.cursor = {0, 0};
    // Even with the cursor far outside, a tick leaves the disabled state in place.
    b.HoverTick();
    EXPECT_EQ(b.GetState(), kStateDisabled);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"move 3,4"}));
}

TEST_F(Button, AReleaseAfterThePollEndedShowsHoverOnlyWithThePointerOver) {
    // A second click queued behind a long click handler: the poll ends
    // between the two clicks, and the second release comes when the
    // pointer may have left.
    struct Case {
        ScreenPoint cursorAtRelease;
        int32_t state;
        int32_t interval;
        int64_t background;
    };
    // The origin from the first move is (990, 490). (2000, 2000) lies outside and ends in normal
    // with no timer, while (1005, 505) lies inside and starts the 50 ms poll again.
    const Case cases[] = {{{2000, 2000}, kStateNormal, 0, 0xECECEC}, {{1005, 505}, kStateHover, 50, 0xFBF1E5}};
    for (const Case& c : cases) {
        rg_QuorvaneAnNiu1 b;
        ASSERT_TRUE(Create(b));
        rg_painter& view = *b.VisibleCanvas();
        keys.cursor = {1000, 500};
        view.OnMouseMove.Fire(&view, 10, 10, 0);
        view.OnLeftButtonDown.Fire(&view, 10, 10, 0);
        view.OnLeftButtonUp.Fire(&view, 10, 10, 0);
        // The cursor leaves and one tick stops the timer before the second press arrives.
        keys.cursor = {2000, 2000};
        b.HoverTick();
        ASSERT_EQ(b.HoverTimer().GetInterval(), 0);
        view.OnLeftButtonDown.Fire(&view, 10, 10, 0);
        keys.cursor = c.cursorAtRelease;
        view.OnLeftButtonUp.Fire(&view, 10, 10, 0);
        EXPECT_EQ(b.GetState(), c.state) << c.cursorAtRelease.x;
        EXPECT_EQ(b.HoverTimer().GetInterval(), c.interval) << c.cursorAtRelease.x;
        EXPECT_EQ(Pixel(b, 1, 1), c.background) << c.cursorAtRelease.x;
    }
}

// With fake thread timers installed, the poll runs as a timer. The move at (150, 20) under cursor
// (300, 300) gives origin (150, 280), so x 351 is one past the right edge at 350.
TEST_F(Button, TheHoverPollRunsOnTheTimerChild) {
    FakeThreadTimers timers;
    ScopedService<IThreadTimers> installTimers(&services::SetThreadTimers, &timers);
    rg_QuorvaneAnNiu1 b;
    ASSERT_TRUE(Create(b));
    keys.cursor = {300, 300};
    rg_painter& view = *b.VisibleCanvas();
    view.OnMouseMove.Fire(&view, 150, 20, 0);
    EXPECT_EQ(timers.running.size(), 1u);
    EXPECT_EQ(timers.running.begin()->second.interval, 50);
    timers.Advance(200);
    EXPECT_EQ(b.GetState(), kStateHover) << "the cursor stays inside";
    keys.cursor = {351, 300};
    // The state changes only on a tick; after 200 ms of 50 ms steps, the next tick falls at 250.
    timers.Advance(49);
    EXPECT_EQ(b.GetState(), kStateHover) << "no look before the next tick";
    timers.Advance(1);
    EXPECT_EQ(b.GetState(), kStateNormal);
    EXPECT_TRUE(timers.running.empty());
    // The next move starts the poll again from its own origin.
    view.OnMouseMove.Fire(&view, 190, 20, 0);
    // With the cursor still at (351, 300), the move at (190, 20) sets the origin to (161, 280), so
    // 351 now lies inside.
    EXPECT_EQ(b.GetState(), kStateHover);
    EXPECT_EQ(timers.running.size(), 1u);
    timers.Advance(50);
    EXPECT_EQ(b.GetState(), kStateHover);
}

// With line height 24 and no caption, the mark is 24 pixels, vertically at (40 - 24) / 2 = 8; the
// check box's zero left margin puts it at x 0.
TEST_F(Button, RoundMark) {
    const CWString font = FontWithLineHeight(24);
    rg_QuorvaneXuanZhongKuang1 box;
    box.SetFont(font);
    box.SetRoundMark(true);
    box.SetParentBackground(0x00AA00);
    ASSERT_TRUE(Create(box));
    const int top = (kHeight - 24) / 2;
    EXPECT_EQ(Pixel(box, 0, top), 0x00AA00) << "the corner lies outside the circle";
    EXPECT_EQ(Pixel(box, 23, top + 23), 0x00AA00);
    EXPECT_EQ(Pixel(box, 12, top + 12), 0xFFFFFF);
    box.SetChecked(true);
    EXPECT_EQ(Pixel(box, 12, top + 12), 0x6666FF);
    // The depth is 2 pixels times the DPI factor plus one scaled pixel, and the pixel just above
    // it on the centre column lies in the white ring.
    const int inset = static_cast<int>(2 * rg_Quorvane_MingLingJi::GetDpiFactor()) + ScaleForDpi(1);
    EXPECT_EQ(Pixel(box, 12, top + inset - 1), 0xFFFFFF) << "white ring between outline and disc";
}

TEST_F(Button, MarkSizesOfBothStyles) {
    const CWString font = FontWithLineHeight(20);
    // The caption is seeded as 40 x 16, so mark style 2 takes 16 from the caption height; without
    // a caption it takes the line height 20.
    Seed(font, W("选项"), 40, 16);
    const int inset = static_cast<int>(2 * rg_Quorvane_MingLingJi::GetDpiFactor());
    struct Case {
        const char* name;
        int32_t style;
        const char* caption;
        int32_t size;
    };
    // The gap is scaled for DPI, so style 1's mark is 40 minus the scaled gap.
    const int gap = ScaleForDpi(5);
    const Case cases[] = {{"style 1: height minus the gap", 1, "选项", kHeight - gap},
                          {"style 2: caption height", 2, "选项", 16},
                          {"style 2 without caption: line height", 2, "", 20}};
    for (const Case& c : cases) {
        rg_QuorvaneXuanZhongKuang1 box;
        box.SetFont(font);
        box.SetCaption(W(c.caption));
        box.SetCheckStyle(c.style);
        box.SetParentBackground(0x00AA00);
        ASSERT_TRUE(Create(box));
        const int top = (kHeight - c.size) / 2;
        // Outline from x 0 to size-1, white inside.
        EXPECT_EQ(Pixel(box, 0, top), 0xAD9EB1) << c.name;
        EXPECT_EQ(Pixel(box, c.size - 1, top + c.size - 1), 0xAD9EB1) << c.name;
        EXPECT_EQ(Pixel(box, c.size, top + c.size / 2), 0x00AA00) << c.name;
        EXPECT_EQ(Pixel(box, 0, top - 1), 0x00AA00) << c.name;
        EXPECT_EQ(Pixel(box, c.size / 2, top + c.size / 2), 0xFFFFFF) << c.name;
        box.SetChecked(true);
        EXPECT_EQ(Pixel(box, c.size / 2, top + c.size / 2), 0x6666FF) << c.name;
        // In the checked mark, the inner outline at depth `inset` shows the parent colour
        // 0x00AA00, and one pixel outside it stays white.
        EXPECT_EQ(Pixel(box, inset, top + inset), 0x00AA00) << c.name << ": inner outline in the background";
        EXPECT_EQ(Pixel(box, inset - 1, top + inset - 1), 0xFFFFFF) << c.name;
        box.SetState(kStateHover);
        // In hover, the outer outline changes to the check colour.
        EXPECT_EQ(Pixel(box, 0, top), 0x6666FF) << c.name;
    }
}

// Clearing IconCacheBytes, the loaded flag and the saved hash before and after each test keeps one
// test's rendered pictures out of the next.
class ButtonPictures : public Button {
protected:
    void SetUp() override {
        Button::SetUp();
        IconCacheBytes.Clear();
        IconCacheLoaded = false;
        IconCacheSavedHash = 0;
    }
    void TearDown() override {
        IconCacheBytes.Clear();
        IconCacheLoaded = false;
        IconCacheSavedHash = 0;
        Button::TearDown();
    }
};

TEST_F(ButtonPictures, SvgPicturesFollowTheLineHeightWhenTheFontChanges) {
    rg_QuorvaneAnNiu1 b;
    // The SVG is rendered at the line height, so it is 20 and then 30 pixels wide; before creation
    // nothing is rendered.
    b.SetFont(FontWithLineHeight(20));
    b.SetSvgData(0, CKorMem::FromString(kRed));
    EXPECT_TRUE(b.GetStatePicture(0).IsEmpty()) << "nothing renders before the window exists";
    ASSERT_TRUE(Create(b));
    EXPECT_EQ(b.GetStatePicture(0).Width(), 20);
    // Centred alone: P = (200 - 20) / 2, top (40 - 20) / 2.
    EXPECT_EQ(Pixel(b, 90, 10), 0x0000FF);
    EXPECT_EQ(Pixel(b, 109, 29), 0x0000FF);
    EXPECT_EQ(Pixel(b, 89, 10), 0xECECEC);
    EXPECT_EQ(Pixel(b, 110, 29), 0xECECEC);

    b.SetFont(FontWithLineHeight(30));
    EXPECT_EQ(b.LineHeight(), 30);
    EXPECT_EQ(b.GetStatePicture(0).Width(), 30);
    // With height 30 the picture starts at (200 - 30) / 2 = 85 and (40 - 30) / 2 = 5.
    EXPECT_EQ(Pixel(b, 85, 5), 0x0000FF);

    // A fixed SVG size does not follow the font, unless forced.
    b.SetSvgWidth(12);
    b.SetSvgHeight(12);
    // With a fixed SVG size set, this font change keeps the 30-pixel picture; ApplyFont with true
    // as its last argument then renders at the fixed size, scaled for DPI.
    b.SetFont(FontWithLineHeight(20));
    EXPECT_EQ(b.GetStatePicture(0).Width(), 30);
    b.ApplyFont(CWString(), false, true);
    EXPECT_EQ(b.GetStatePicture(0).Width(), ScaleForDpi(12));
}

TEST_F(ButtonPictures, SettingAStatePictureResetsTheTransparentColour) {
    rg_QuorvaneAnNiu1 b;
    b.SetTransparentColor(0x0000FF);
    EXPECT_EQ(b.GetTransparentColor(), 0x0000FF);
    // Setting a state picture resets the transparent colour to 0, even before a window exists.
    b.SetStateImage(CKorMem::FromString(kRed), 0);
    EXPECT_EQ(b.GetTransparentColor(), 0);
    // With a window the picture is drawn; a transparent colour leaves its pixels out.
    b.SetFont(FontWithLineHeight(20));
    b.SetSvgData(0, CKorMem::FromString(kRed));
    ASSERT_TRUE(Create(b));
    EXPECT_EQ(Pixel(b, 100, 20), 0x0000FF);
    b.SetTransparentColor(0x0000FF);
    // With 0x0000FF transparent, the red pixels are left out and the background 0xECECEC shows
    // through.
    EXPECT_EQ(Pixel(b, 100, 20), 0xECECEC);
}

TEST_F(ButtonPictures, TheTransparentColourLeavesOutItsRedGreenAndBlue) {
    struct Case {
        const char* name;
        const char* svg;
        int32_t transparent;
        uint32_t centre;
    };
    // Only the low 24 bits count, so 0x010000FF acts as 0x0000FF, INT32_MIN as black and -1 as
    // white. Zero means no transparent colour, so a black picture still draws.
    const Case cases[] = {
        {"red left out", kRed, 0x0000FF, 0xECECEC},
        {"a top byte does not count", kRed, 0x010000FF, 0xECECEC},
        {"INT_MIN is black: red stays", kRed, INT32_MIN, 0x0000FF},
        {"INT_MIN is black: black left out", kBlack, INT32_MIN, 0xECECEC},
        {"-1 is white", kWhite, -1, 0xECECEC},
        {"0 copies the picture", kBlack, 0, 0x000000},
    };
    for (const Case& c : cases) {
        rg_QuorvaneAnNiu1 b;
        b.SetFont(FontWithLineHeight(20));
        b.SetSvgData(0, CKorMem::FromString(c.svg));
        ASSERT_TRUE(Create(b));
        b.SetTransparentColor(c.transparent);
        EXPECT_EQ(Pixel(b, 100, 20), c.centre) << c.name;
    }
}

TEST_F(ButtonPictures, ExtremeLengthsDrawWhatTheLayoutGives) {
    constexpr uint32_t kCaption = 0x00C800;
    constexpr uint32_t kPicture = 0x0000FF;
    constexpr uint32_t kMarkOutline = 0xAD9EB1;
    struct Case {
        const char* name;
        bool checkBox;
        int32_t checkStyle, gap, pictureWidth, pictureHeight;
        bool roundMark;
        // x from which the caption is drawn (-1: nowhere on the canvas).
        int32_t captionFrom;
        // A pixel and its colour.
        int32_t x, y;
        uint32_t color;
    };
    // With mark style 1 and gap INT_MAX the mark size 40 - INT_MAX is negative and no mark is
    // drawn; the caption starts at 0 + (40 - INT_MAX) + INT_MAX = 40. With gap INT_MIN the size is
    // held at INT_MAX while the caption again starts at 40.
    const Case cases[] = {
        {"check box gap INT_MAX: the caption lies far right", true, 2, INT32_MAX, 0, 0, false, -1, 0, 20, kMarkOutline},
        {"mark style 1, gap INT_MAX: no mark, the caption at the button's height", true, 1, INT32_MAX, 0, 0, false,
         kHeight, 20, 20, 0},
        {"mark style 1, gap INT_MIN: a mark over the whole height", true, 1, INT32_MIN, 0, 0, false, kHeight, 0, 20,
         kMarkOutline},
        {"mark style 1, gap INT_MIN: checked inside", true, 1, INT32_MIN, 0, 0, false, kHeight, 150, 0, 0x6666FF},
        {"round mark of gap INT_MIN: checked inside", true, 1, INT32_MIN, 0, 0, true, kHeight, 150, 20, 0x6666FF},
        {"picture width INT_MAX fills from the margin", false, 0, 5, INT32_MAX, 0, false, -1, 100, 20, kPicture},
        {"picture height INT_MAX fills the height", false, 0, 5, 16, INT32_MAX, false, -1, 100, 0, kPicture},
        {"picture width INT_MIN lies far right", false, 0, 5, INT32_MIN, 0, false, -1, 100, 20, 0xECECEC},
        {"picture height INT_MIN lies far below", false, 0, 5, 16, INT32_MIN, false, -1, 100, 20, 0xECECEC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<rg_QuorvaneAnNiu1> b =
            c.checkBox ? std::make_unique<rg_QuorvaneXuanZhongKuang1>() : std::make_unique<rg_QuorvaneAnNiu1>();
        // A real font is used here so the caption "HH" draws actual pixels in kCaption.
        b->SetFont(W("DejaVu Sans, 20, 1, 0, 0, 0, 0"));
        if (c.checkBox) {
            b->SetCaption(W("HH"));
            b->SetTextColor(0, kCaption);
            // State 2 is coloured too because a checked box draws with the pressed colours, as
            // ButtonColorIndex shows.
            b->SetTextColor(2, kCaption);
            b->SetCheckStyle(c.checkStyle);
            b->SetRoundMark(c.roundMark);
            b->SetBackgroundColor(0, 0);
            b->SetBackgroundColor(2, 0);
        } else {
            b->SetSvgData(0, CKorMem::FromString(kRed));
        }
        b->SetGap(c.gap);
        b->SetPictureWidth(c.pictureWidth);
        b->SetPictureHeight(c.pictureHeight);
        ASSERT_TRUE(Create(*b));
        // Cases that expect the check colour 0x6666FF check the box first.
        if (c.color == 0x6666FF) b->SetChecked(true);
        EXPECT_EQ(Pixel(*b, c.x, c.y), c.color);
        // With captionFrom -1 no caption pixel may appear anywhere. Otherwise none may appear left
        // of captionFrom, and at least one must appear from there to the right edge.
        if (c.captionFrom < 0) {
            EXPECT_FALSE(Has(*b, kCaption, 0, 0, kWidth - 1, kHeight - 1));
        } else {
            EXPECT_FALSE(Has(*b, kCaption, 0, 0, c.captionFrom - 1, kHeight - 1));
            EXPECT_TRUE(Has(*b, kCaption, c.captionFrom, 0, kWidth - 1, kHeight - 1));
        }
    }
}

TEST_F(ButtonPictures, PicturesPerStateAndTheirFallback) {
    rg_QuorvaneAnNiu1 b;
    b.SetFont(FontWithLineHeight(20));
    b.SetSvgData(0, CKorMem::FromString(kRed));
    b.SetSvgData(2, CKorMem::FromString(kGrey));
    ASSERT_TRUE(Create(b));
    struct Case {
        int32_t state;
        uint32_t centre;
    };
    // Hover has no picture: the normal one is drawn.
    const Case cases[] = {{0, 0x0000FF}, {1, 0x0000FF}, {2, 0x646464}, {3, 0x0000FF}};
    for (const Case& c : cases) {
        b.SetState(c.state);
        EXPECT_EQ(Pixel(b, 100, 20), c.centre) << c.state;
    }
}

TEST_F(ButtonPictures, APictureThatDoesNotRenderLeavesTheCaption) {
    const CWString font = W("DejaVu Sans, 20, 1, 0, 0, 0, 0");
    struct Case {
        const char* name;
        int32_t brokenState, shownState;
    };
    // Each case first gives the state a rendered grey picture, then replaces its document with
    // kBroken and reloads. The state picture must end empty, and neither the stale grey nor the
    // normal red may show.
    const Case cases[] = {{"broken normal picture", 0, 0},
                          {"broken pressed picture shows no normal picture", 2, 2},
                          {"broken hover picture with brightening", 1, 1}};
    for (const Case& c : cases) {
        rg_QuorvaneAnNiu1 b;
        b.SetFont(font);
        b.SetCaption(W("HH"));
        b.SetTextColor(0, 0x00C800);
        b.SetTextColor(1, 0x00C800);
        b.SetHoverBrightening(40);
        if (c.brokenState != 0) b.SetSvgData(0, CKorMem::FromString(kRed));
        ASSERT_TRUE(Create(b));
        // A picture rendered before, then a document that does not render.
        b.SetStateImage(CKorMem::FromString(kGrey), c.brokenState);
        b.SetSvgData(c.brokenState, CKorMem::FromString(kBroken));
        b.ReloadImages(false);
        EXPECT_TRUE(b.GetStatePicture(c.brokenState).IsEmpty()) << c.name;
        b.SetState(c.shownState);
        EXPECT_FALSE(Has(b, 0x0000FF, 1, 1, kWidth - 2, kHeight - 2)) << c.name << ": no red picture";
        EXPECT_FALSE(Has(b, 0x646464, 1, 1, kWidth - 2, kHeight - 2)) << c.name << ": no stale grey picture";
        EXPECT_TRUE(Has(b, 0x00C800, 1, 1, kWidth - 2, kHeight - 2)) << c.name << ": the caption";
        // The caption stands centred alone.
        const int32_t textWidth =
            rg_Quorvane_MingLingJi::MeasureTextWidth(*b.DrawingCanvas(), W("HH"), const_cast<CWString&>(b.GetFont()));
        // No caption pixel lies left of (200 - textWidth) / 2, so the caption stands centred with
        // no room kept for a picture.
        EXPECT_FALSE(Has(b, 0x00C800, 1, 1, (kWidth - textWidth) / 2 - 1, kHeight - 2)) << c.name;
        // Without a document of its own the state falls back to the normal picture again.
        if (c.brokenState == 2) {
            // Clearing the pressed document lets the pressed state fall back to the normal red
            // picture.
            b.SetSvgData(2, CKorMem());
            EXPECT_TRUE(Has(b, 0x0000FF, 1, 1, kWidth - 2, kHeight - 2)) << c.name;
        }
    }
}

TEST_F(ButtonPictures, TheBrightenedHoverPictureIsMadeOnce) {
    struct Case {
        int32_t offset;
        uint32_t hover;
    };
    // Brightening adds the offset to each channel of the normal picture and holds the result to
    // 0..255. Grey 0x64 = 100 plus 40 gives 140 = 0x8C, minus 40 gives 60 = 0x3C, and ±300
    // saturate. An offset of 0 makes no hover picture, so hover draws the normal one.
    const Case cases[] = {{40, 0x8C8C8C}, {-40, 0x3C3C3C}, {300, 0xFFFFFF}, {-300, 0x000000}, {0, 0x646464}};
    for (const Case& c : cases) {
        rg_QuorvaneAnNiu1 b;
        b.SetFont(FontWithLineHeight(20));
        b.SetSvgData(0, CKorMem::FromString(kGrey));
        b.SetHoverBrightening(c.offset);
        ASSERT_TRUE(Create(b));
        EXPECT_EQ(Pixel(b, 100, 20), 0x646464) << c.offset;
        b.SetState(kStateHover);
        EXPECT_EQ(Pixel(b, 100, 20), c.hover) << c.offset;
        EXPECT_EQ(b.GetStatePicture(1).IsEmpty(), c.offset == 0) << c.offset;
        // A new normal picture leaves the hover picture as it was made.
        b.SetStateImage(CKorMem::FromString(kRed), 0);
        b.SetState(kStateNormal);
        EXPECT_EQ(Pixel(b, 100, 20), 0x0000FF) << c.offset;
        b.SetState(kStateHover);
        EXPECT_EQ(Pixel(b, 100, 20), c.offset == 0 ? 0x0000FF : c.hover) << c.offset;
        // Cleared, it is made again from the new one.
        b.SetStatePicture(1, rg_WeiTuDuiXiangLei());
        if (c.offset == 40) {
            // Made again from red, each channel rises by 40: 0x00 becomes 0x28 and 0xFF stays
            // 0xFF, giving 0x2828FF.
            EXPECT_EQ(Pixel(b, 100, 20), 0x2828FF);
        }
    }
}

TEST_F(ButtonPictures, StretchedPictureFillsTheButton) {
    rg_QuorvaneAnNiu1 b;
    b.SetFont(FontWithLineHeight(20));
    b.SetSvgData(0, CKorMem::FromString(kRed));
    b.SetStretchPicture(true);
    b.SetCaption(W("x"));
    ASSERT_TRUE(Create(b));
    // The stretched picture covers the whole canvas, border corners included, even with a caption.
    EXPECT_EQ(Pixel(b, 0, 0), 0x0000FF);
    EXPECT_EQ(Pixel(b, kWidth - 1, kHeight - 1), 0x0000FF);
}

TEST_F(ButtonPictures, PictureFromAResource) {
    MapResources resources;
    ScopedService<IResources> install(&services::SetResources, &resources);
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    // The resource is an 8 x 6 PNG, centred at (200 - 8) / 2 = 96 and (40 - 6) / 2 = 17. An
    // unknown id such as 4242 leaves the normal picture empty.
    resources.items[519] = rg_WeiTuDuiXiangLei(image).ToPngBytes();
    rg_QuorvaneAnNiu1 b;
    ASSERT_TRUE(Create(b));
    b.SetImageFromResource(519);
    EXPECT_EQ(b.GetStatePicture(0).Width(), 8);
    EXPECT_EQ(Pixel(b, 96, 17), 0xFF0000);
    b.SetImageFromResource(4242);
    EXPECT_TRUE(b.GetStatePicture(0).IsEmpty());
}

TEST_F(Button, CaptionLinesAndToolTip) {
    const CWString font = FontWithLineHeight(20);
    Seed(font, W("ab"), 30, 16);
    Seed(font, W("abcdef"), 60, 16);
    Seed(font, W("ab\ncd"), 50, 16);
    rg_QuorvaneAnNiu1 b;
    b.SetFont(font);
    b.SetCaption(W("ab\r\nabcdef"));
    EXPECT_TRUE(b.IsMultiLine());
    // The drawing canvas holds the caption text unsplit, CR LF included.
    EXPECT_EQ(b.DrawingCanvas()->GetText(), W("ab\r\nabcdef"));
    b.SetCaption(W("ab\ncd"));
    // IsMultiLine turns true for a bare LF even though SplitCaptionLines does not split on it.
    EXPECT_TRUE(b.IsMultiLine()) << "a bare line feed marks it";
    b.SetCaption(W("ab"));
    EXPECT_FALSE(b.IsMultiLine());
    b.SetToolTip(W("提示"));
    EXPECT_EQ(b.GetToolTip(), W("提示"));
    // The tool tip is passed on to the visible canvas, which receives the mouse.
    EXPECT_EQ(b.VisibleCanvas()->GetToolTip(), W("提示"));
}

}  // namespace

namespace {

// The round trip through KorStream keeps the check box's caption, check state, gap, pressed text
// colour, hover SVG document and tool tip, and the loaded box keeps mark style 2.
TEST(ButtonStream, SaveAndLoadKeepTheProperties) {
    using namespace rg_QuorvaneMingLingJi_ChuangKouZuJian;
    rg_QuorvaneXuanZhongKuang1 box;
    box.SetCaption(W("参考\r\n搜索"));
    box.SetChecked(true);
    box.SetGap(9);
    box.SetTextColor(2, 0x123456);
    box.SetSvgData(1, CKorMem::FromString("<svg/>"));
    box.SetToolTip(W("提示"));
    KorStream out;
    box.Save(out);

    rg_QuorvaneXuanZhongKuang1 loaded;
    KorStream in(out.Bytes());
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_EQ(loaded.GetCaption(), W("参考\r\n搜索"));
    EXPECT_TRUE(loaded.IsMultiLine());
    EXPECT_TRUE(loaded.GetChecked());
    EXPECT_EQ(loaded.GetGap(), 9);
    EXPECT_EQ(loaded.GetTextColor(2), 0x123456);
    EXPECT_EQ(loaded.GetSvgData(1), CKorMem::FromString("<svg/>"));
    EXPECT_EQ(loaded.GetToolTip(), W("提示"));
    EXPECT_EQ(loaded.GetCheckStyle(), 2);

    const CKorMem bytes = out.Bytes();
    // Cutting the last two bytes of a valid stream makes Load return false.
    KorStream cut(bytes.Mid(0, bytes.GetSize() - 2));
    rg_QuorvaneAnNiu1 partial;
    EXPECT_FALSE(partial.Load(cut));
}

}  // namespace
