#include "textdata/keyed_hash.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "tests/support/string_hash_collisions.h"

using namespace rg_Quorvane_MingLingJi;

namespace {

// The text keyed_hash_digest prints the hash of.
constexpr std::u16string_view kDigestText = u"模型 gpt-4o";

std::string Hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// What a new process of keyed_hash_digest prints, its line end dropped;
// empty when it could not be run or failed.
std::string DigestOfAnotherProcess() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    char* argv[] = {const_cast<char*>(QP_KEYED_HASH_DIGEST_PATH), nullptr};
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    if (spawned == 0) {
        char buffer[64];
        for (;;) {
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n > 0) {
                out.append(buffer, size_t(n));
            } else if (n == 0 || errno != EINTR) {
                break;
            }
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.clear();
    }
    ::close(fds[0]);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// SipHash-2-4 of the text's UTF-16 units under the all-zero key.
std::string DigestUnderFixedKey(std::u16string_view text) {
    const unsigned char key[16] = {};
    size_t size = 8;
    OSSL_PARAM params[] = {OSSL_PARAM_construct_size_t(OSSL_MAC_PARAM_SIZE, &size), OSSL_PARAM_construct_end()};
    unsigned char out[8];
    size_t written = 0;
    if (!EVP_Q_mac(nullptr, "SIPHASH", nullptr, nullptr, params, key, sizeof key,
                   reinterpret_cast<const unsigned char*>(text.data()), text.size() * sizeof(char16_t), out, sizeof out,
                   &written) ||
        written != sizeof out) {
        return {};
    }
    uint64_t value;
    std::memcpy(&value, out, sizeof value);
    return Hex(value);
}

}  // namespace

// One key for the whole process: a text has the same value on every thread.
TEST(KeyedHash, OneValuePerTextInTheProcess) {
    const std::u16string text = u"模型 gpt-4o";
    const uint64_t here = KeyedHash(text);
    EXPECT_EQ(KeyedHash(std::u16string(text)), here);
    uint64_t there = 0;
    std::thread([&] { there = KeyedHash(text); }).join();
    EXPECT_EQ(there, here);
    EXPECT_NE(KeyedHash(u"模型 gpt-4"), here);
    EXPECT_NE(KeyedHash(std::u16string_view()), KeyedHash(std::u16string_view(u"\0", 1)));
}

// Texts made to share one value of the standard library's string hash are
// spread like any others.
TEST(KeyedHash, TextsMadeToCollideDoNotCollideHere) {
    const std::vector<std::u16string> texts = hash_collisions::CollidingTexts(5'000, [](char16_t) { return true; });
    if (texts.empty()) GTEST_SKIP() << "the standard library's string hash is not the one these texts are made for";
    std::unordered_set<size_t> old;
    std::unordered_set<uint64_t> keyed;
    for (const std::u16string& text : texts) {
        old.insert(hash_collisions::OldHash(text));
        keyed.insert(KeyedHash(text));
    }
    EXPECT_EQ(old.size(), 1u);
    EXPECT_EQ(keyed.size(), texts.size());
}

// The key is drawn per process, not fixed: two other processes and this one
// give one text three values, none of them its value under a fixed key.
TEST(KeyedHash, EachProcessDrawsItsOwnKey) {
    const std::string first = DigestOfAnotherProcess();
    const std::string second = DigestOfAnotherProcess();
    const std::string here = Hex(KeyedHash(kDigestText));
    const std::string fixed = DigestUnderFixedKey(kDigestText);
    ASSERT_EQ(first.size(), 16u) << first;
    ASSERT_EQ(second.size(), 16u) << second;
    ASSERT_EQ(fixed.size(), 16u);
    EXPECT_NE(first, second);
    EXPECT_NE(first, here);
    EXPECT_NE(second, here);
    for (const std::string& digest : {first, second, here})
        EXPECT_NE(digest, fixed);
}
