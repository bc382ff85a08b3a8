// The main window's tables: every control's id, kind, parent, design
// rectangle and caption; tips, hints, items, icons and starting items; the
// item lists; the settings bindings.

#include "app/main_window_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/model_route.h"

namespace {

using namespace rg_korlin_app;
using K = MainControlKind;
using sv = std::u16string_view;

// Pins the main window's control table and its lists against literal copies: each control's id,
// kind, parent, design rectangle, caption, tips, hints, items, icons, fonts and flags, then the
// domain, role, preset and model lists, and last the ordered settings bindings. Lookups go through
// MainControl by id, and through MainWindowControls for the whole table. U8 turns UTF-16 views
// into UTF-8 std::string, so a failed EXPECT_EQ prints readable text rather than code units. The
// model and binding tests also cross-check RouteOfModel and GroupSettingsOf, so a setting name or
// route changed on one side alone fails here.
std::string U8(sv s) { return CWString(s).ToUtf8(); }

// One expected table row. Parent 0 marks the top-level rows 101, 150 to 153 and 157; every other
// row points at 101, 153 or 157.
struct ControlCase {
    int32_t id;
    K kind;
    int32_t parent;
    int32_t left, top, width, height;
    sv caption;
};

// Ids run from 101 to 162 with no gap, 62 rows in all. The first test also requires the table to
// have exactly this many entries and fetches each row by id, so a control added, dropped or
// renumbered fails. The rows for 150 and 151 are the same rectangles the layout test scales with
// Designed.
const ControlCase kCases[] = {
    {101, K::Container, 0, 10, 141, 1139, 403, u""},
    {102, K::Check, 101, 1011, 185, 122, 26, u"参考搜索结果"},
    {103, K::Edit, 101, 358, 49, 678, 26, u""},
    {104, K::EditableCombo, 101, 12, 49, 339, 26, u"3.5接口域名"},
    {105, K::EditableCombo, 101, 1025, 114, 90, 26, u"版本"},
    {106, K::EditableCombo, 101, 12, 81, 339, 26, u"4.0接口域名"},
    {107, K::Edit, 101, 358, 81, 678, 26, u""},
    {108, K::EditableCombo, 101, 12, 10, 1101, 26, u"角色定义"},
    {109, K::Check, 101, 268, 371, 151, 26, u"提问后清空提问"},
    {110, K::Line, 101, 0, 365, 960, 1, u""},
    {111, K::Check, 101, 428, 371, 269, 26, u"Enter键发送(否则 Ctrl+Enter)"},
    {112, K::EditableCombo, 101, 12, 153, 339, 58, u"通义接口域名"},
    {113, K::Edit, 101, 358, 153, 678, 26, u""},
    {114, K::EditableCombo, 101, 358, 114, 122, 26, u"Token数"},
    {115, K::EditableCombo, 101, 486, 114, 96, 26, u"多样性"},
    {116, K::EditableCombo, 101, 589, 114, 96, 26, u"核采样"},
    {117, K::EditableCombo, 101, 691, 114, 108, 26, u"频率惩罚"},
    {118, K::EditableCombo, 101, 806, 114, 108, 26, u"重复惩罚"},
    {119, K::EditableCombo, 101, 922, 114, 96, 26, u"历史数"},
    {120, K::EditableCombo, 101, 359, 185, 122, 26, u"Token数"},
    {121, K::EditableCombo, 101, 487, 185, 96, 26, u"多样性"},
    {122, K::EditableCombo, 101, 590, 185, 96, 26, u"核采样"},
    {123, K::EditableCombo, 101, 693, 185, 95, 26, u"种子值"},
    {124, K::EditableCombo, 101, 794, 185, 108, 26, u"重复惩罚"},
    {125, K::EditableCombo, 101, 909, 185, 95, 26, u"历史数"},
    {126, K::Link, 101, 1055, 153, 58, 26, u"获取Key"},
    {127, K::Check, 101, 709, 153, 134, 26, u"同GPT4设置"},
    {128, K::Link, 101, 1055, 81, 58, 26, u"中转Key"},
    {129, K::EditableCombo, 101, 12, 294, 339, 58, u"零一接口域名"},
    {130, K::Edit, 101, 358, 294, 678, 26, u""},
    {131, K::EditableCombo, 101, 358, 327, 122, 26, u"Token数"},
    {132, K::EditableCombo, 101, 486, 327, 96, 26, u"多样性"},
    {133, K::EditableCombo, 101, 589, 327, 96, 26, u"核采样"},
    {134, K::EditableCombo, 101, 691, 327, 108, 26, u"频率惩罚"},
    {135, K::EditableCombo, 101, 806, 327, 108, 26, u"重复惩罚"},
    {136, K::EditableCombo, 101, 922, 327, 96, 26, u"历史数"},
    {137, K::EditableCombo, 101, 1025, 327, 90, 26, u"版本"},
    {138, K::Link, 101, 1055, 294, 58, 26, u"获取Key"},
    {139, K::Link, 101, 1055, 49, 58, 26, u"官方Key"},
    {140, K::EditableCombo, 101, 12, 223, 339, 58, u"Kimi接口域名"},
    {141, K::Edit, 101, 358, 223, 678, 26, u""},
    {142, K::EditableCombo, 101, 358, 257, 122, 26, u"Token数"},
    {143, K::EditableCombo, 101, 486, 257, 96, 26, u"多样性"},
    {144, K::EditableCombo, 101, 589, 257, 96, 26, u"核采样"},
    {145, K::EditableCombo, 101, 691, 257, 108, 26, u"频率惩罚"},
    {146, K::EditableCombo, 101, 806, 257, 108, 26, u"重复惩罚"},
    {147, K::EditableCombo, 101, 922, 257, 96, 26, u"历史数"},
    {148, K::EditableCombo, 101, 1025, 257, 90, 26, u"版本"},
    {149, K::Link, 101, 1055, 223, 58, 26, u"获取Key"},
    {150, K::SuperEdit, 0, 6, 141, 1182, 384, u""},
    {151, K::SuperEdit, 0, 6, 585, 1182, 122, u""},
    {152, K::Banner, 0, 0, 0, 1214, 91, u""},
    {153, K::Heading, 0, 6, 96, 1182, 45, u"聊天内容"},
    {154, K::Button, 153, 123, 5, 137, 32, u"复制本次回答"},
    {155, K::Button, 153, 950, 5, 230, 32, u"新的聊天"},
    {156, K::Button, 153, 267, 5, 191, 32, u"复制本次回答的代码"},
    {157, K::Heading, 0, 6, 538, 1182, 45, u"我的提问"},
    {158, K::ListCombo, 157, 516, 6, 147, 32, u"预设提问"},
    {159, K::Button, 157, 1070, 6, 113, 32, u"接口设置"},
    {160, K::ListCombo, 157, 670, 6, 392, 32, u"模型"},
    {161, K::Button, 157, 209, 6, 301, 32, u"发送提问"},
    {162, K::Button, 157, 123, 6, 79, 32, u"粘贴"},
};

// The size is asserted first so that lookups by id cannot hide an extra control in the table, and
// a mismatch ends the test at once.
TEST(MainWindowTables, EveryControlWithItsKindParentRectangleAndCaption) {
    ASSERT_EQ(MainWindowControls().size(), std::size(kCases));
    for (const ControlCase& c : kCases) {
        SCOPED_TRACE(c.id);
        const MainControlSpec& s = MainControl(c.id);
        EXPECT_EQ(s.id, c.id);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.parent, c.parent);
        EXPECT_EQ(s.left, c.left);
        EXPECT_EQ(s.top, c.top);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        EXPECT_EQ(U8(s.caption), U8(c.caption));
    }
}

