#include "textdata/keyed_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "tests/support/string_hash_collisions.h"

using namespace rg_Quorvane_MingLingJi;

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
