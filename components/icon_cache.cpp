/*
 * Caches SVG icons rendered to image bytes in one buffer, loaded once from a file in the program
 * directory. Each entry holds a 32-bit length, a 16-byte key (icon hash, width, height and format,
 * all little-endian) and then the image bytes. A lookup walks the entries from the start. A miss
 * renders the icon and appends it, after cutting off any damaged tail. WriteBackIconCache saves
 * the buffer only when its hash differs from the hash at load or at the last successful write.
 */
#include "components/icon_cache.h"

#include <cstring>

#include "components/dpi_scale.h"
#include "components/svg_render.h"
#include "framework/core/files.h"
#include "framework/core/services.h"

CKorMem IconCacheBytes;
bool IconCacheLoaded = false;
int32_t IconCacheSavedHash = 0;

namespace rg_Quorvane_MingLingJi {

namespace {

// Bytes are read and written little-endian on any host, so the file keeps one layout.
int32_t ReadInt32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void WriteInt32(uint8_t* p, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

void KeyBytes(const IconCacheKey& key, uint8_t out[16]) {
    WriteInt32(out, key.hash);
    WriteInt32(out + 4, key.width);
    WriteInt32(out + 8, key.height);
    WriteInt32(out + 12, key.format);
}

void LoadIconCacheOnce() {
    if (IconCacheLoaded) return;
    // The flag is set before reading, so a missing or unreadable file is tried once and leaves an
    // empty cache.
    IconCacheLoaded = true;
    if (ReadFileBytes(IconCacheFilePath(), IconCacheBytes) != FileReadStatus::Ok) IconCacheBytes.Clear();
    // The saved hash starts as the hash of the loaded bytes, so a cache that never changes is not
    // written back.
    IconCacheSavedHash = IconHash(IconCacheBytes);
}

}  // namespace

int32_t IconHash(const CKorMem& bytes) { return bytes.Hash31(); }

CWString IconCacheFilePath() { return ProgramDirectory() + kIconCacheFileName; }

IconCacheLookup FindIconCacheEntry(const CKorMem& cache, const IconCacheKey& key) {
    uint8_t wanted[16];
    KeyBytes(key, wanted);
    IconCacheLookup result;
    const size_t size = cache.size();
    const uint8_t* data = cache.data();
    size_t offset = 0;
    while (offset < size) {
        if (size - offset < kIconCacheEntryHeader) break;
        const int32_t length = ReadInt32(data + offset);
        const size_t dataOffset = offset + kIconCacheEntryHeader;
        // An entry fits when its length is not negative and its data does not run past the
        // buffer's end.
        const bool fits = length >= 0 && static_cast<size_t>(length) <= size - dataOffset;
        if (std::memcmp(data + offset + 4, wanted, sizeof wanted) == 0) {
            result.found = true;
            result.dataOffset = dataOffset;
            // A negative length gives empty data, and a length past the end gives the bytes that
            // remain.
            result.dataLength = length < 0 ? 0 : (fits ? static_cast<size_t>(length) : size - dataOffset);
            // Entries are never replaced, so the first one is the answer
            // even when damage follows it.
            result.validEnd = fits ? size : offset;
            return result;
        }
        if (!fits) break;
        offset = dataOffset + static_cast<size_t>(length);
    }
    // The walk stops at a tail shorter than a header or at an entry that does not fit. validEnd
    // marks where the readable entries end.
    result.validEnd = offset < size ? offset : size;
    return result;
}

void AppendIconCacheEntry(CKorMem& cache, const IconCacheKey& key, const CKorMem& image) {
    uint8_t header[kIconCacheEntryHeader];
    WriteInt32(header, static_cast<int32_t>(image.size()));
    KeyBytes(key, header + 4);
    cache.Append(header, sizeof header);
    cache.Append(image);
}

CKorMem RenderSvgIconCached(int32_t resourceId, CKorMem& svg, int32_t width, int32_t height, uint32_t background,
                            int32_t format, bool noScale) {
    return RenderSvgIconCachedAt(GetDpiFactor(), resourceId, svg, width, height, background, format, noScale);
}

CKorMem RenderSvgIconCachedAt(double dpiFactor, int32_t resourceId, CKorMem& svg, int32_t width, int32_t height,
                              uint32_t background, int32_t format, bool noScale) {
    LoadIconCacheOnce();
    // An empty svg with a nonzero id is filled from the resources, and the caller's buffer
    // receives those bytes.
    if (svg.IsEmpty() && resourceId != 0) services::Resources().Load(resourceId, svg);

    IconCacheKey key;
    key.hash = IconHash(svg);
    // The key holds the pixel size, so each DPI factor gets its own entry. For example, 16 at 1.5
    // gives 24.
    key.width = noScale ? width : ScaleTruncated(width, dpiFactor);
    key.height = noScale ? height : ScaleTruncated(height, dpiFactor);
    key.format = format;

    const IconCacheLookup hit = FindIconCacheEntry(IconCacheBytes, key);
    // A hit returns a new buffer holding the entry's bytes.
    if (hit.found) return CKorMem(IconCacheBytes.data() + hit.dataOffset, hit.dataLength);

    CKorMem image = RenderSvgToImageBytes(svg, key.width, key.height, background, format);
    // A damaged tail is no entry; the new one takes its place, so that every
    // entry stays reachable by the walk.
    if (hit.validEnd < IconCacheBytes.size()) IconCacheBytes.Resize(hit.validEnd);
    AppendIconCacheEntry(IconCacheBytes, key, image);
    return image;
}

bool WriteBackIconCache() {
    const int32_t hash = IconHash(IconCacheBytes);
    if (hash == IconCacheSavedHash) return false;
    // An empty cache is never written, but its hash is recorded so the next call returns at once.
    if (IconCacheBytes.IsEmpty()) {
        IconCacheSavedHash = hash;
        return false;
    }
    // The saved hash moves only with a successful write, so a failed one is
    // tried again at the next close.
    if (!WriteFileAtomic(IconCacheFilePath(), IconCacheBytes)) return false;
    IconCacheSavedHash = hash;
    return true;
}

}  // namespace rg_Quorvane_MingLingJi