// Tips and hints are separate fields. Only the five key edits carry a hint: 103 and 107 use one
// text for both, while 113, 130 and 141 have a hint but no tip. Rows with two empty strings, such
// as 155 and 159 to 162, must have neither.
TEST(MainWindowTables, TipsAndHints) {
    struct TipCase {
        int32_t id;
        sv tip;
        sv hint;
    };
    // One domain tip is shared by the five domain combos 104, 106, 112, 129 and 140.
    const sv domainTip = u"只有域名无前缀时默认为https://，也可自行填入http://或https://在域名前面";
    // Adjacent literals join with nothing between them, so the trailing blank of the first piece
    // is the only separator, and f starts like p.
    const sv f =
        u"取值范围 "
        u"0-2，默认0。根据新标记到目前为止在文本中的现有频率来惩罚新标记，从而降低模型逐字重复同一行的可能性。";
    const sv p =
        u"取值范围 0-2，默认0。根据新标记到目前为止是否出现在文本中来惩罚它们，从而增加模型讨论新主题的可能性。";
    const TipCase cases[] = {
        {102, u"模型内置了互联网搜索服务，该参数控制模型在生成文本时是否参考使用互联网搜索结果", u""},
        {103, u"3.5的Key，如需购买国内中转的key，请联系客服", u"3.5的Key，如需购买国内中转的key，请联系客服"},
        {107, u"4.0的Key，如需购买国内中转的key，请联系客服", u"4.0的Key，如需购买国内中转的key，请联系客服"},
        {113, u"", u"通义的key"},
        {130, u"", u"零一万物的Key"},
        {141, u"", u"Kimi的Key"},
        {104, domainTip, u""},
        {106, domainTip, u""},
        {112, domainTip, u""},
        {129, domainTip, u""},
        {140, domainTip, u""},
        {105, u"留空没有版本", u""},
        {137, u"留空没有版本", u""},
        {148, u"留空没有版本", u""},
        {114, u"取值范围 1-4096，默认3000", u""},
        {131, u"取值范围 1-4096，默认4000", u""},
        {142, u"取值范围 1-4096，默认4000", u""},
        {120, u"取值范围 1-1500，默认1500,。用于限制生成字数上限。其中qwen-turbo最大值为1500，其它均为2000。", u""},
        {115, u"取值范围 0-1，默认1.0。值大随机性高更加多样化，值小容易重复和确定性。", u""},
        {132, u"取值范围 0-1，默认0.85。值大随机性高更加多样化，值小容易重复和确定性。", u""},
        {143, u"取值范围 0-1，默认0.85。值大随机性高更加多样化，值小容易重复和确定性。", u""},
        {116, u"取值范围 0-1，默认1.0。值大随机性高。", u""},
        {133, u"取值范围 0-1，默认0.85。值大随机性高。", u""},
        {144, u"取值范围 0-1，默认0.85。值大随机性高。", u""},
        {117, f, u""},
        {134, f, u""},
        {145, f, u""},
        {118, p, u""},
        {135, p, u""},
        {146, p, u""},
        {123, u"默认1234，随机性的种子，相同种子值可复现结果", u""},
        {124, u"默认为1.1。用于控制模型生成时的重复度。提高值时可以降低模型生成的重复度。1.0表示不做惩罚。", u""},
        {126, u"点击进入阿里云的key申请网页，充值也是在阿里云后台自己操作", u""},
        {127, u"当你的GPT4的接口域名和Key使用了中转接口，并且支持通义模型调用时，可选。", u""},
        {128, u"点击进入国内中转Key的购买页面。只有中转接口才能使用Claude、Gemini这些非GPT模型", u""},
        {138, u"点击进入零一万物的key申请网页，充值也是在后台自己操作", u""},
        {139, u"点击进入OpenAI官方Key的购买页面", u""},
        {151, u"Ctrl+Enter发送", u""},
        {154, u"复制AI最后一次的回答", u""},
        {155, u"", u""},
        {156, u"复制AI最后一次的回答中涉及代码的部分", u""},
        {158, u"点击句型将自动插入到我的提问", u""},
        {159, u"", u""},
        {160, u"", u""},
        {161, u"", u""},
        {162, u"", u""},
    };
    for (const TipCase& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(U8(MainControl(c.id).tip), U8(c.tip));
        EXPECT_EQ(U8(MainControl(c.id).hint), U8(c.hint));
    }
    // One history tip is shared by the four history combos checked below. The split right after
    // the hyphen still yields "-1" once the literals join.
    const sv h =
        u"聊天的上下文历史数量，默认为2条。填0无上下文，填-"
        u"1则是本次聊天全部内容都为上下文。上下文用于AI新回答的历史关联。越多上下文数，消耗的API额度越多。";
    for (int32_t id : {119, 125, 136, 147})
        EXPECT_EQ(U8(MainControl(id).tip), U8(h)) << id;
    // The long tips of 121, 122 and 108 are checked only at their start and end, so their middle
    // text can change without failing; 149 only needs some tip.
    EXPECT_TRUE(MainControl(121).tip.starts_with(u"取值范围 0-2，默认0.85。值高可以更加随机性和多样性。"));
    EXPECT_TRUE(MainControl(121).tip.ends_with(u"生成结果更加确定。"));
    EXPECT_TRUE(MainControl(122).tip.starts_with(u"取值范围 0-1，默认为0.8。"));
    EXPECT_TRUE(MainControl(122).tip.ends_with(u"作为随机采样的候选集。"));
    EXPECT_TRUE(MainControl(108).tip.starts_with(u"角色定义用于将AI定义为某种特定角色"));
    EXPECT_TRUE(MainControl(108).tip.ends_with(u"不填为无定义。"));
    EXPECT_FALSE(MainControl(149).tip.empty());
}

