/*
 * Checks the object base through small test classes: class names and kind checks along the base
 * chain, member-wise equality, assignment, cloning, reset and stream round trips, then the table
 * containers, the reentrant mutex and the CKorMem hash. Sample lists six members in KorMembers.
 * Extended adds one member and Plain adds none, so both derived members and streaming a base only
 * once can be checked. Filled returns the same non-default Sample on every call, so two results
 * compare equal and any single change shows.
 */
#include "framework/core/object.h"

#include <gtest/gtest.h>

#include "framework/core/arrays.h"
#include "framework/core/mem.h"
#include "framework/core/mutex.h"
#include "framework/core/tables.h"

namespace {

class Sample : public KorObject<Sample> {
public:
    static constexpr const char16_t* kClassName = u"test::Sample";
    static constexpr auto KorMembers() {
        return std::make_tuple(&Sample::name, &Sample::count, &Sample::ratio, &Sample::big, &Sample::bytes,
                               &Sample::list);
    }
    CWString name;
    // The defaults are not zero, so the Reset check in CloneAssignAndReset shows that Reset
    // restores these values (count 3, ratio 0.5) rather than clearing them.
    int32_t count = 3;
    double ratio = 0.5;
    int64_t big = 0;
    CKorMem bytes;
    rg_WenBenShuZuLei list;
};

// A derived class that adds one member of its own.
class Extended : public KorObject<Extended, Sample> {
public:
    static constexpr const char16_t* kClassName = u"test::Extended";
    static constexpr auto KorMembers() { return std::make_tuple(&Extended::extra); }
    CWString extra;
};

// A derived class that adds nothing: its base's members must not count twice.
class Plain : public KorObject<Plain, Sample> {
public:
    static constexpr const char16_t* kClassName = u"test::Plain";
};

class Other : public KorObject<Other> {
public:
    static constexpr const char16_t* kClassName = u"test::Other";
};

// Every member differs from its default: a negative count, a value (1 << 40) that does not fit 32
// bits, bytes holding a zero and 0xFF, and a list with a value, an absent entry and an empty
// entry. m_extra is a header word that Equals also compares.
Sample Filled() {
    Sample s;
    s.name = CWString(u"名字");
    s.count = -7;
    s.ratio = 2.25;
    s.big = int64_t(1) << 40;
    // The explicit length 3 keeps the leading zero byte; without it the literal would end at that
    // byte and give an empty string.
    s.bytes = CKorMem::FromString(std::string("\0\x01\xFF", 3));
    s.list = rg_WenBenShuZuLei{CWString(u"a"), CWString::Null(), CWString()};
    s.m_extra = 9;
    return s;
}

}  // namespace

TEST(ObjectBase, ClassInfoAndKindTest) {
    Extended e;
    EXPECT_EQ(e.ClassName(), CWString(u"test::Extended"));
    EXPECT_TRUE(e.IsKindOf(Extended::ClassInfo()));
    EXPECT_TRUE(e.IsKindOf(Sample::ClassInfo()));
    EXPECT_TRUE(e.IsKindOf(CKorObject::ClassInfo()));
    EXPECT_FALSE(Sample().IsKindOf(Extended::ClassInfo()));
    // Create builds a new object of the receiver's class, as the class name of the result shows.
    auto created = e.Create();
    EXPECT_EQ(created->ClassName(), CWString(u"test::Extended"));
}

TEST(ObjectBase, EqualityNeedsSameClassHeaderAndMembers) {
    Sample a = Filled();
    Sample b = Filled();
    EXPECT_TRUE(a.Equals(b));
    b.count = 0;
    EXPECT_FALSE(a.Equals(b));
    b = Filled();
    b.m_extra = 1;
    EXPECT_FALSE(a.Equals(b)) << "header words take part";
    b = Filled();
    b.list.Add(CWString(u"more"));
    EXPECT_FALSE(a.Equals(b));
    Extended e;
    EXPECT_FALSE(Sample().Equals(e)) << "another class is never equal";
}

TEST(ObjectBase, CloneAssignAndReset) {
    const Sample a = Filled();
    auto copy = a.Clone();
    EXPECT_TRUE(copy->Equals(a));

    Sample target;
    EXPECT_TRUE(target.AssignFrom(a));
    EXPECT_TRUE(target.Equals(a));

    Other other;
    Sample untouched = Filled();
    // Assignment needs the source to be of the target's class or derived from it; Other is
    // unrelated, so it returns false.
    EXPECT_FALSE(untouched.AssignFrom(other));
    EXPECT_TRUE(untouched.Equals(a)) << "a refused assignment changes nothing";

    Extended derived;
    derived.name = CWString(u"from derived");
    derived.extra = CWString(u"ignored");
    // Only the Sample part is taken, since extra has no place in target.
    EXPECT_TRUE(target.AssignFrom(derived)) << "an object of a derived class may be assigned";
    EXPECT_EQ(target.name, CWString(u"from derived"));
    EXPECT_FALSE(derived.AssignFrom(Sample())) << "a base object is not of the derived class";

    target = Filled();
    // The null mark is set so that the check below shows Reset clears it along with the members.
    target.SetNullMarked(true);
    target.Reset();
    EXPECT_TRUE(target.Equals(Sample()));
    EXPECT_FALSE(target.IsNullMarked());
}

