/*
 * Computes digests of byte buffers through OpenSSL's EVP interface. It maps the platform's numeric
 * algorithm ids to EVP digests and encodes the result as upper-case hex; the SHA-1 form is then
 * lower-cased.
 */
#include "textdata/sha1.h"

#include <openssl/evp.h>

#include <vector>

namespace rg_Quorvane_MingLingJi {

namespace {

const EVP_MD* DigestOf(uint32_t algorithmId) {
    switch (algorithmId) {
        case kCalgMd5:
            return EVP_md5();
        case kCalgSha1:
            return EVP_sha1();
        case kCalgSha256:
            return EVP_sha256();
        case kCalgSha384:
            return EVP_sha384();
        case kCalgSha512:
            return EVP_sha512();
        default:
            return nullptr;
    }
}

}  // namespace

CWString HashBytesWithCryptoApi(const CKorMem& bytes, uint32_t algorithmId, int32_t digestLength) {
    const EVP_MD* md = DigestOf(algorithmId);
    // The buffer must hold the whole digest: SHA-1 needs 20 bytes, so 16 gives empty. A larger
    // buffer keeps its extra zero bytes, so 24 bytes give 48 digits ending in eight zeros.
    if (!md || digestLength <= 0 || EVP_MD_get_size(md) > digestLength) return CWString();
    std::vector<unsigned char> digest(static_cast<size_t>(digestLength), 0);
    unsigned int written = 0;
    if (EVP_Digest(bytes.IsEmpty() ? nullptr : bytes.data(), bytes.size(), digest.data(), &written, md, nullptr) != 1) {
        return CWString();
    }
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string hex;
    hex.reserve(digest.size() * 2);
    for (const unsigned char b : digest) {
        hex.push_back(kHex[b >> 4]);
        hex.push_back(kHex[b & 0xF]);
    }
    return CWString(std::move(hex));
}

CWString Sha1HexOfBytes(const CKorMem& bytes) {
    CWString hex = HashBytesWithCryptoApi(bytes, kCalgSha1, 20);
    hex.MakeLowerAscii();
    return hex;
}

}  // namespace rg_Quorvane_MingLingJi
