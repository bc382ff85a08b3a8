/*
 * Exercises the integer-keyed hash table classes through their shared object interface: debug
 * text, equality, assignment, cloning, reset, key order and saving. Each table used here holds an
 * ordered map and two header words, m_flags and m_extra. Equality compares only the class and
 * these words. Assignment and cloning copy the entries as well.
 */
#include "textdata/hash_tables.h"

#include <gtest/gtest.h>

#include "framework/core/arrays.h"

using namespace rg_QuorvaneMingLingJi_ChangYongJiChengLei;

TEST(HashTables, DebugTextCountsEntries) {
    rg_BianZhengShuDaoWenBenXingHaXiBiao table;
    EXPECT_EQ(table.DebugText(), CWString(u"哈希表成员数: 0\r\n"));
    table.map[5] = CWString(u"five");
    table.map[-3] = CWString(u"minus three");
    // Each entry adds a line whose key and value fields come out empty, so the text reports the
    // count but not the contents.
    EXPECT_EQ(table.DebugText(), CWString(u"哈希表成员数: 2\r\n关键字: ; 对应值: \r\n关键字: ; 对应值: \r\n"));
}

TEST(HashTables, EqualityLooksAtHeaderWordsOnly) {
    rg_BianZhengShuDaoBianZhengShuHaXiBiao a, b;
    a.map[1] = 10;
    b.map[2] = 20;
    EXPECT_TRUE(a.Equals(b));
    b.m_extra = 1;
    EXPECT_FALSE(a.Equals(b));
    // A table of a different class compares unequal even though both tables are empty.
    EXPECT_FALSE(a.Equals(rg_ChangZhengShuDaoZhengShuHaXiBiao()));
}

TEST(HashTables, AssignCloneAndReset) {
    rg_BianZhengShuDaoWenBenXingHaXiBiao a;
    a.map[1] = CWString(u"one");
    a.m_extra = 4;
    rg_BianZhengShuDaoWenBenXingHaXiBiao b;
    ASSERT_TRUE(b.AssignFrom(a));
    EXPECT_EQ(b.m_extra, 4u);
    a.map[1] = CWString(u"changed");
    EXPECT_EQ(b.map[1], CWString(u"one")) << "entries are copies";

    a.m_flags = 1;
    // Self-assignment keeps the single entry in place.
    ASSERT_TRUE(a.AssignFrom(a));
    EXPECT_EQ(a.map.size(), 1u) << "assigning to itself keeps the entries";

    rg_BianZhengShuDaoBianZhengShuHaXiBiao other;
    other.map[7] = 7;
    // Assigning from a different table class, or from a text array, returns false and leaves b's
    // entries and m_extra as they were.
    EXPECT_FALSE(b.AssignFrom(other));
    EXPECT_FALSE(b.AssignFrom(rg_WenBenShuZuLei()));
    EXPECT_EQ(b.map.size(), 1u);
    EXPECT_EQ(b.m_extra, 4u);

    auto clone = a.Clone();
    auto& c = static_cast<rg_BianZhengShuDaoWenBenXingHaXiBiao&>(*clone);
    EXPECT_EQ(c.map[1], CWString(u"changed"));
    EXPECT_EQ(c.m_flags, 1u);

    a.Reset();
    EXPECT_TRUE(a.map.empty());
    EXPECT_EQ(a.m_flags, 0u);
    EXPECT_EQ(a.m_extra, 0u);
}

TEST(HashTables, SignedKeyOrderAndNothingStreamed) {
    rg_BianZhengShuDaoBianZhengShuHaXiBiao ints;
    ints.map[1] = 1;
    ints.map[-1] = -1;
    EXPECT_EQ(ints.map.begin()->first, -1);

    rg_ChangZhengShuDaoZhengShuHaXiBiao wide;
    const int64_t highHalf = int64_t(1) << 32;        // high half 1, low half 0
    const int64_t lowHalfOnly = int64_t(0xFFFFFFFF);  // high half 0, low half all ones
    wide.map[highHalf] = 1;
    wide.map[lowHalfOnly] = 2;
    wide.map[-highHalf] = 3;
    std::vector<int64_t> keys;
    for (const auto& [k, v] : wide.map)
        keys.push_back(k);
    // Keys order as signed 64-bit values: -2^32, then 2^32 - 1, then 2^32. A key with only its low
    // half set sorts below one with the high half set.
    EXPECT_EQ(keys, (std::vector<int64_t>{-highHalf, lowHalfOnly, highHalf}));

    KorStream out;
    wide.Save(out);
    // Saving writes no bytes, whatever entries the table holds.
    EXPECT_EQ(out.Bytes().size(), 0u);
    EXPECT_EQ(wide.ClassName(),
              CWString(u"rg_QuorvaneMingLingJi_ChangYongJiChengLei::rg_ChangZhengShuDaoZhengShuHaXiBiao"));
}
