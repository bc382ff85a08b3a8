/*
 * Checks the picture group rg_QuorvaneTuPianZu. SetImage keeps an SVG source for each index,
 * renders that source into a picture at a requested size, and keeps one largest width and one
 * largest height across all the entries. The fixture points the program directory at a temporary
 * directory. It also clears the icon cache globals before and after each test and installs a
 * resource map in which id 700 holds the blue document. The tests cover how sizes are defaulted,
 * how the arrays grow, re-rendering from a stored source, loading a resource, deferred rendering
 * through Resize, fixed sizes read from a stream, documents that fail to render, index bounds, and
 * copy, save, load and destroy.
 */
#include "components/picture_group.h"

#include <gtest/gtest.h>

#include <QColor>

#include "components/dpi_scale.h"
#include "components/icon_cache.h"
#include "framework/core/files.h"
#include "tests/support/fakes.h"

namespace {

using namespace rg_QuorvaneMingLingJi_ChuangKouZuJian;

// kRed and kBlue each fill their whole 10 by 10 view box with one colour. The centre pixel of a
// rendered picture therefore tells which source was drawn, at any size. kBroken stops in the
// middle of an element, so it cannot render.
const char* kRed =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
    "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>";
const char* kBlue =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
    "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#0000ff\"/></svg>";
const char* kBroken = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect";

// Calls that do not pass noScale expect their sizes to go through ScaleForDpi. Routing the
// expected values through the same call keeps the tables right at whatever DPI factor the process
// holds.
int Px(int32_t designUnits) { return rg_Quorvane_MingLingJi::ScaleForDpi(designUnits); }

class PictureGroup : public ::testing::Test {
protected:
    // Clearing the cache bytes, the loaded flag and the saved hash starts every test from an
    // empty, unloaded icon cache, whatever an earlier test did to it.
    void SetUp() override {
        SetProgramDirectoryOverride(CWString::FromUtf8(dir.path()));
        IconCacheBytes.Clear();
        IconCacheLoaded = false;
        IconCacheSavedHash = 0;
        // Tests that pass id 700 with an empty byte buffer expect these bytes to be fetched, which
        // is why the blue source shows up in them.
        resources.items[700] = CKorMem::FromString(kBlue);
    }
    // Undoes both the directory override and the cache state, so tests outside this fixture see
    // neither.
    void TearDown() override {
        SetProgramDirectoryOverride(CWString());
        IconCacheBytes.Clear();
        IconCacheLoaded = false;
        IconCacheSavedHash = 0;
    }
    static QRgb Centre(const rg_WeiTuDuiXiangLei& picture) {
        // Masking with 0xFFFFFF drops the alpha byte, so results compare against plain RGB values
        // such as 0xFF0000.
        return picture.Image().pixel(picture.Width() / 2, picture.Height() / 2) & 0xFFFFFF;
    }