// Each row gives the expected items, first and second icon, icon size and starting item of one
// control. An empty item list skips the item check: those controls take their items from a shared
// list that is checked by pointer below, or have none.
TEST(MainWindowTables, ItemsIconsAndStartingItems) {
    struct ItemCase {
        int32_t id;
        std::vector<sv> items;  // empty: checked elsewhere
        int32_t icon, icon2, iconSize, start;
    };
    const std::vector<sv> tokens = {u"500", u"1000", u"1500", u"3000", u"4000"};
    const std::vector<sv> fractions = {u"0.2", u"0.5", u"0.8"};
    const std::vector<sv> penalties = {u"0.2", u"0.5", u"0.8", u"1.2", u"1.5", u"1.8"};
    const std::vector<sv> history = {u"0", u"2", u"5", u"10", u"-1"};
    const std::vector<sv> versions = {u"v1", u"没有"};
    // 104 and 106 start on item 2, and 112, 129 and 140 on item 0; most other rows expect −1. 160
    // is the only row here with a second icon, 510, and it starts on item 1.
    const ItemCase cases[] = {
        {104, {}, 500, 0, 22, 2},      {106, {}, 500, 0, 22, 2},      {112, {}, 502, 0, 20, 0},
        {129, {}, 503, 0, 20, 0},      {140, {}, 503, 0, 20, 0},      {108, {}, 501, 0, 20, -1},
        {105, versions, 0, 0, 0, 0},   {137, versions, 0, 0, 0, 0},   {148, versions, 0, 0, 0, 0},
        {114, tokens, 0, 0, 0, -1},    {120, tokens, 0, 0, 0, -1},    {131, tokens, 0, 0, 0, -1},
        {142, tokens, 0, 0, 0, -1},    {115, fractions, 0, 0, 0, -1}, {116, fractions, 0, 0, 0, -1},
        {121, fractions, 0, 0, 0, -1}, {122, fractions, 0, 0, 0, -1}, {132, fractions, 0, 0, 0, -1},
        {133, fractions, 0, 0, 0, -1}, {143, fractions, 0, 0, 0, -1}, {144, fractions, 0, 0, 0, -1},
        {117, penalties, 0, 0, 0, -1}, {118, penalties, 0, 0, 0, -1}, {123, penalties, 0, 0, 0, -1},
        {124, penalties, 0, 0, 0, -1}, {134, penalties, 0, 0, 0, -1}, {135, penalties, 0, 0, 0, -1},
        {145, penalties, 0, 0, 0, -1}, {146, penalties, 0, 0, 0, -1}, {119, history, 0, 0, 0, -1},
        {125, history, 0, 0, 0, -1},   {136, history, 0, 0, 0, -1},   {147, history, 0, 0, 0, -1},
        {158, {}, 507, 0, 20, -1},     {160, {}, 509, 510, 0, 1},     {154, {}, 504, 0, 0, -1},
        {155, {}, 505, 0, 0, -1},      {156, {}, 506, 0, 0, -1},      {159, {}, 508, 0, 0, -1},
        {161, {}, 511, 0, 0, -1},      {162, {}, 512, 0, 0, -1},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.id);
        const MainControlSpec& s = MainControl(c.id);
        if (!c.items.empty()) {
            // Asserting the size first keeps the index loop from reading past the control's items.
            ASSERT_EQ(s.items.size(), c.items.size());
            for (size_t i = 0; i < c.items.size(); ++i)
                EXPECT_EQ(U8(s.items[i]), U8(c.items[i]));
        }
        EXPECT_EQ(s.icon, c.icon);
        EXPECT_EQ(s.icon2, c.icon2);
        EXPECT_EQ(s.iconSize, c.iconSize);
        EXPECT_EQ(s.startItem, c.start);
    }
    // Equal data pointers show that each combo's items view the very array its list accessor
    // returns, not a copy, so the list tests below also cover these controls' contents.
    EXPECT_EQ(MainControl(104).items.data(), DomainListA().data());
    EXPECT_EQ(MainControl(106).items.data(), DomainListB().data());
    EXPECT_EQ(MainControl(112).items.data(), DomainListC().data());
    EXPECT_EQ(MainControl(129).items.data(), DomainListD().data());
    EXPECT_EQ(MainControl(140).items.data(), DomainListE().data());
    EXPECT_EQ(MainControl(108).items.data(), RoleList().data());
    EXPECT_EQ(MainControl(158).items.data(), PresetList().data());
    EXPECT_EQ(MainControl(160).items.data(), ModelList().data());
}

