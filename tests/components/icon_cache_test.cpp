/*
 * Tests the icon cache behind RenderSvgIconCachedAt: one global byte buffer of entries that
 * FindIconCacheEntry walks header to header. Each entry is a 20-byte header of five little-endian
 * int32 values (data length, IconHash of the SVG, pixel width, pixel height, format) followed by
 * the image bytes. The buffer is read from quorvane.svgs in the program directory at the first
 * request, and new renders are appended to it. WriteBackIconCache writes it only when its hash
 * differs from IconCacheSavedHash. The fixture points the program directory at a temporary folder
 * and clears the global state around each test.
 */
#include "components/icon_cache.h"

#include <gtest/gtest.h>

#include <QColor>
#include <filesystem>

#include "components/svg_render.h"
#include "framework/core/files.h"
#include "framework/gui/bitmap.h"
#include "tests/support/fakes.h"

namespace {

using namespace rg_Quorvane_MingLingJi;

// Left half opaque red, right half empty.
const char* kHalfRed =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
    "<rect x=\"0\" y=\"0\" width=\"5\" height=\"10\" fill=\"#ff0000\"/></svg>";
// A blue disc on a 4 by 4 viewBox with no width or height attributes.
const char* kBlueDot =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4 4\"><circle cx=\"2\" cy=\"2\" r=\"2\" "
    "fill=\"#0000ff\"/></svg>";

// Reads four bytes at offset as a little-endian signed 32-bit value, the order the header fields
// are stored in.
int32_t Int32At(const CKorMem& bytes, size_t offset) {
    return static_cast<int32_t>(uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 |
                                uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24);
}

// Builds a real entry, then overwrites its first four bytes, the length field, so a test can claim
// any length, negative or past the end.
CKorMem Entry(int32_t length, const IconCacheKey& key, const CKorMem& data) {
    CKorMem out;
    AppendIconCacheEntry(out, key, data);
    for (int i = 0; i < 4; ++i)
        out[static_cast<size_t>(i)] = static_cast<uint8_t>(uint32_t(length) >> (8 * i));
    return out;
}

class IconCache : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramDirectoryOverride(CWString::FromUtf8(dir.path()));
        Forget();
    }
    void TearDown() override {
        SetProgramDirectoryOverride(CWString());
        Forget();
    }
    // As a fresh process would start.
    static void Forget() {
        // Clearing IconCacheLoaded makes the next request read the file again.
        IconCacheBytes.Clear();
        IconCacheLoaded = false;
        IconCacheSavedHash = 0;
    }
    CKorMem FileBytes() const {
        CKorMem bytes;
        ReadFileBytes(IconCacheFilePath(), bytes);
        return bytes;
    }

    TempDir dir;
    MapResources resources;
    ScopedService<IResources> installResources{&services::SetResources, &resources};
};

TEST_F(IconCache, TheFirstRequestStoresOneEntryAndTheWriteBackWritesExactlyIt) {
    CKorMem svg = CKorMem::FromString(kHalfRed);
    const CKorMem png = RenderSvgIconCachedAt(1.0, 0, svg, 16, 12, 0, kIconFormatPng, false);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.Mid(1, 3), CKorMem::FromString("PNG"));
    EXPECT_TRUE(IconCacheLoaded);

    // One request makes one entry: a 20-byte header plus the PNG, with width 16 and height 12
    // stored as given at factor 1.0.
    ASSERT_EQ(IconCacheBytes.size(), 20 + png.size());
    EXPECT_EQ(Int32At(IconCacheBytes, 0), static_cast<int32_t>(png.size()));
    EXPECT_EQ(Int32At(IconCacheBytes, 4), IconHash(svg));
    EXPECT_EQ(Int32At(IconCacheBytes, 8), 16);
    EXPECT_EQ(Int32At(IconCacheBytes, 12), 12);
    EXPECT_EQ(Int32At(IconCacheBytes, 16), kIconFormatPng);
    EXPECT_EQ(IconCacheBytes.Mid(20), png);

    EXPECT_FALSE(FileExists(IconCacheFilePath()));
    EXPECT_TRUE(WriteBackIconCache());
    EXPECT_EQ(FileBytes(), IconCacheBytes);
    // The saved hash is taken from the bytes written, which is why the next write-back finds
    // nothing to do.
    EXPECT_EQ(IconCacheSavedHash, IconHash(IconCacheBytes));
    EXPECT_FALSE(WriteBackIconCache()) << "nothing changed since";
}

