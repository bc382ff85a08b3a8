/*
 * Checks Sha1HexOfBytes and HashBytesWithCryptoApi against fixed digests and against a reference
 * digest computed with OpenSSL's EVP interface. Sha1HexOfBytes is expected to give lowercase hex,
 * while HashBytesWithCryptoApi gives uppercase hex of a buffer of the requested length.
 * HashBytesWithCryptoApi is expected to return empty text when the length is too short, zero, or
 * the algorithm id is unknown.
 */
#include "textdata/sha1.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

using namespace rg_Quorvane_MingLingJi;

namespace {

// Reference digest fed one byte at a time through the incremental interface.
std::string ReferenceSha1(const CKorMem& bytes) {
    // Feeding bytes singly makes the reference independent of how Sha1HexOfBytes splits its input
    // into blocks.
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_sha1(), nullptr);
    for (size_t i = 0; i < bytes.size(); ++i)
        EVP_DigestUpdate(ctx, bytes.data() + i, 1);
    // SHA-1 digests are 20 bytes, so n comes back as 20 and the loop below yields 40 hex
    // characters.
    unsigned char digest[20];
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx, digest, &n);
    EVP_MD_CTX_free(ctx);
    std::string hex;
    for (unsigned i = 0; i < n; ++i) {
        static const char kHex[] = "0123456789abcdef";
        // The high nibble goes first, so a byte 0xA9 becomes "a9", matching the lowercase form
        // Sha1HexOfBytes returns.
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xF];
    }
    return hex;
}

}  // namespace

TEST(Sha1, KnownVectors) {
    EXPECT_EQ(Sha1HexOfBytes(CKorMem()).ToUtf8(), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Sha1HexOfBytes(CKorMem::FromString("abc")).ToUtf8(), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Sha1HexOfBytes(CKorMem::FromString("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")).ToUtf8(),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    // A million bytes spans many 64-byte blocks, so this exercises the length counter beyond a
    // single update.
    EXPECT_EQ(Sha1HexOfBytes(CKorMem(1'000'000, 'a')).ToUtf8(), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Sha1, MatchesReferenceForShortLengths) {
    CKorMem bytes;
    // Lengths 0 to 130 cross the 64-byte block size twice, covering the cases where the padding
    // and length no longer fit in the last block.
    for (int length = 0; length <= 130; ++length) {
        EXPECT_EQ(Sha1HexOfBytes(bytes).ToUtf8(), ReferenceSha1(bytes)) << length;
        // Appending after the check makes the first comparison use the empty buffer; length*37+11
        // is truncated to a byte, giving varied values.
        bytes.AppendByte(static_cast<uint8_t>(length * 37 + 11));
    }
}

TEST(Sha1, BytesAreHashedAsPassed) {
    // A UTF-16LE text with and without its byte order mark.
    const CKorMem withBom =
        CKorMem::FromString(std::string("\xFF\xFE"
                                        "a\0",
                                        4));
    const CKorMem without = CKorMem::FromString(std::string("a\0", 2));
    // The byte order mark is not stripped, so the four-byte and two-byte inputs hash differently.
    EXPECT_NE(Sha1HexOfBytes(withBom), Sha1HexOfBytes(without));
    EXPECT_EQ(Sha1HexOfBytes(without).ToUtf8(), ReferenceSha1(without));
}

TEST(Sha1, HashBytesWithCryptoApiFormsAndFailures) {
    const CKorMem abc = CKorMem::FromString("abc");
    EXPECT_EQ(HashBytesWithCryptoApi(abc, kCalgSha1, 20).ToUtf8(), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(HashBytesWithCryptoApi(abc, kCalgMd5, 16).ToUtf8(), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(HashBytesWithCryptoApi(abc, kCalgSha256, 32).ToUtf8(),
              "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    // The digest fills a buffer of exactly the asked length.
    EXPECT_EQ(HashBytesWithCryptoApi(abc, kCalgSha1, 22).ToUtf8(), "A9993E364706816ABA3E25717850C26C9CD0D89D0000");
    // A requested length of 19 is shorter than the 20-byte SHA-1 digest, so the call fails and
    // returns empty text.
    EXPECT_TRUE(HashBytesWithCryptoApi(abc, kCalgSha1, 19).IsEmpty());
    EXPECT_TRUE(HashBytesWithCryptoApi(abc, kCalgSha1, 0).IsEmpty());
    // 0x1234 is not one of the kCalg ids, so no hash is produced.
    EXPECT_TRUE(HashBytesWithCryptoApi(abc, 0x1234, 20).IsEmpty());
}