// Fonts follow the control kind: 11 for edits, editable combos and links; 12 for buttons and list
// combos; 18 for headings, along with colour 0x0060C0 and a hand cursor. Containers, checks,
// lines, banners and rich edits have no font.
TEST(MainWindowTables, FontsStatesAndColours) {
    for (const MainControlSpec& s : MainWindowControls()) {
        SCOPED_TRACE(s.id);
        switch (s.kind) {
            case K::Edit:
            case K::EditableCombo:
            case K::Link:
                EXPECT_EQ(U8(s.font), U8(u"微软雅黑, 11, 0, 0, 0, 0, 0"));
                break;
            case K::Button:
            case K::ListCombo:
                EXPECT_EQ(U8(s.font), U8(u"微软雅黑, 12, 0, 0, 0, 0, 0"));
                break;
            case K::Heading:
                EXPECT_EQ(U8(s.font), U8(u"微软雅黑, 18, 0, 0, 0, 0, 0"));
                EXPECT_EQ(s.color, 0x0060C0);
                EXPECT_TRUE(s.handCursor);
                break;
            default:
                EXPECT_TRUE(s.font.empty());
        }
        // Each flag is compared against an exact id set, so setting hidden, checked or apiKey on
        // any other control fails. apiKey falls on exactly the five Edit controls.
        EXPECT_EQ(s.hidden, s.id == 101 || s.id == 127);
        EXPECT_EQ(s.checked, s.id == 109 || s.id == 111);
        EXPECT_EQ(s.apiKey, s.id == 103 || s.id == 107 || s.id == 113 || s.id == 130 || s.id == 141);
        // Only links are required to have an https address here; the banner's address is checked
        // in DomainLists.
        if (s.kind == K::Link) {
            EXPECT_TRUE(s.address.starts_with(u"https://"));
        }
    }
    EXPECT_EQ(MainControl(110).color, 0xFF8800);
    EXPECT_TRUE(MainControl(150).readOnly);
    EXPECT_FALSE(MainControl(151).readOnly);
}