TEST_F(IconCache, TheKeyIsHashSizeAndFormatButNotTheBackground) {
    CKorMem svg = CKorMem::FromString(kHalfRed);
    const CKorMem first = RenderSvgIconCachedAt(1.0, 0, svg, 16, 16, 0, kIconFormatPng, false);
    const size_t size = IconCacheBytes.size();
    EXPECT_EQ(RenderSvgIconCachedAt(1.0, 0, svg, 16, 16, 0x00FF00FF, kIconFormatPng, false), first);
    EXPECT_EQ(IconCacheBytes.size(), size);

    const CKorMem bmp = RenderSvgIconCachedAt(1.0, 0, svg, 16, 16, 0, kIconFormatBmp, false);
    EXPECT_EQ(bmp.Mid(0, 2), CKorMem::FromString("BM"));
    // The same drawing in BMP format is a new key, so it adds another header plus the BMP bytes.
    EXPECT_EQ(IconCacheBytes.size(), size + 20 + bmp.size());

    // Width 16 at a factor of 1.5 and width 24 unscaled are one key.
    Forget();
    const CKorMem scaled = RenderSvgIconCachedAt(1.5, 0, svg, 16, 16, 0, kIconFormatPng, false);
    const size_t one = IconCacheBytes.size();
    // The key stores the width after scaling, 16 x 1.5 = 24. The pre-scaled 24, passed with the
    // last argument true, therefore finds that entry, and the stored width reads 24.
    EXPECT_EQ(RenderSvgIconCachedAt(1.5, 0, svg, 24, 24, 0, kIconFormatPng, true), scaled);
    EXPECT_EQ(IconCacheBytes.size(), one);
    EXPECT_EQ(Int32At(IconCacheBytes, 8), 24);
    EXPECT_EQ(BitmapFromBytes(scaled).Width(), 24);
}

TEST_F(IconCache, EmptyDocumentsAndResources) {
    // Empty bytes and id 0: an empty result, cached under hash 0.
    CKorMem none;
    EXPECT_TRUE(RenderSvgIconCachedAt(1.0, 0, none, 16, 16, 0, kIconFormatPng, false).IsEmpty());
    // A render with nothing to draw is still stored, as a bare 20-byte header with length 0, so it
    // is not rendered again.
    ASSERT_EQ(IconCacheBytes.size(), 20u);
    EXPECT_EQ(Int32At(IconCacheBytes, 0), 0);
    EXPECT_EQ(Int32At(IconCacheBytes, 4), 0);
    EXPECT_TRUE(RenderSvgIconCachedAt(1.0, 0, none, 16, 16, 0, kIconFormatPng, false).IsEmpty());
    EXPECT_EQ(IconCacheBytes.size(), 20u) << "the empty result is a hit";

    // A document that does not load is cached empty under its own hash.
    CKorMem broken = CKorMem::FromString("<svg");
    EXPECT_TRUE(RenderSvgIconCachedAt(1.0, 0, broken, 16, 16, 0, kIconFormatPng, false).IsEmpty());
    // This second entry also adds only 20 bytes, under the hash of the broken text rather than 0.
    EXPECT_EQ(IconCacheBytes.size(), 40u);

    // Empty bytes take the resource, which the caller keeps.
    resources.items[501] = CKorMem::FromString(kBlueDot);
    CKorMem fromResource;
    // With empty bytes, id 501 is fetched from the resources into the caller's buffer. The third
    // header's hash, at offset 44, is the hash of those bytes.
    const CKorMem png = RenderSvgIconCachedAt(1.0, 501, fromResource, 8, 8, 0, kIconFormatPng, false);
    EXPECT_EQ(fromResource, CKorMem::FromString(kBlueDot));
    EXPECT_EQ(BitmapFromBytes(png).Width(), 8);
    EXPECT_EQ(Int32At(IconCacheBytes, 40 + 4), IconHash(fromResource));
}

TEST_F(IconCache, ARunThatOnlyReadsLeavesTheFileUntouched) {
    CKorMem svg = CKorMem::FromString(kBlueDot);
    const CKorMem png = RenderSvgIconCachedAt(1.0, 0, svg, 20, 20, 0, kIconFormatPng, false);
    ASSERT_TRUE(WriteBackIconCache());
    const CKorMem written = FileBytes();
    const auto path = std::filesystem::path(dir.path()) / "quorvane.svgs";
    const auto old = std::filesystem::last_write_time(path) - std::chrono::hours(24);
    // Backdating the file by a day shows whether a run that only reads touches it.
    std::filesystem::last_write_time(path, old);

    Forget();
    EXPECT_EQ(RenderSvgIconCachedAt(1.0, 0, svg, 20, 20, 0, kIconFormatPng, false), png);
    EXPECT_EQ(IconCacheBytes, written) << "read from the file at the first request";
    // Loading from the file sets the saved hash to the file's own hash, so a run made only of hits
    // has nothing to write.
    EXPECT_EQ(IconCacheSavedHash, IconHash(written));
    EXPECT_FALSE(WriteBackIconCache());
    EXPECT_EQ(std::filesystem::last_write_time(path), old);
    EXPECT_EQ(FileBytes(), written);
}