TEST(ObjectBase, SaveAndLoadRoundTrip) {
    Extended e;
    static_cast<Sample&>(e) = Filled();
    e.extra = CWString(u"extra");
    KorStream out;
    e.Save(out);

    Plain p;
    KorStream plainOut;
    p.Save(plainOut);
    KorStream sampleOut;
    Sample().Save(sampleOut);
    EXPECT_EQ(plainOut.Bytes().size(), sampleOut.Bytes().size()) << "a class adding no members streams its base once";

    KorStream in(out.Bytes());
    Extended back;
    ASSERT_TRUE(back.Load(in));
    // Load reads exactly the bytes Save wrote and leaves nothing behind.
    EXPECT_TRUE(in.AtEnd());
    // Equals compares header words, so m_extra is copied over before the comparison.
    back.m_extra = e.m_extra;
    EXPECT_TRUE(back.Equals(e));
    EXPECT_TRUE(back.list[1].IsNull()) << "the absent mark survives the stream";
    EXPECT_TRUE(back.bytes == e.bytes);

    // A truncated stream fails instead of yielding a half-filled object.
    CKorMem cut = out.Bytes().Mid(0, out.Bytes().GetSize() - 3);
    KorStream shortIn(cut);
    Extended partial;
    EXPECT_FALSE(partial.Load(shortIn));
}

TEST(Tables, OrderedByKeyAndCopiedDeeply) {
    rg_WenBenDaoWenBenHaXiBiao table;
    table.Set(CWString(u"b"), CWString(u"2"));
    table.Set(CWString(u"a"), CWString(u"1"));
    table.Set(CWString(u"\uFF01"), CWString(u"wide"));
    // At adds a missing key with an empty value, which is why the count is 4 after three Set
    // calls.
    table.At(CWString(u"c"));
    ASSERT_EQ(table.GetCount(), 4);
    std::u16string order;
    for (const auto& [k, v] : table.map)
        order += k.str();
    // Iteration goes by key code unit, so U+FF01 comes after the ASCII keys whatever the insertion
    // order.
    EXPECT_EQ(order, u"abc\uFF01");
    ASSERT_NE(table.Find(CWString(u"a")), nullptr);
    EXPECT_EQ(*table.Find(CWString(u"a")), CWString(u"1"));
    EXPECT_EQ(table.Find(CWString(u"A")), nullptr) << "keys compare exactly";

    auto clone = table.Clone();
    table.Set(CWString(u"a"), CWString(u"changed"));
    auto& copy = static_cast<rg_WenBenDaoWenBenHaXiBiao&>(*clone);
    // The clone holds its own copy of the entries: the later Set on table does not reach it.
    EXPECT_EQ(*copy.Find(CWString(u"a")), CWString(u"1"));

    KorStream out;
    copy.Save(out);
    KorStream in(out.Bytes());
    rg_WenBenDaoWenBenHaXiBiao back;
    ASSERT_TRUE(back.Load(in));
    EXPECT_TRUE(back.Equals(copy));

    rg_WenBenDaoZhengShuHaXiBiao counts;
    // At returns a reference to a value that starts at 0, so two increments give 2.
    ++counts.At(CWString(u"x"));
    ++counts.At(CWString(u"x"));
    EXPECT_EQ(*counts.Find(CWString(u"x")), 2);
    // Remove reports whether the key was there; the second call finds nothing.
    EXPECT_TRUE(counts.Remove(CWString(u"x")));
    EXPECT_FALSE(counts.Remove(CWString(u"x")));
}

TEST(Mutex, ReentrantAndSharedByCopies) {
    rg_HuChiSuoLei lock;
    lock.Lock();
    EXPECT_TRUE(lock.TryLock()) << "the holding thread may enter again";
    lock.Unlock();
    lock.Unlock();
    // A copy refers to the same lock, so it compares equal; a separately made lock does not.
    rg_HuChiSuoLei copy = lock;
    EXPECT_TRUE(copy.Equals(lock));
    EXPECT_FALSE(rg_HuChiSuoLei().Equals(lock));
}

TEST(Mem, Hash31MatchesTheFrameworkRule) {
    EXPECT_EQ(CKorMem().Hash31(), 0);
    // size 5: w = 5; w = 5*5 + 0x04030201; w = w*5 + 0x05
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    // Traced: 5 × 5 = 25, plus 0x04030201 gives 0x0403021A; times 5 is 0x140F0A82, plus 5 is
    // 0x140F0A87, which is below 2^31, so the mask leaves it unchanged.
    uint32_t w = 5;
    w = w * 5 + 0x04030201u;
    w = w * 5 + 5;
    EXPECT_EQ(CKorMem(bytes, 5).Hash31(), int32_t(w & 0x7FFFFFFF));
    // A thousand 0xFF bytes overflow the 32-bit word many times over, and the mask still leaves
    // bit 31 clear.
    CKorMem big(1000, 0xFF);
    EXPECT_GE(big.Hash31(), 0) << "the sign bit is always clear";
}