// Each case names a list, its expected length and selected entries by position.
TEST(MainWindowTables, DomainLists) {
    struct ListCase {
        std::span<const sv> list;
        size_t count;
        size_t start;
        std::vector<std::pair<size_t, sv>> texts;
    };
    const sv s1 = u"域名无前缀时默认为https://";
    const sv s2 = u"也可自行填入http://或https://在域名前面";
    const ListCase cases[] = {
        {DomainListA(), 10, 2, {{1, u"上面官方网站"}, {6, u"上面3.5中转网站"}, {7, s1}, {8, s2}}},
        {DomainListB(), 7, 2, {{1, u"上面官方网站"}, {3, u"上面4.0中转网站"}, {4, s1}, {5, s2}}},
        {DomainListC(), 4, 0, {{1, s1}, {2, s2}}},
        {DomainListD(),
         9,
         0,
         {{1, s1},
          {2, s2},
          {4, u"零一万物与ChatGPT接口一致"},
          {5, u"只需更换接口域名和key"},
          {6, u"就能以同样的参数调用零一万物"},
          {7, u"这里单独给出零一万物的参数设置"},
          {8, u"只是为了方便零一和GPT分开设置"}}},
        {DomainListE(),
         9,
         0,
         {{1, s1},
          {2, s2},
          {4, u"Kimi与ChatGPT接口一致"},
          {5, u"只需更换接口域名和key"},
          {6, u"就能以同样的参数调用Kimi"},
          {7, u"这里单独给出Kimi的参数设置"},
          {8, u"只是为了方便Kimi和GPT分开设置"}}},
    };
    for (const ListCase& c : cases) {
        // The length is asserted first because the loopback index picked below is derived from it.
        ASSERT_EQ(c.list.size(), c.count);
        for (const auto& [i, text] : c.texts)
            EXPECT_EQ(U8(c.list[i]), U8(text)) << i;
        // Every host is a bare name or the plain-HTTP loopback address.
        const sv loopback = c.list[c.count == 10 ? 9 : c.count == 7 ? 6 : 3];
        EXPECT_EQ(U8(loopback), "http://127.0.0.1:8000");
    }
    EXPECT_EQ(U8(DomainListA()[0]), "api.openai.com");
    EXPECT_EQ(U8(DomainListB()[0]), "api.openai.com");
    EXPECT_EQ(U8(DomainListC()[0]), "dashscope.aliyuncs.com");
    EXPECT_EQ(U8(DomainListD()[0]), "api.lingyiwanwu.com");
    EXPECT_EQ(U8(DomainListE()[0]), "api.moonshot.cn");
    // The relay hosts and the maker's pages lie under a reserved example domain.
    for (size_t i : {2u, 3u, 4u, 5u})
        EXPECT_TRUE(DomainListA()[i].ends_with(u".example.com"));
    EXPECT_TRUE(DomainListB()[2].ends_with(u".example.com"));
    for (int32_t id : {126, 128, 152}) {
        EXPECT_TRUE(MainControl(id).address.starts_with(u"https://www.example.com/")) << id;
    }
}