    TempDir dir;
    MapResources resources;
    // Installs the map as the resource service for as long as the fixture lives, which is every
    // SetImage call in these tests.
    ScopedService<IResources> installResources{&services::SetResources, &resources};
};

// Each case renders red at index 0 of a new group. When both sizes are zero the call returns -1
// and stores nothing. When one size is zero the picture is square with the other side. noScale
// takes the sizes as pixels; otherwise they go through Px. The largest size then equals the one
// picture's size.
TEST_F(PictureGroup, SizesOfOneCall) {
    struct Case {
        const char* name;
        int32_t width, height;
        bool noScale;
        int32_t result;
        int expectedWidth, expectedHeight;
    };
    // For example, "a zero width takes the height" passes 0 by 20 and expects Px(20) by Px(20),
    // while "pixels as given" passes 24 by 18 with noScale and expects exactly 24 by 18.
    const Case cases[] = {
        {"both zero change nothing", 0, 0, false, -1, -1, -1},
        {"a zero width takes the height", 0, 20, false, 0, Px(20), Px(20)},
        {"a zero height takes the width", 14, 0, false, 0, Px(14), Px(14)},
        {"both given", 16, 12, false, 0, Px(16), Px(12)},
        {"pixels as given", 24, 18, true, 0, 24, 18},
    };
    for (const Case& c : cases) {
        rg_QuorvaneTuPianZu group;
        CKorMem svg = CKorMem::FromString(kRed);
        EXPECT_EQ(group.SetImage(0, 0, svg, c.width, c.height, c.noScale, false), c.result) << c.name;
        if (c.result < 0) {
            EXPECT_EQ(group.Count(), 0) << c.name;
            EXPECT_EQ(group.LargestWidth(), 0) << c.name;
            continue;
        }
        ASSERT_EQ(group.Count(), 1) << c.name;
        EXPECT_EQ(group.ImageWidth(0), c.expectedWidth) << c.name;
        EXPECT_EQ(group.ImageHeight(0), c.expectedHeight) << c.name;
        EXPECT_EQ(group.LargestWidth(), c.expectedWidth) << c.name;
        EXPECT_EQ(group.LargestHeight(), c.expectedHeight) << c.name;
        EXPECT_EQ(Centre(group.Image(0)), 0xFF0000u) << c.name;
        EXPECT_EQ(group.Source(0), CKorMem::FromString(kRed)) << c.name;
        EXPECT_EQ(group.Mark(0), 0) << c.name;
    }
}

// Setting index 5 in an empty group returns 5 and makes Count 6. Indices 0 to 4 get empty sources,
// empty images and zero sizes.
TEST_F(PictureGroup, AnIndexPastTheEndGrowsAllThreeArrays) {
    rg_QuorvaneTuPianZu group;
    CKorMem svg = CKorMem::FromString(kRed);
    EXPECT_EQ(group.SetImage(5, 0, svg, 10, 10, true, false), 5);
    EXPECT_EQ(group.Count(), 6);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(group.Source(i).IsEmpty()) << i;
        EXPECT_TRUE(group.Image(i).IsEmpty()) << i;
        EXPECT_EQ(group.ImageWidth(i), 0) << i;
        EXPECT_EQ(group.ImageHeight(i), 0) << i;
    }
    EXPECT_EQ(group.LargestWidth(), 10);
    // A smaller picture at a lower index leaves the largest size to the bigger one.
    CKorMem blue = CKorMem::FromString(kBlue);
    // A 4 by 30 picture at index 2 raises only the height. LargestWidth stays 10 from index 5
    // while LargestHeight becomes 30, so the two maxima are taken separately.
    group.SetImage(2, 0, blue, 4, 30, true, false);
    EXPECT_EQ(group.Count(), 6);
    EXPECT_EQ(group.LargestWidth(), 10);
    EXPECT_EQ(group.LargestHeight(), 30);
}

// An empty byte buffer with resource id 0 re-renders from the source the index already holds. An
// index with no source is left as it is, and the call still returns the index. The caller's empty
// buffer is not filled with the stored source.
TEST_F(PictureGroup, EmptyBytesReRenderTheStoredSourceOrChangeNothing) {
    rg_QuorvaneTuPianZu group;
    CKorMem svg = CKorMem::FromString(kRed);
    group.SetImage(0, 0, svg, 10, 10, true, false);
    group.SetImage(2, 0, svg, 10, 10, true, false);
    CKorMem none;
    // Index 1 has no source: nothing changes.
    EXPECT_EQ(group.SetImage(1, 0, none, 30, 30, true, false), 1);
    EXPECT_TRUE(group.Image(1).IsEmpty());
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(group.LargestWidth(), 10);
    // Index 0 is rendered again from its source at the new size.
    EXPECT_EQ(group.SetImage(0, 0, none, 30, 20, true, false), 0);
    EXPECT_EQ(group.ImageWidth(0), 30);
    EXPECT_EQ(group.ImageHeight(0), 20);
    EXPECT_EQ(Centre(group.Image(0)), 0xFF0000u);
    EXPECT_EQ(group.LargestWidth(), 30);
    // keep-size leaves the largest size alone.
    group.SetImage(2, 0, none, 40, 40, true, true);
    EXPECT_EQ(group.ImageWidth(2), 40);
    EXPECT_EQ(group.LargestWidth(), 30);
}

// Empty bytes with resource id 700 load the resource into the caller's buffer. The same bytes
// become the stored source and render blue.
TEST_F(PictureGroup, EmptyBytesTakeTheResourceIntoTheCallersBuffer) {
    rg_QuorvaneTuPianZu group;
    CKorMem svg;
    EXPECT_EQ(group.SetImage(0, 700, svg, 8, 8, true, false), 0);
    EXPECT_EQ(svg, CKorMem::FromString(kBlue));
    EXPECT_EQ(group.Source(0), CKorMem::FromString(kBlue));
    EXPECT_EQ(Centre(group.Image(0)), 0x0000FFu);
}