TEST_F(IconCache, AnUnreadableFileIsAnEmptyCacheThatTheWriteBackReplaces) {
    // A folder with the cache file's name makes both the read and the write fail.
    std::filesystem::create_directory(std::filesystem::path(dir.path()) / "quorvane.svgs");
    CKorMem svg = CKorMem::FromString(kBlueDot);
    RenderSvgIconCachedAt(1.0, 0, svg, 8, 8, 0, kIconFormatPng, false);
    // The failed read leaves the saved hash at 0.
    EXPECT_EQ(IconCacheSavedHash, 0);
    EXPECT_FALSE(WriteBackIconCache()) << "a folder in the way cannot be replaced";
    EXPECT_NE(IconCacheSavedHash, IconHash(IconCacheBytes)) << "a failed write is tried again at the next close";
    std::filesystem::remove(std::filesystem::path(dir.path()) / "quorvane.svgs");
    EXPECT_TRUE(WriteBackIconCache());
}

TEST(IconCacheWalk, EntriesAreFoundOnlyAtEntryBoundaries) {
    const IconCacheKey a{11, 16, 16, 0};
    const IconCacheKey b{22, 16, 16, 0};
    // b's key bytes sit inside a's picture, with a plausible length before them.
    CKorMem inner;
    // inner is a complete entry for b, so b's header sits at offset 20 of the cache, inside a's
    // data.
    AppendIconCacheEntry(inner, b, CKorMem::FromString("made-up"));
    CKorMem cache;
    AppendIconCacheEntry(cache, a, inner);
    // The walk jumps from a's header by its length, 20 + inner.size(), so b's bytes inside a's
    // picture are never read as an entry.
    EXPECT_FALSE(FindIconCacheEntry(cache, b).found);
    const IconCacheLookup hitA = FindIconCacheEntry(cache, a);
    ASSERT_TRUE(hitA.found);
    EXPECT_EQ(hitA.dataOffset, 20u);
    EXPECT_EQ(hitA.dataLength, inner.size());

    AppendIconCacheEntry(cache, b, CKorMem::FromString("real"));
    const IconCacheLookup hitB = FindIconCacheEntry(cache, b);
    ASSERT_TRUE(hitB.found);
    EXPECT_EQ(cache.Mid(static_cast<int>(hitB.dataOffset), static_cast<int>(hitB.dataLength)),
              CKorMem::FromString("real"));
}

TEST(IconCacheWalk, DamagedLengthsNeverReachOutsideTheBuffer) {
    const IconCacheKey a{11, 16, 16, 0};
    const IconCacheKey b{22, 16, 16, 0};
    const CKorMem good = Entry(4, a, CKorMem::FromString("abcd"));
    struct Case {
        const char* name;
        CKorMem cache;
        IconCacheKey key;
        bool found;
        size_t length;
        size_t validEnd;
    };
    const CKorMem tooLong = Entry(1000, b, CKorMem::FromString("xyz"));
    const CKorMem negative = Entry(-5, b, CKorMem::FromString("xyz"));
    CKorMem fragment = good;
    fragment.Append("0123456789");
    CKorMem afterLong = good;
    afterLong.Append(tooLong);
    CKorMem afterNegative = good;
    afterNegative.Append(negative);
    // When the key matches, a length past the end is cut to the bytes left (3), and a negative
    // length gives 0. When it does not, the walk stops at the damage, and validEnd marks the end
    // of the last whole entry: good.size(), or 0 with none before it. A tail shorter than a header
    // stops the walk the same way.
    const Case cases[] = {
        {"length past the end, key matches: cut at the end", tooLong, b, true, 3, 0},
        {"negative length, key matches: nothing", negative, b, true, 0, 0},
        {"length past the end after a good entry, key matches", afterLong, b, true, 3, 0},
        {"length past the end, other key: the walk stops", afterLong, IconCacheKey{33, 1, 1, 0}, false, 0, good.size()},
        {"damage after the entry asked for", afterLong, a, true, 4, good.size()},
        {"negative length before the key asked for", afterNegative, IconCacheKey{33, 1, 1, 0}, false, 0, good.size()},
        {"a fragment shorter than a header", fragment, b, false, 0, good.size()},
        {"an empty buffer", CKorMem(), a, false, 0, 0},
    };
    for (const Case& c : cases) {
        const IconCacheLookup hit = FindIconCacheEntry(c.cache, c.key);
        EXPECT_EQ(hit.found, c.found) << c.name;
        EXPECT_EQ(hit.dataLength, c.length) << c.name;
        EXPECT_LE(hit.dataOffset + hit.dataLength, c.cache.size()) << c.name;
        if (!hit.found) {
            EXPECT_EQ(hit.validEnd, c.validEnd) << c.name;
        }
    }
}