// Roles and presets are checked by count plus sample positions, and the long last role only by its
// start and end. Preset 16 must equal kWriterRiddle, so that constant and the list cannot drift
// apart.
TEST(MainWindowTables, RolesAndPresets) {
    ASSERT_EQ(RoleList().size(), 11u);
    EXPECT_EQ(U8(RoleList()[0]), U8(u"你是一个通用助理"));
    EXPECT_EQ(U8(RoleList()[5]), U8(u"你是一名中西医结合的大师级医生"));
    EXPECT_EQ(U8(RoleList()[9]), U8(u"你是一名专业财务会计师"));
    EXPECT_TRUE(RoleList()[10].starts_with(u"我想让你做一个导游。"));
    EXPECT_TRUE(RoleList()[10].ends_with(u"您还会向我推荐靠近我的第一个位置的类似类型的地方。"));

    ASSERT_EQ(PresetList().size(), 18u);
    EXPECT_EQ(U8(PresetList()[0]), U8(u"帮我用C++写一段代码，实现XX的功能，请使用中文回答"));
    EXPECT_EQ(U8(PresetList()[4]), U8(u"请使用小红书体写一篇有关《XX》的文章，不少于500字，谢谢。"));
    EXPECT_EQ(U8(PresetList()[14]), U8(u"帮我拓展下这个关键词为20个标题，每个标题至少10个字：XX"));
    EXPECT_EQ(U8(PresetList()[15]),
              U8(u"当我可以保持每30秒奔跑1000米时，我需要多久才能从地球跑到月球？请将多久换算成年单位"));
    EXPECT_EQ(U8(PresetList()[16]), U8(kWriterRiddle));
    EXPECT_EQ(U8(PresetList()[17]), U8(u"树上10只鸟 打死一只还有几只"));
}

