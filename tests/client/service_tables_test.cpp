/*
 * Checks the client's fixed service tables. A name table is read by a clamped index. A host table
 * can be swapped through an override pointer, which the test must restore. A parser and a one-time
 * loader fill the global endpoint map from a text file in the program folder. The loader test
 * changes the program-directory override and the global map, then resets both, so other tests
 * start from the same state.
 */
#include <gtest/gtest.h>

#include "client/chat_client.h"
#include "client/doubao_endpoints.h"
#include "client/service_hosts.h"
#include "client/service_names.h"
#include "framework/core/files.h"
#include "tests/support/fakes.h"
#include "textdata/globals.h"

using namespace rg_Quorvane_MingLingJi;

TEST(ServiceNames, ByIndexClamps) {
    // The size is asserted first so the indices below, with 27 as the last entry, are checked
    // against a table of known length.
    ASSERT_EQ(ServiceNameTable.size(), 28u);
    // An index below zero, even INT32_MIN, gives entry 0, and 28, one past the end, gives entry
    // 27.
    EXPECT_EQ(ServiceNameByIndex(-1), W("5118一键改写"));
    EXPECT_EQ(ServiceNameByIndex(INT32_MIN), W("5118一键改写"));
    EXPECT_EQ(ServiceNameByIndex(0), W("5118一键改写"));
    EXPECT_EQ(ServiceNameByIndex(9), W("通义"));
    EXPECT_EQ(ServiceNameByIndex(10), W("GPT"));
    EXPECT_EQ(ServiceNameByIndex(16), W("豆包"));
    EXPECT_EQ(ServiceNameByIndex(27), W("讯飞文生图"));
    EXPECT_EQ(ServiceNameByIndex(28), W("讯飞文生图"));
}

TEST(ServiceHosts, ProductionTableAndOverride) {
    const ServiceHostTable& production = ProductionServiceHosts();
    // Every production entry must be a bare host: non-empty and without any '/'.
    for (const CWString& host : production) {
        EXPECT_FALSE(host.IsEmpty());
        EXPECT_EQ(host.Find(u"/"), -1) << host.ToUtf8();
    }
    // The enum value used here maps to entry 5 of the production table.
    EXPECT_EQ(ServiceHostAddress(ServiceHost::DashScope), production[5]);

    const ServiceHostTable fake = {W("a"), W("b"), W("c"), W("d"), W("e"), W("f")};
    // The setter returns the pointer it replaces. Handing that back restores the production table,
    // and that call returns the fake's address.
    const ServiceHostTable* previous = SetServiceHostOverride(&fake);
    EXPECT_EQ(ServiceHostAddress(ServiceHost::OpenAi), W("a"));
    EXPECT_EQ(ServiceHostAddress(ServiceHost::DeepSeek), W("e"));
    EXPECT_EQ(SetServiceHostOverride(previous), &fake);
    EXPECT_EQ(ServiceHostAddress(ServiceHost::OpenAi), production[0]);
}

TEST(DoubaoEndpoints, ParseLines) {
    rg_WenBenDaoWenBenHaXiBiao map;
    map.Set(W("old"), W("kept"));
    // Lines end in \r\n, \r or \n. Names and endpoints are trimmed and names lower-cased, so the
    // first line's key is later overwritten with ep-new. One piece, three pieces and an empty name
    // are dropped, a doubled bar still pairs lite with ep-lite, and the entry already in the map
    // survives: 4 entries.
    ParseDoubaoEndpointText(W("Doubao-Pro-32K | ep-2024-abc \r\n"
                              "Lite||ep-lite\r"
                              "one piece\n"
                              "a|b|c\n"
                              "\n"
                              " | ep-only \n"
                              "doubao-pro-32k|ep-new\n"
                              "名字|接入点"),
                            map);
    EXPECT_EQ(map.GetCount(), 4);
    EXPECT_EQ(*map.Find(W("doubao-pro-32k")), W("ep-new"));
    EXPECT_EQ(*map.Find(W("lite")), W("ep-lite"));
    EXPECT_EQ(*map.Find(W("名字")), W("接入点"));
    EXPECT_EQ(*map.Find(W("old")), W("kept"));
}

TEST(DoubaoEndpoints, LoadsOnceFromTheProgramFolderInAnsi) {
    TempDir dir;
    SetProgramDirectoryOverride(CWString::FromUtf8(dir.path()));
    // The map is global, so it is cleared here and again at the end to keep other tests
    // independent of this one.
    DoubaoEndpointMap.Clear();
    const CWString file = dir.File("豆包接入点.txt");

    LoadDoubaoEndpointFile();  // no file: nothing, and the next call tries again
    EXPECT_EQ(DoubaoEndpointMap.GetCount(), 0);

    // "豆包Pro|ep-1" in GBK.
    const CKorMem gbk = CKorMem::FromString("\xB6\xB9\xB0\xFCPro|ep-1\r\n");
    ASSERT_TRUE(WriteFileAtomic(file, gbk));
    LoadDoubaoEndpointFile();
    ASSERT_EQ(DoubaoEndpointMap.GetCount(), 1);
    EXPECT_EQ(*DoubaoEndpointMap.Find(W("豆包pro")), W("ep-1"));

    // Loaded once: a changed file is not read again, also not by a new client.
    ASSERT_TRUE(WriteFileAtomic(file, CKorMem::FromString("other|ep-2\r\n")));
    LoadDoubaoEndpointFile();
    rg_QuorvaneWenZhangGaiXieLei client;
    EXPECT_EQ(DoubaoEndpointMap.GetCount(), 1);
    EXPECT_EQ(DoubaoEndpointMap.Find(W("other")), nullptr);

    DoubaoEndpointMap.Clear();
    // Once the map is cleared, constructing a new client reads the changed file.
    rg_QuorvaneWenZhangGaiXieLei second;
    EXPECT_EQ(*DoubaoEndpointMap.Find(W("other")), W("ep-2"));

    DoubaoEndpointMap.Clear();
    SetProgramDirectoryOverride(CWString());
}

TEST(ChatClient, ObjectBoilerplate) {
    rg_QuorvaneWenZhangGaiXieLei client;
    EXPECT_EQ(client.ClassName(), W("rg_Quorvane_MingLingJi::rg_QuorvaneWenZhangGaiXieLei"));
    EXPECT_TRUE(client.IsKindOf(CKorObject::ClassInfo()));
    // Clone gives an object that compares equal to its source.
    const auto copy = client.Clone();
    EXPECT_TRUE(copy->Equals(client));
    EXPECT_FALSE(client.IsKindOf(rg_WenBenShuZuLei::ClassInfo()));
}
