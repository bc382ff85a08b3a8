#include "components/open_address.h"

#include <gtest/gtest.h>

#include <fstream>

#include "framework/gui/clipboard.h"
#include "tests/support/fakes.h"

namespace {

using rg_Quorvane_MingLingJi::OpenAddress;

class OpenAddressTest : public ::testing::Test {
protected:
    // The opener and dialogs are declared before the two guards that hold their addresses, so they
    // are built before the guards and destroyed after them.
    RecordingUrlOpener opener;
    ScriptedDialogs dialogs;
    ScopedService<IUrlOpener> o{&services::SetUrlOpener, &opener};
    ScopedService<IDialogs> d{&services::SetDialogs, &dialogs};
};

TEST_F(OpenAddressTest, TheSearchSiteOpensOnItsBareDomain) {
    struct Case {
        const char* address;
        const char* opened;
    };
    const Case cases[] = {
        {"https://www.baidu.com/s?wd=x&a=www.baidu.com/", "https://baidu.com/s?wd=x&a=www.baidu.com/"},
        {"http://www.baidu.com/", "http://baidu.com/"},
        {"http://www.baidu.com", "http://www.baidu.com"},
        {"https://www.example.com/www.baidu.com/", "https://www.example.com/www.baidu.com/"},
        {"HTTPS://WWW.BAIDU.COM/", "HTTPS://WWW.BAIDU.COM/"},
    };
    for (const Case& c : cases) {
        opener.opened.clear();
        EXPECT_EQ(OpenAddress(W(c.address), CWString()), 1);
        ASSERT_EQ(opener.opened.size(), 1u);
        EXPECT_EQ(opener.opened[0], W(c.opened)) << c.address;
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(OpenAddressTest, AFailureIsReportedWithTheAddressOnTheClipboard) {
    // The clipboard starts with other text, so the check below shows that the failure replaced it.
    SetClipboardText(W("old"));
    opener.result = false;
    EXPECT_EQ(OpenAddress(W("https://www.baidu.com/x"), CWString()), 0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              W("打开失败：https://baidu.com/x\r\n\r\n已将该地址复制，请手动到浏览器粘贴打开！"));
    EXPECT_EQ(dialogs.shown[0].caption, W("信息:"));
    EXPECT_EQ(dialogs.shown[0].flags, mb::kIconInformation);
    EXPECT_EQ(GetClipboardText(), W("https://baidu.com/x"));
}

TEST_F(OpenAddressTest, FilesAndFoldersMustExist) {
    TempDir dir;
    const std::string file = dir.path() + "说明.txt";
    std::ofstream(file) << "x";
    EXPECT_EQ(OpenAddress(CWString::FromUtf8(file), W("--flag")), 1);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], CWString::FromUtf8(file)) << "parameters never reach the opener";

    const CWString missing = CWString::FromUtf8(dir.path() + "missing");
    EXPECT_EQ(OpenAddress(missing, CWString()), 0);
    // The count stays at 1, so a missing path never reaches the opener.
    EXPECT_EQ(opener.opened.size(), 1u);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, u"打开失败：" + missing + u"\r\n\r\n已将该地址复制，请手动到我的电脑粘贴打开！");
    EXPECT_EQ(GetClipboardText(), missing);
}

}  // namespace