TEST_F(IconCache, ANewEntryReplacesADamagedTailAndStaysReachable) {
    CKorMem svg = CKorMem::FromString(kBlueDot);
    IconCacheBytes = Entry(4, IconCacheKey{11, 16, 16, 0}, CKorMem::FromString("abcd"));
    const size_t good = IconCacheBytes.size();
    // This entry claims 100000 bytes but holds 2, so everything after the first entry is damaged.
    IconCacheBytes.Append(Entry(100000, IconCacheKey{12, 16, 16, 0}, CKorMem::FromString("zz")));
    IconCacheLoaded = true;

    const CKorMem png = RenderSvgIconCachedAt(1.0, 0, svg, 8, 8, 0, kIconFormatPng, false);
    // The new entry is written at the valid end, dropping the damaged tail: good + 20 + png, with
    // nothing left of the bad entry.
    EXPECT_EQ(IconCacheBytes.size(), good + 20 + png.size());
    const size_t size = IconCacheBytes.size();
    EXPECT_EQ(RenderSvgIconCachedAt(1.0, 0, svg, 8, 8, 0, kIconFormatPng, false), png);
    EXPECT_EQ(IconCacheBytes.size(), size) << "found again, not rendered again";
}

TEST(IconHash, FollowsTheWordRule) {
    struct Case {
        CKorMem bytes;
        int32_t hash;
    };
    const uint8_t high[] = {0xFF, 0xFF, 0xFF, 0xFF};
    // The hash starts at the byte count. For each little-endian 4-byte word, then each leftover
    // byte, it takes h * 5 + value in unsigned 32-bit arithmetic, and the result keeps the low 31
    // bits. For example, four 0xFF bytes give 20 + 0xFFFFFFFF, which wraps to 19.
    const Case cases[] = {
        {CKorMem(), 0},
        {CKorMem::FromString("a"), 1 * 5 + 'a'},
        {CKorMem::FromString("abcd"), static_cast<int32_t>((4u * 5u + 0x64636261u) & 0x7FFFFFFFu)},
        {CKorMem::FromString("abcde"),
         static_cast<int32_t>(((5u * 5u + 0x64636261u) * 5u + uint32_t('e')) & 0x7FFFFFFFu)},
        {CKorMem(high, 4), static_cast<int32_t>((4u * 5u + 0xFFFFFFFFu) & 0x7FFFFFFFu)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IconHash(c.bytes), c.hash);
}

TEST(SvgRender, PicturesDecodeWithTheirSizeAndAlpha) {
    const CKorMem svg = CKorMem::FromString(kHalfRed);
    // The 10 by 10 drawing is rendered at 20 by 10, so the red half covers x below 10 and the
    // right half stays transparent.
    const rg_WeiTuDuiXiangLei png = BitmapFromBytes(RenderSvgToImageBytes(svg, 20, 10, 0, kIconFormatPng));
    ASSERT_EQ(png.Width(), 20);
    ASSERT_EQ(png.Height(), 10);
    const QColor red = png.Image().pixelColor(2, 5);
    EXPECT_EQ(red.alpha(), 255);
    EXPECT_EQ(red.red(), 255);
    EXPECT_EQ(red.green(), 0);
    EXPECT_EQ(png.Image().pixelColor(17, 5).alpha(), 0);

    // A background colour fills behind the drawing: RGBA, red in the top byte.
    const rg_WeiTuDuiXiangLei green = BitmapFromBytes(RenderSvgToImageBytes(svg, 20, 10, 0x00FF00FF, 0));
    EXPECT_EQ(green.Image().pixelColor(17, 5), QColor(0, 255, 0, 255));

    // BMP: 24 bits, a background of 0 is white.
    const CKorMem bmpBytes = RenderSvgToImageBytes(svg, 20, 10, 0, kIconFormatBmp);
    ASSERT_GT(bmpBytes.size(), 30u);
    // Byte 28 of a BMP file holds the bit count from its info header.
    EXPECT_EQ(bmpBytes[28], 24);
    const rg_WeiTuDuiXiangLei bmp = BitmapFromBytes(bmpBytes);
    ASSERT_EQ(bmp.Width(), 20);
    EXPECT_EQ(bmp.Image().pixelColor(17, 5), QColor(255, 255, 255));
    EXPECT_EQ(bmp.Image().pixelColor(2, 5), QColor(255, 0, 0));

    // Text that does not parse, or a width of 0, gives empty bytes.
    EXPECT_TRUE(RenderSvgToImageBytes(CKorMem::FromString("not svg"), 8, 8, 0, 0).IsEmpty());
    EXPECT_TRUE(RenderSvgToImageBytes(svg, 0, 8, 0, 0).IsEmpty());
}

}  // namespace