TEST(MainWindowTables, ModelListWithItsHeadingsAndRoutes) {
    const auto models = ModelList();
    // 54 entries: four headings at 0, 19, 27 and 41, each ending in "||1||1", plus 50 model items.
    ASSERT_EQ(models.size(), 54u);
    struct Heading {
        size_t index;
        sv text;
        ModelRoute route;
    };
    const Heading headings[] = {
        {0, u"以下使用通义官方接口||1||1", ModelRoute::Tongyi},
        {19, u"以下使用3.5中转(国内可用)或OpenAI官方接口(国外可用)||1||1", ModelRoute::Gpt35},
        {27, u"以下使用4.0中转(国内可用)或OpenAI官方接口(国外可用)||1||1", ModelRoute::Gpt40},
        {41, u"以下是兼容GPT接口的其它大模型||1||1", ModelRoute::Yi},
    };
    // The set lets the loop below skip headings, while n walks the names in step with the items.
    std::set<size_t> headingIndexes;
    for (const Heading& h : headings) {
        EXPECT_EQ(U8(models[h.index]), U8(h.text));
        headingIndexes.insert(h.index);
    }
    EXPECT_EQ(U8(models[1]), U8(u"qwen-long (最多输入1000万字,输入百万字/0.5元,输出百万字/2元)"));
    EXPECT_EQ(U8(models[28]), U8(u"gpt-4o (百万字/15美元,中转卡密换算人民币54到60元)"));

    const std::vector<std::string> names = {"qwen-long",
                                            "qwen-1.8b-chat",
                                            "qwen2-1.5b-instruct",
                                            "qwen2-7b-instruct",
                                            "qwen2-57b-a14b-instruct",
                                            "qwen2-72b-instruct",
                                            "qwen1.5-7b-chat",
                                            "qwen1.5-14b-chat",
                                            "qwen1.5-32b-chat",
                                            "qwen1.5-72b-chat",
                                            "qwen1.5-110b-chat",
                                            "qwen-turbo",
                                            "qwen-plus",
                                            "qwen-max",
                                            "qwen-max-0428",
                                            "qwen-max-0403",
                                            "qwen-max-0107",
                                            "qwen-max-longcontext",
                                            "gpt-3.5-turbo",
                                            "gpt-3.5-turbo-0125",
                                            "gpt-3.5-turbo-0301",
                                            "gpt-3.5-turbo-0613",
                                            "gpt-3.5-turbo-1106",
                                            "gpt-3.5-turbo-16k",
                                            "gpt-3.5-turbo-16k-0613",
                                            "gpt-4o",
                                            "gpt-4o-2024-05-13",
                                            "gpt-4o-mini",
                                            "gpt-4o-mini-2024-07-18",
                                            "claude-3-5-sonnet-20240620",
                                            "gpt-4-turbo-preview",
                                            "gpt-4-0125-preview",
                                            "gpt-4-1106-preview",
                                            "gpt-4-vision-preview",
                                            "gpt-4",
                                            "gpt-4-0314",
                                            "gpt-4-0613",
                                            "text-davinci-003",
                                            "yi-34b-chat-0205",
                                            "yi-34b-chat-200k",
                                            "yi-large",
                                            "yi-medium",
                                            "yi-medium-200k",
                                            "yi-spark",
                                            "yi-large-turbo",
                                            "yi-large-preview",
                                            "yi-large-rag-preview",
                                            "moonshot-v1-8k",
                                            "moonshot-v1-32k",
                                            "moonshot-v1-128k"};
    // n indexes names and advances only on non-heading items, so models[i] pairs with names[i
    // minus the number of headings before it]. For example, models[28] has headings 0, 19 and 27
    // before it and is matched with names[25].
    size_t n = 0;
    for (size_t i = 0; i < models.size(); ++i) {
        if (headingIndexes.count(i)) continue;
        SCOPED_TRACE(i);
        const std::string item = U8(models[i]);
        // This keeps names[n] in range if the list holds more items than there are names.
        ASSERT_LT(n, names.size());
        // A name, a blank and a remark in parentheses.
        EXPECT_EQ(item.substr(0, names[n].size() + 2), names[n] + " (");
        EXPECT_EQ(item.back(), ')');
        // No item may carry the "||" marker that the headings end with.
        EXPECT_EQ(models[i].find(u"||"), sv::npos);
        // The remark never changes the group that the name chooses.
        const ModelRoute withRemark = RouteOfModel(CWString(models[i]));
        const ModelRoute nameOnly = RouteOfModel(CWString::FromUtf8(names[n]));
        EXPECT_EQ(withRemark, nameOnly);
        ++n;
    }
    // Together with the assert inside the loop, this makes the item count equal the name count
    // exactly.
    EXPECT_EQ(n, names.size());
}

