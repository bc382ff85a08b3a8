#pragma once
// Rendered SVG icons kept in one process-wide buffer that mirrors the file
// "quorvane.svgs" in the program's folder. The buffer is a plain run of
// entries, all integers 32-bit little-endian:
//
//     N | icon hash | width | height | format | N bytes of PNG or BMP
//
// The 16 bytes after N are the entry's key. Entries are appended in the
// order they were first rendered. The buffer is read at the first request
// and written back when the main window closes, if it changed.

#include <cstdint>

#include "framework/core/mem.h"
#include "framework/core/wstring.h"

extern CKorMem IconCacheBytes;
// Set by the first request, which reads the file.
extern bool IconCacheLoaded;
// The icon hash of the buffer as read or as last written.
extern int32_t IconCacheSavedHash;

namespace rg_Quorvane_MingLingJi {

inline constexpr const char16_t* kIconCacheFileName = u"quorvane.svgs";
inline constexpr size_t kIconCacheEntryHeader = 20;

// h = length, then h = h x 5 + each whole little-endian word, then
// h = h x 5 + each remaining byte (mod 2^32); the low 31 bits. 0 when empty.
int32_t IconHash(const CKorMem& bytes);

struct IconCacheKey {
    int32_t hash = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
};

// Where a key's entry lies in a cache buffer, found by walking the entries
// from the start. A walk stops at a length that does not fit the buffer:
// `validEnd` is then where the damage begins (else the buffer's size).
struct IconCacheLookup {
    bool found = false;
    // The image bytes of the entry found, cut at the end of the buffer.
    size_t dataOffset = 0;
    size_t dataLength = 0;
    size_t validEnd = 0;
};
IconCacheLookup FindIconCacheEntry(const CKorMem& cache, const IconCacheKey& key);

// Appends one entry.
void AppendIconCacheEntry(CKorMem& cache, const IconCacheKey& key, const CKorMem& image);

// The encoded picture of an SVG (the bytes given, or when they are empty the
// resource with that id, loaded into them) at a size in design units,
// scaled by the DPI factor unless noScale; from the cache, or rendered and
// added to it. The background is not part of the key: the first rendering
// of an SVG at a size and format is the one every later request gets.
CKorMem RenderSvgIconCached(int32_t resourceId, CKorMem& svg, int32_t width, int32_t height, uint32_t background,
                            int32_t format, bool noScale);
// The same with an explicit DPI factor.
CKorMem RenderSvgIconCachedAt(double dpiFactor, int32_t resourceId, CKorMem& svg, int32_t width, int32_t height,
                              uint32_t background, int32_t format, bool noScale);

// Writes the buffer to the file when its hash differs from the saved one
// (an empty buffer is never written); true when the file was written.
bool WriteBackIconCache();

// Where the cache file lives.
CWString IconCacheFilePath();

}  // namespace rg_Quorvane_MingLingJi
