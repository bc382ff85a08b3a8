// The news rules: caption texts and the icon replies that may replace the
// built-in icon.

#include "app/news_fetch.h"

#include <gtest/gtest.h>

#include <string>

#include "app/maker_addresses.h"
#include "tests/support/fakes.h"

namespace {

using namespace rg_Quorvane_GongNengChuangKou;

// Each case starts from the same button and link texts. A caption starting with two stars replaces
// both with the rest, even an empty rest or one holding markup, and only those two stars go (so
// three stars leave one). A single leading star puts the old button text before the rest. Anything
// else, a lone star, no star or a leading space, leaves both texts as they were and reports false.
TEST(NewsCaption, Rules) {
    struct Case {
        const char* caption;
        bool applied;
        const char* button;
        const char* link;
    } cases[] = {
        {"**新版本发布", true, "新版本发布", "新版本发布"},
        {"**", true, "", ""},
        {"*新功能", true, "最新推荐新功能", "最新推荐新功能"},
        {"*", false, "最新推荐", "链接"},
        {"", false, "最新推荐", "链接"},
        {"新功能", false, "最新推荐", "链接"},
        {" *新功能", false, "最新推荐", "链接"},
        {"***三个", true, "*三个", "*三个"},
        {"**<img src=x>", true, "<img src=x>", "<img src=x>"},
    };
    // Fresh texts for every case, so one case's changes cannot carry into the next.
    for (const Case& c : cases) {
        CWString button = W("最新推荐");
        CWString link = W("链接");
        EXPECT_EQ(ApplyNewsCaption(W(c.caption), button, link), c.applied) << c.caption;
        EXPECT_EQ(button, W(c.button)) << c.caption;
        EXPECT_EQ(link, W(c.link)) << c.caption;
    }
}

// A small well-formed SVG with lower-case tags; every non-empty accepted reply below is built from
// it.
const char kSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\" "
    "fill=\"red\"/></svg>";

TEST(NewsIcon, Acceptance) {
    std::string capitals = kSvg;
    // Only the closing tag changes case here, so acceptance must not need the opening and closing
    // tags to match in case.
    capitals.replace(capitals.find("</svg>"), 6, "</SVG>");
    std::string allCapitals = capitals;
    allCapitals.replace(0, 4, "<SVG");
    std::string mixed = kSvg;
    mixed.replace(mixed.find("</svg>"), 6, "</Svg>");
    std::string big = kSvg;
    // Padding of kNewsIconMaxBytes spaces on top of the SVG itself puts the reply past the limit.
    big.insert(big.find("<rect"), std::string(kNewsIconMaxBytes, ' '));
    std::string justFits = kSvg;
    // Pads by the limit minus the SVG's own length, so the reply is exactly kNewsIconMaxBytes long
    // and must still be accepted: the limit is inclusive.
    justFits.insert(justFits.find("<rect"), std::string(kNewsIconMaxBytes - justFits.size(), ' '));
    struct Case {
        const char* name;
        std::string reply;
        bool accepted;
    } cases[] = {
        {"svg", kSvg, true},
        {"capitals", capitals, true},
        {"both tags in capitals", allCapitals, true},
        {"mixed case", mixed, true},
        {"one byte too many", big, false},
        {"exactly 1 MiB", justFits, true},
        {"empty", "", false},
        {"html error page", "<html><body><h1>404 Not Found</h1></body></html>", false},
        {"closing tag only", "not a picture </svg>", false},
        {"broken svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"10\"</svg>", false},
    };
    // A reply with only a closing tag and one whose markup is broken are both refused, so a check
    // for the closing tag alone does not decide acceptance.
    for (const Case& c : cases) {
        EXPECT_EQ(AcceptNewsIcon(CKorMem::FromString(c.reply)), c.accepted) << c.name;
    }
}

// Tag names beginning with svg in any case get those three letters lowered in opening,
// self-closing and closing tags, so SVGX becomes svgX, while the attribute value SVG keeps its
// case.
TEST(NewsIcon, NormalisingLowersOnlyTheSvgTags) {
    const CKorMem in = CKorMem::FromString("<SVG a=\"SVG\"><Svg/></sVg><SVGX></SVG>");
    EXPECT_EQ(std::string(NormaliseNewsIcon(in).AsStringView()), "<svg a=\"SVG\"><svg/></svg><svgX></svg>");
}

// By default no file storage host is set and all three pages lie on example.com, the contact and
// news pages ending in their fixed paths.
TEST(MakerAddresses, PlaceholdersAndNoNewsHostByDefault) {
    EXPECT_TRUE(MakerAddresses.FileStorageHost.IsEmpty());
    EXPECT_TRUE(MakerAddresses.ContactPage.str().ends_with(u"/go.html?qq"));
    EXPECT_TRUE(MakerAddresses.NewsPage.str().ends_with(u"/NewsInfo/"));
    for (const CWString* a : {&MakerAddresses.HomePage, &MakerAddresses.ContactPage, &MakerAddresses.NewsPage})
        EXPECT_GE(a->Find(u"example.com"), 0);
}

}  // namespace
