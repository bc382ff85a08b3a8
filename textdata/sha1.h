#pragma once
// Digests of byte buffers as hexadecimal text.

#include <cstdint>

#include "framework/core/mem.h"
#include "framework/core/wstring.h"

namespace rg_Quorvane_MingLingJi {

// Algorithm ids, with the values of the platform's hashing interface.
inline constexpr uint32_t kCalgMd5 = 0x8003;
inline constexpr uint32_t kCalgSha1 = 0x8004;
inline constexpr uint32_t kCalgSha256 = 0x800C;
inline constexpr uint32_t kCalgSha384 = 0x800D;
inline constexpr uint32_t kCalgSha512 = 0x800E;

// Two upper-case hex digits per byte of a digest buffer of exactly
// `digestLength` bytes; an empty text for an unknown algorithm, a digest that
// does not fit the buffer or any other failure.
CWString HashBytesWithCryptoApi(const CKorMem& bytes, uint32_t algorithmId, int32_t digestLength);

// The SHA-1 digest of the bytes as 40 lower-case hex digits; empty on failure.
CWString Sha1HexOfBytes(const CKorMem& bytes);

}  // namespace rg_Quorvane_MingLingJi