// 45 bindings in a fixed order. The order itself is under test, so inserting a binding anywhere
// shifts every later index and fails.
TEST(MainWindowTables, SettingsBindingsInTheirOrder) {
    const auto bindings = MainSettingBindings();
    ASSERT_EQ(bindings.size(), 45u);
    // Each pair is a control id and its stored name. 127 is bound with an empty name, and the
    // final entry uses control 0 for the window itself.
    const std::vector<std::pair<int32_t, sv>> expected = {
        {104, u"GPT接口域名35"}, {106, u"GPT接口域名40"}, {103, u"GPT接口Key35"}, {107, u"GPT接口Key40"},
        {114, u"GPTToken数"},    {115, u"GPT多样性"},     {116, u"GPT核采样"},    {117, u"GPT频率惩罚"},
        {118, u"GPT重复惩罚"},   {119, u"GPT历史数"},     {105, u"GPT版本"},      {112, u"通义接口域名"},
        {113, u"通义接口Key"},   {120, u"通义Token数"},   {121, u"通义多样性"},   {122, u"通义核采样"},
        {123, u"通义种子值"},    {124, u"通义重复惩罚"},  {125, u"通义历史数"},   {127, u""},
        {129, u"零一接口域名"},  {130, u"零一接口Key"},   {131, u"零一Token数"},  {132, u"零一多样性"},
        {133, u"零一核采样"},    {134, u"零一频率惩罚"},  {135, u"零一重复惩罚"}, {136, u"零一历史数"},
        {137, u"零一版本"},      {140, u"Kimi接口域名"},  {141, u"Kimi接口Key"},  {142, u"KimiToken数"},
        {143, u"Kimi多样性"},    {144, u"Kimi核采样"},    {145, u"Kimi频率惩罚"}, {146, u"Kimi重复惩罚"},
        {147, u"Kimi历史数"},    {148, u"Kimi版本"},      {108, u"角色定义"},     {158, u"提问句型"},
        {151, u"我的提问"},      {160, u"模型"},          {109, u"问后清空提问"}, {111, u"回车键发送"},
        {0, u"主窗口"},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bindings[i].control, expected[i].first);
        EXPECT_EQ(U8(bindings[i].name), U8(expected[i].second));
        const MainBindingKind kind = bindings[i].kind;
        // Control 0 has no table row, so it is checked for WindowPlacement and skipped before
        // MainControl is called.
        if (expected[i].first == 0) {
            EXPECT_EQ(kind, MainBindingKind::WindowPlacement);
            continue;
        }
        const MainControlSpec& s = MainControl(expected[i].first);
        // The binding kind follows from the control kind: Edit gives ApiKey, Check gives Check,
        // SuperEdit gives RichEdit, and everything else gives Combo. For example, 151 is a
        // SuperEdit and binds as RichEdit, while 160 is a ListCombo and binds as Combo.
        switch (s.kind) {
            case K::Edit:
                EXPECT_EQ(kind, MainBindingKind::ApiKey);
                break;
            case K::Check:
                EXPECT_EQ(kind, MainBindingKind::Check);
                break;
            case K::SuperEdit:
                EXPECT_EQ(kind, MainBindingKind::RichEdit);
                break;
            default:
                EXPECT_EQ(kind, MainBindingKind::Combo);
        }
    }
    // Every name the send flow asks for is bound to a control.
    for (ModelRoute route :
         {ModelRoute::Gpt40, ModelRoute::Gpt35, ModelRoute::Tongyi, ModelRoute::Yi, ModelRoute::Kimi}) {
        const GroupSettings& g = GroupSettingsOf(route);
        for (const char16_t* name : {g.domain, g.key, g.maxTokens, g.temperature, g.topP, g.frequencyPenalty, g.penalty,
                                     g.seed, g.version, g.historyCount}) {
            if (name) {
                EXPECT_NE(FindMainSettingBinding(name), nullptr) << U8(name);
            }
        }
    }
    // An empty name finds nothing, so the empty-named binding of 127 cannot be reached by name
    // lookup.
    EXPECT_EQ(FindMainSettingBinding(u""), nullptr);
}

}  // namespace