// A width of -1 stores the source fetched for resource 700 but renders nothing, and leaves the
// largest size alone. The next Resize then renders every entry that has a source at Px(22) square,
// including the one that was deferred, and takes the largest size from the new pictures.
TEST_F(PictureGroup, DeferredPicturesAreRenderedByTheNextResize) {
    rg_QuorvaneTuPianZu group;
    CKorMem svg = CKorMem::FromString(kRed);
    group.SetImage(0, 0, svg, 10, 10, true, false);
    CKorMem empty;
    EXPECT_EQ(group.SetImage(1, 700, empty, -1, 0, false, false), 1);
    EXPECT_EQ(empty, CKorMem::FromString(kBlue));
    EXPECT_EQ(group.Source(1), CKorMem::FromString(kBlue));
    EXPECT_TRUE(group.Image(1).IsEmpty());
    EXPECT_EQ(group.LargestWidth(), 10);

    group.Resize(22, 22, false);
    EXPECT_EQ(group.ImageWidth(0), Px(22));
    EXPECT_EQ(group.ImageWidth(1), Px(22));
    EXPECT_EQ(Centre(group.Image(1)), 0x0000FFu);
    EXPECT_EQ(group.LargestWidth(), Px(22));
    EXPECT_EQ(group.LargestHeight(), Px(22));
}

// Numbers, two empty arrays, fixed size, an empty source array: as Save writes a group.
CKorMem Stream(int32_t largestWidth, int32_t largestHeight, int32_t fixedWidth, int32_t fixedHeight) {
    KorStream out;
    // Seven int32 values in this order: largest width, largest height, two array counts of zero,
    // fixed width, fixed height, and a source count of zero. Load accepts this as a group with no
    // pictures.
    out.Write(largestWidth);
    out.Write(largestHeight);
    out.Write(int32_t(0));
    out.Write(int32_t(0));
    out.Write(fixedWidth);
    out.Write(fixedHeight);
    out.Write(int32_t(0));
    return out.Bytes();
}

// The loaded largest width of 99 survives a keep-size SetImage. Resize(0, 0) leaves the 12 by 12
// picture unchanged but still takes the largest size from the pictures present, which gives 12 by
// 12.
TEST_F(PictureGroup, ResizeToNothingStillRecomputesTheLargestSize) {
    rg_QuorvaneTuPianZu group;
    KorStream in(Stream(99, 77, 0, 0));
    ASSERT_TRUE(group.Load(in));
    EXPECT_EQ(group.LargestWidth(), 99);
    CKorMem svg = CKorMem::FromString(kRed);
    group.SetImage(0, 0, svg, 12, 12, true, true);
    EXPECT_EQ(group.LargestWidth(), 99) << "keep-size";
    group.Resize(0, 0, false);
    EXPECT_EQ(group.ImageWidth(0), 12) << "no picture changes";
    EXPECT_EQ(group.LargestWidth(), 12);
    EXPECT_EQ(group.LargestHeight(), 12);
}

// With a fixed size of 7 by 9 loaded, ImageWidth and ImageHeight report that size for every index,
// even index 0 which holds no picture, and the largest size follows it. The stored image keeps its
// rendered width of 12.
TEST_F(PictureGroup, AFixedSizeStandsForEveryPicture) {
    rg_QuorvaneTuPianZu group;
    KorStream in(Stream(0, 0, 7, 9));
    ASSERT_TRUE(group.Load(in));
    CKorMem svg = CKorMem::FromString(kRed);
    group.SetImage(3, 0, svg, 12, 12, true, false);
    EXPECT_EQ(group.ImageWidth(3), 7);
    EXPECT_EQ(group.ImageHeight(0), 9);
    EXPECT_EQ(group.LargestWidth(), 7);
    EXPECT_EQ(group.LargestHeight(), 9);
    EXPECT_EQ(group.Image(3).Width(), 12);
}

// A failed render replaces the earlier red picture with an empty one and stores the broken source.
// The largest width falls to 0, so the largest size follows the current pictures rather than the
// biggest ever set.
TEST_F(PictureGroup, ADocumentThatDoesNotRenderLeavesAnEmptyPicture) {
    rg_QuorvaneTuPianZu group;
    CKorMem svg = CKorMem::FromString(kRed);
    group.SetImage(0, 0, svg, 10, 10, true, false);
    CKorMem broken = CKorMem::FromString(kBroken);
    EXPECT_EQ(group.SetImage(0, 0, broken, 10, 10, true, false), 0);
    EXPECT_TRUE(group.Image(0).IsEmpty()) << "not the red picture of before";
    EXPECT_EQ(group.Source(0), CKorMem::FromString(kBroken));
    EXPECT_EQ(group.LargestWidth(), 0);
}

// Indices past kMaxCount - 1 or below 0, including values near INT32_MAX, return -1 both with a
// size and with kDeferred. Neither the bytes nor the resource path changes the group, and resource
// 700 is never loaded into the buffer. The last index that is allowed grows Count to exactly
// kMaxCount.
TEST_F(PictureGroup, AnIndexItCannotHoldIsRefusedWithoutAnyChange) {
    rg_QuorvaneTuPianZu group;
    CKorMem red = CKorMem::FromString(kRed);
    group.SetImage(1, 0, red, 10, 10, true, false);
    // The copy taken here is the reference that Equals compares against after every refused call.
    const rg_QuorvaneTuPianZu before = group;
    for (int32_t index : {INT32_MAX, INT32_MAX - 1, rg_QuorvaneTuPianZu::kMaxCount, -1, INT32_MIN}) {
        for (int32_t size : {10, rg_QuorvaneTuPianZu::kDeferred}) {
            CKorMem svg = CKorMem::FromString(kBlue);
            CKorMem none;
            EXPECT_EQ(group.SetImage(index, 0, svg, size, size, true, false), -1) << index;
            EXPECT_EQ(group.SetImage(index, 700, none, size, size, true, false), -1) << index;
            EXPECT_TRUE(none.IsEmpty()) << "the resource is not even loaded";
            EXPECT_TRUE(group.Equals(before)) << index;
        }
    }
    CKorMem blue = CKorMem::FromString(kBlue);
    const int32_t last = rg_QuorvaneTuPianZu::kMaxCount - 1;
    EXPECT_EQ(group.SetImage(last, 0, blue, 10, 10, true, false), last);
    EXPECT_EQ(group.Count(), rg_QuorvaneTuPianZu::kMaxCount);
    EXPECT_EQ(Centre(group.Image(last)), 0x0000FFu);
}

// CopyFrom carries every entry, including index 3, which holds only a deferred source. Save
// followed by Load gives an equal group.
TEST_F(PictureGroup, CopyAndStreamKeepEveryMember) {
    rg_QuorvaneTuPianZu group;
    CKorMem red = CKorMem::FromString(kRed);
    CKorMem blue = CKorMem::FromString(kBlue);
    group.SetImage(0, 0, red, 10, 6, true, false);
    group.SetImage(2, 0, blue, 5, 5, true, false);
    CKorMem none;
    group.SetImage(3, 700, none, -1, -1, false, false);

    rg_QuorvaneTuPianZu copy;
    copy.CopyFrom(group);
    EXPECT_TRUE(copy.Equals(group));
    EXPECT_EQ(copy.Count(), 4);
    EXPECT_EQ(copy.Source(3), CKorMem::FromString(kBlue));
    EXPECT_EQ(Centre(copy.Image(2)), 0x0000FFu);

    KorStream out;
    group.Save(out);
    rg_QuorvaneTuPianZu loaded;
    KorStream in(out.Bytes());
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_TRUE(loaded.Equals(group));
    EXPECT_EQ(loaded.LargestWidth(), 10);
    EXPECT_EQ(loaded.ImageHeight(0), 6);

    // A short stream stops the load.
    const CKorMem bytes = out.Bytes();
    // Cutting three bytes off the end makes Load return false.
    KorStream cut(bytes.Mid(0, bytes.GetSize() - 3));
    rg_QuorvaneTuPianZu partial;
    EXPECT_FALSE(partial.Load(cut));

    // After Destroy the group is empty, and the copy taken earlier no longer equals it, which
    // shows the copy holds its own data.
    group.Destroy();
    EXPECT_EQ(group.Count(), 0);
    EXPECT_EQ(group.LargestWidth(), 0);
    EXPECT_FALSE(copy.Equals(group));
}

}  // namespace
