/*
 * Describes the main window as constant data: the item lists of the combos, the tip texts, 62
 * control specs and 45 setting bindings, plus lookups over them. Small constexpr builders (Param,
 * Domain, Key, Link, Check, Button, Heading) fill in the fields that each kind of row shares, so
 * each kControls entry states only its id, place and texts. kControls is kept in id order starting
 * at kFirstControlId, which a static_assert checks, so MainControl can index by id minus 101.
 * Every list getter returns a span over a namespace-scope array, so the views stay valid for the
 * whole program.
 */
#include "app/main_window_tables.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace rg_korlin_app {

namespace {

using K = MainControlKind;
using sv = std::u16string_view;

// Both scheme lines appear as ordinary items in every domain list, and kDomainTip restates them as
// one sentence, so rewording one means rewording the other.
constexpr sv kSchemeLine1 = u"域名无前缀时默认为https://";
constexpr sv kSchemeLine2 = u"也可自行填入http://或https://在域名前面";

// These are the items of the 3.5 domain combo 104, whose startItem of 2 makes kRelayHost1 the
// starting text; the remark and scheme lines sit in the same list as the hosts.
constexpr std::array<sv, 10> kDomainA = {
    kOpenAiHost, u"上面官方网站",    kRelayHost1,  kRelayHost2,  kRelayHost3,
    kRelayHost4, u"上面3.5中转网站", kSchemeLine1, kSchemeLine2, kLoopbackHost,
};
// These are the items of the 4.0 domain combo 106, whose startItem of 2 picks kRelayHostGpt4.
constexpr std::array<sv, 7> kDomainB = {
    kOpenAiHost, u"上面官方网站", kRelayHostGpt4, u"上面4.0中转网站", kSchemeLine1, kSchemeLine2, kLoopbackHost,
};
// These are the items of combo 112, which starts at index 0 (the service's own host); the list
// ends with the loopback address.
constexpr std::array<sv, 4> kDomainC = {kDashScopeHost, kSchemeLine1, kSchemeLine2, kLoopbackHost};
// These are the items of combo 129: the host at index 0 is the starting item, and five remark
// lines follow the loopback entry.
constexpr std::array<sv, 9> kDomainD = {
    kYiHost,
    kSchemeLine1,
    kSchemeLine2,
    kLoopbackHost,
    u"零一万物与ChatGPT接口一致",
    u"只需更换接口域名和key",
    u"就能以同样的参数调用零一万物",
    u"这里单独给出零一万物的参数设置",
    u"只是为了方便零一和GPT分开设置",
};
// This has the same layout as kDomainD and serves combo 140: the host at index 0 is the start,
// followed by the scheme lines, the loopback address and five remark lines.
constexpr std::array<sv, 9> kDomainE = {
    kMoonshotHost,
    kSchemeLine1,
    kSchemeLine2,
    kLoopbackHost,
    u"Kimi与ChatGPT接口一致",
    u"只需更换接口域名和key",
    u"就能以同样的参数调用Kimi",
    u"这里单独给出Kimi的参数设置",
    u"只是为了方便Kimi和GPT分开设置",
};

// These are the items of the role combo 108; it passes no startItem, so it starts on kNoItem
// rather than on the first role.
constexpr std::array<sv, 11> kRoles = {
    u"你是一个通用助理",
    u"你是一名历史教师",
    u"你是我的男朋友",
    u"你是我的女朋友",
    u"你是一名专业律师",
    u"你是一名中西医结合的大师级医生",
    u"你是一名专业程序员",
    u"你是一名网红指导",
    u"你是一名导游",
    u"你是一名专业财务会计师",
    u"我想让你做一个导游。我会把我的位置写给你，你会推荐一个靠近我的位置的地方。在某些情况下，我还会告诉您我将访问的地"
    u"方类型。您还会向我推荐靠近我的第一个位置的类似类型的地方。",
};

// These are the items of the preset list 158; its tip says that a clicked sentence is inserted
// into the question, and kWriterRiddle is shared with the help text.
constexpr std::array<sv, 18> kPresets = {
    u"帮我用C++写一段代码，实现XX的功能，请使用中文回答",
    u"帮我写一个Bat批处理，实现XX的功能，请使用中文回答",
    u"帮我写一个Python代码，实现XX的功能，请使用中文回答",
    u"写一篇XX的文章",
    u"请使用小红书体写一篇有关《XX》的文章，不少于500字，谢谢。",
    u"帮我使用中文重写以下内容：XX",
    u"帮我使用中文以采访的角度改写以下内容：XX",
    u"帮我使用中文总结以下内容：XX",
    u"帮我使用中文补全以下内容：XX",
    u"帮我使用小红书体改写下面内容：XX",
    u"帮我使用中文重写此标题：XX",
    u"帮我使用英文重写此标题：XX",
    u"帮我换一种说法改变下这个标题：XX",
    u"帮我拓展下这个关键词为一个标题，至少10个字：XX",
    u"帮我拓展下这个关键词为20个标题，每个标题至少10个字：XX",
    u"当我可以保持每30秒奔跑1000米时，我需要多久才能从地球跑到月球？请将多久换算成年单位",
    kWriterRiddle,
    u"树上10只鸟 打死一只还有几只",
};

// These are the items of the model list 160. The four entries ending in kHeadingItemFields are
// group headings, so index 0 is a heading and startItem 1 makes the first real model the start.
// The bracketed remark stays in the item text, and RouteOfModel in model_route.cpp routes on
// substrings such as "qwen", "yi-" and "moonshot-", so a new model's name must contain what its
// group is matched by.
constexpr std::array<sv, 54> kModels = {
    u"以下使用通义官方接口||1||1",
    u"qwen-long (最多输入1000万字,输入百万字/0.5元,输出百万字/2元)",
    u"qwen-1.8b-chat (最多输入6千字,限时免费)",
    u"qwen2-1.5b-instruct (最多输入3万字,限时免费)",
    u"qwen2-7b-instruct (最多输入12万字,输入百万字/1元,输出百万字/2元)",
    u"qwen2-57b-a14b-instruct (最多输入6万字,输入百万字/3.5元,输出百万字/7元)",
    u"qwen2-72b-instruct (最多输入12万字,输入百万字/5元,输出百万字/10元)",
    u"qwen1.5-7b-chat (最多输入6千字,输入百万字/1元,输出百万字/2元)",
    u"qwen1.5-14b-chat (最多输入6千字,输入百万字/2元,输出百万字/4元)",
    u"qwen1.5-32b-chat (最多输入6千字,输入百万字/3.5元,输出百万字/7元)",
    u"qwen1.5-72b-chat (最多输入3万字,输入百万字/5元,输出百万字/10元)",
    u"qwen1.5-110b-chat (最多输入3万字,输入百万字/7元,输出百万字/14元)",
    u"qwen-turbo (最多输入6千字,输入百万字/2元,输出百万字/6元)",
    u"qwen-plus (最多输入3万字,输入百万字/4元,输出百万字/12元)",
    u"qwen-max (最多输入6千字,输入百万字/40元,输出百万字/120元)",
    u"qwen-max-0428 (最多输入6千字,输入百万字/40元,输出百万字/120元)",
    u"qwen-max-0403 (最多输入6千字,输入百万字/40元,输出百万字/120元)",
    u"qwen-max-0107 (最多输入6千字,输入百万字/40元,输出百万字/120元)",
    u"qwen-max-longcontext (最多输入2.8万字,输入百万字/40元,输出百万字/120元)",
    u"以下使用3.5中转(国内可用)或OpenAI官方接口(国外可用)||1||1",
    u"gpt-3.5-turbo (百万字/1.5美元,中转卡密换算人民币5到6元)",
    u"gpt-3.5-turbo-0125 (百万字/1.5美元,中转卡密换算人民币5到6元)",
    u"gpt-3.5-turbo-0301 (百万字/2美元,中转卡密换算人民币7到8元)",
    u"gpt-3.5-turbo-0613 (百万字/2美元,中转卡密换算人民币7到8元)",
    u"gpt-3.5-turbo-1106 (百万字/2美元,中转卡密换算人民币7到8元)",
    u"gpt-3.5-turbo-16k (最多输入1.6万字,百万字/4美元)",
    u"gpt-3.5-turbo-16k-0613 (最多输入1.6万字,百万字/4美元)",
    u"以下使用4.0中转(国内可用)或OpenAI官方接口(国外可用)||1||1",
    u"gpt-4o (百万字/15美元,中转卡密换算人民币54到60元)",
    u"gpt-4o-2024-05-13 (百万字/15美元,中转卡密换算人民币54到60元)",
    u"gpt-4o-mini (百万字/0.6美元,中转卡密换算人民币2到3元)",
    u"gpt-4o-mini-2024-07-18 (百万字/0.6美元,中转卡密换算人民币2到3元)",
    u"claude-3-5-sonnet-20240620 (百万字/15美元,只有中转接口可用)",
    u"gpt-4-turbo-preview (百万字/30美元,中转卡密换算人民币108到120元)",
    u"gpt-4-0125-preview (百万字/30美元,中转卡密换算人民币108到120元)",
    u"gpt-4-1106-preview (百万字/30美元,中转卡密换算人民币108到120元)",
    u"gpt-4-vision-preview (百万字/30美元,中转卡密换算人民币108到120元)",
    u"gpt-4 (百万字/60美元,中转卡密换算人民币216到240元)",
    u"gpt-4-0314 (百万字/60美元,中转卡密换算人民币216到240元)",
    u"gpt-4-0613 (百万字/60美元,中转卡密换算人民币216到240元)",
    u"text-davinci-003 (旧版补全接口,百万字/20美元)",
    u"以下是兼容GPT接口的其它大模型||1||1",
    u"yi-34b-chat-0205 (最多输入4千字,输入输出百万字/2.5元)",
    u"yi-34b-chat-200k (最多输入20万字,输入输出百万字/12元)",
    u"yi-large (最多输入3.2万字,输入输出百万字/20元)",
    u"yi-medium (最多输入1.6万字,输入输出百万字/2.5元)",
    u"yi-medium-200k (最多输入20万字,输入输出百万字/12元)",
    u"yi-spark (最多输入1.6万字,输入输出百万字/1元)",
    u"yi-large-turbo (最多输入1.6万字,输入输出百万字/12元)",
    u"yi-large-preview (最多输入1.6万字,输入输出百万字/20元)",
    u"yi-large-rag-preview (最多输入1.6万字,输入输出百万字/25元)",
    u"moonshot-v1-8k (最多输入8千字,百万字/12元)",
    u"moonshot-v1-32k (最多输入3.2万字,百万字/24元)",
    u"moonshot-v1-128k (最多输入12.8万字,百万字/60元)",
};

// Index 0 ("v1") is the starting item of the three version combos 105, 137 and 148; kVersionTip
// says that leaving the box empty means no version.
constexpr std::array<sv, 2> kVersions = {u"v1", u"没有"};
// These token counts are only suggestions: the combos are editable, so a user may type values
// outside these items.
constexpr std::array<sv, 5> kMaxTokens = {u"500", u"1000", u"1500", u"3000", u"4000"};
// This list is shared by the temperature and top-p combos of every group.
constexpr std::array<sv, 3> kFractions = {u"0.2", u"0.5", u"0.8"};
constexpr std::array<sv, 6> kPenalties = {u"0.2", u"0.5", u"0.8", u"1.2", u"1.5", u"1.8"};
// Following kTipH, 0 means no context and -1 means the whole chat is sent as context.
constexpr std::array<sv, 5> kHistory = {u"0", u"2", u"5", u"10", u"-1"};

// This is the tip of every Domain row.
constexpr sv kDomainTip = u"只有域名无前缀时默认为https://，也可自行填入http://或https://在域名前面";
constexpr sv kVersionTip = u"留空没有版本";
// kTipF and kTipP serve the penalty combos of the GPT, Yi and Kimi rows, while kTipT1, kTipT2,
// kTipSeed and kTipRepetition serve only the row at top 185.
constexpr sv kTipF =
    u"取值范围 0-2，默认0。根据新标记到目前为止在文本中的现有频率来惩罚新标记，从而降低模型逐字重复同一行的可能性。";
constexpr sv kTipP =
    u"取值范围 0-2，默认0。根据新标记到目前为止是否出现在文本中来惩罚它们，从而增加模型讨论新主题的可能性。";
// This tip is shared by all four history combos: 119, 125, 136 and 147.
constexpr sv kTipH =
    u"聊天的上下文历史数量，默认为2条。填0无上下文，填-"
    u"1则是本次聊天全部内容都为上下文。上下文用于AI新回答的历史关联。越多"
    u"上下文数，消耗的API额度越多。";
constexpr sv kTipT1 =
    u"取值范围 "
    u"0-2，默认0.85。值高可以更加随机性和多样性。具体来说，值控制了生成文本时对每个候选词的概率分布进行平滑的程度。"
    u"较高的值会降低概率分布的峰值，使得更多的低概率词被选择，生成结果更加多样化；而较低的值则会增强概率分布的峰值，使"
    u"得高"
    u"概率词更容易被选择，生成结果更加确定。";
constexpr sv kTipT2 =
    u"取值范围 "
    u"0-1，默认为0.8。取值越大，生成的随机性越高；取值越低，生成的随机性越低。生成时，核采样方法的概率阈值。例如，"
    u"取值为0.8时，仅保留累计概率之和大于等于0.8的概率分布中的token，作为随机采样的候选集。";
// The token, temperature and top-p tips come in per-group variants; the temperature and top-p
// defaults they state agree with DefaultsOf in model_route.cpp (1.0 for GPT, 0.85 and 0.8 for the
// 185 row, 0.85 for Yi and Kimi).
constexpr sv kTipTokensGpt = u"取值范围 1-4096，默认3000";
constexpr sv kTipTokensTongyi =
    u"取值范围 1-1500，默认1500,。用于限制生成字数上限。其中qwen-turbo最大值为1500，其它均为2000。";
constexpr sv kTipTokensYi = u"取值范围 1-4096，默认4000";
constexpr sv kTipTempGpt = u"取值范围 0-1，默认1.0。值大随机性高更加多样化，值小容易重复和确定性。";
constexpr sv kTipTempYi = u"取值范围 0-1，默认0.85。值大随机性高更加多样化，值小容易重复和确定性。";
constexpr sv kTipTopPGpt = u"取值范围 0-1，默认1.0。值大随机性高。";
constexpr sv kTipTopPYi = u"取值范围 0-1，默认0.85。值大随机性高。";
constexpr sv kTipSeed = u"默认1234，随机性的种子，相同种子值可复现结果";
constexpr sv kTipRepetition =
    u"默认为1.1。用于控制模型生成时的重复度。提高值时可以降低模型生成的重复度。1.0表示不做惩罚。";

// A parameter combo of a settings row.
constexpr MainControlSpec Param(int32_t id, int32_t left, int32_t top, int32_t width, sv caption,
                                std::span<const sv> items, sv tip, int32_t startItem = kNoItem) {
    // Every param combo sits in panel 101, 26 units high, editable and in the panel font;
    // startItem defaults to kNoItem, so only the version combos, which pass 0, start with an item
    // shown.
    return MainControlSpec{.id = id,
                           .kind = K::EditableCombo,
                           .parent = 101,
                           .left = left,
                           .top = top,
                           .width = width,
                           .height = 26,
                           .caption = caption,
                           .tip = tip,
                           .items = items,
                           .startItem = startItem,
                           .font = kPanelFont};
}

// Domain rows are fixed at left 12 and width 339 in panel 101 with kDomainTip. Only height and
// icon vary: the two GPT rows are 26 high with icon 500 at size 22, and the others are 58 high
// with icon 502 or 503 at size 20.
constexpr MainControlSpec Domain(int32_t id, int32_t top, int32_t height, sv caption, std::span<const sv> items,
                                 int32_t icon, int32_t iconSize, int32_t startItem) {
    return MainControlSpec{.id = id,
                           .kind = K::EditableCombo,
                           .parent = 101,
                           .left = 12,
                           .top = top,
                           .width = 339,
                           .height = height,
                           .caption = caption,
                           .tip = kDomainTip,
                           .items = items,
                           .icon = icon,
                           .iconSize = iconSize,
                           .startItem = startItem,
                           .font = kPanelFont};
}

// Key boxes are edits at left 358, just right of the domain combo, which ends at 351, on the same
// top. apiKey makes them masked and stored protected, and their bindings use
// MainBindingKind::ApiKey.
constexpr MainControlSpec Key(int32_t id, int32_t top, sv hint, sv tip) {
    return MainControlSpec{.id = id,
                           .kind = K::Edit,
                           .parent = 101,
                           .left = 358,
                           .top = top,
                           .width = 678,
                           .height = 26,
                           .tip = tip,
                           .hint = hint,
                           .font = kPanelFont,
                           .apiKey = true};
}

// Links sit at left 1055, after the key box, which ends at 1036, on the same top as their row's
// domain and key; address is the page opened.
constexpr MainControlSpec Link(int32_t id, int32_t top, sv caption, sv address, sv tip) {
    return MainControlSpec{.id = id,
                           .kind = K::Link,
                           .parent = 101,
                           .left = 1055,
                           .top = top,
                           .width = 58,
                           .height = 26,
                           .caption = caption,
                           .tip = tip,
                           .font = kPanelFont,
                           .address = address};
}

// Check boxes get no font, so they use the control's own default; hidden creates a box that is not
// shown, as with 127.
constexpr MainControlSpec Check(int32_t id, int32_t left, int32_t top, int32_t width, sv caption, bool checked,
                                sv tip = {}, bool hidden = false) {
    return MainControlSpec{.id = id,
                           .kind = K::Check,
                           .parent = 101,
                           .left = left,
                           .top = top,
                           .width = width,
                           .height = 26,
                           .caption = caption,
                           .tip = tip,
                           .hidden = hidden,
                           .checked = checked};
}

// Button is the only builder that takes a parent, because buttons go inside headings 153 and 157
// rather than the panel; their tops of 5 and 6 place them within the 45-unit heading.
constexpr MainControlSpec Button(int32_t id, int32_t parent, int32_t left, int32_t top, int32_t width, sv caption,
                                 int32_t icon, sv tip = {}) {
    return MainControlSpec{.id = id,
                           .kind = K::Button,
                           .parent = parent,
                           .left = left,
                           .top = top,
                           .width = width,
                           .height = 32,
                           .caption = caption,
                           .tip = tip,
                           .icon = icon,
                           .font = kButtonFont};
}

// Headings pass no parent, so they sit on the form. 0x0060C0 is their COLORREF colour, and
// handCursor shows a hand over them.
constexpr MainControlSpec Heading(int32_t id, int32_t top, sv caption) {
    return MainControlSpec{.id = id,
                           .kind = K::Heading,
                           .left = 6,
                           .top = top,
                           .width = 1182,
                           .height = 45,
                           .caption = caption,
                           .font = kHeadingFont,
                           .color = 0x0060C0,
                           .handCursor = true};
}

// Index i must hold id 101 + i, which IdsInOrder checks and MainControl relies on. Children with
// parent 101 live in the settings panel, which starts hidden at the same top, 141, as chat view
// 150. Controls 150 and 151 are the chat view and question box, and 152 is the banner opening
// kMakerHomePage.
constexpr std::array<MainControlSpec, 62> kControls = {
    MainControlSpec{
        .id = 101, .kind = K::Container, .left = 10, .top = 141, .width = 1139, .height = 403, .hidden = true},
    Check(102, 1011, 185, 122, u"参考搜索结果", false,
          u"模型内置了互联网搜索服务，该参数控制模型在生成文本时是否参考使用互联网搜索结果"),
    Key(103, 49, u"3.5的Key，如需购买国内中转的key，请联系客服", u"3.5的Key，如需购买国内中转的key，请联系客服"),
    Domain(104, 49, 26, u"3.5接口域名", kDomainA, 500, 22, 2),
    Param(105, 1025, 114, 90, u"版本", kVersions, kVersionTip, 0),
    Domain(106, 81, 26, u"4.0接口域名", kDomainB, 500, 22, 2),
    Key(107, 81, u"4.0的Key，如需购买国内中转的key，请联系客服", u"4.0的Key，如需购买国内中转的key，请联系客服"),
    MainControlSpec{
        .id = 108,
        .kind = K::EditableCombo,
        .parent = 101,
        .left = 12,
        .top = 10,
        .width = 1101,
        .height = 26,
        .caption = u"角色定义",
        .tip = u"角色定义用于将AI定义为某种特定角色，比如医生、老师、你的男女朋友等等，可以简单定义，也可以详细要"
               u"求角色应当怎么做，不填为无定义。",
        .items = kRoles,
        .icon = 501,
        .iconSize = 20,
        .font = kPanelFont},
    Check(109, 268, 371, 151, u"提问后清空提问", true),
    MainControlSpec{
        .id = 110, .kind = K::Line, .parent = 101, .left = 0, .top = 365, .width = 960, .height = 1, .color = 0xFF8800},
    Check(111, 428, 371, 269, u"Enter键发送(否则 Ctrl+Enter)", true),
    Domain(112, 153, 58, u"通义接口域名", kDomainC, 502, 20, 0),
    Key(113, 153, u"通义的key", {}),
    Param(114, 358, 114, 122, u"Token数", kMaxTokens, kTipTokensGpt),
    Param(115, 486, 114, 96, u"多样性", kFractions, kTipTempGpt),
    Param(116, 589, 114, 96, u"核采样", kFractions, kTipTopPGpt),
    Param(117, 691, 114, 108, u"频率惩罚", kPenalties, kTipF),
    Param(118, 806, 114, 108, u"重复惩罚", kPenalties, kTipP),
    Param(119, 922, 114, 96, u"历史数", kHistory, kTipH),
    Param(120, 359, 185, 122, u"Token数", kMaxTokens, kTipTokensTongyi),
    Param(121, 487, 185, 96, u"多样性", kFractions, kTipT1),
    Param(122, 590, 185, 96, u"核采样", kFractions, kTipT2),
    Param(123, 693, 185, 95, u"种子值", kPenalties, kTipSeed),
    Param(124, 794, 185, 108, u"重复惩罚", kPenalties, kTipRepetition),
    Param(125, 909, 185, 95, u"历史数", kHistory, kTipH),
    Link(126, 153, u"获取Key", kMakerDashScopeKeyPage, u"点击进入阿里云的key申请网页，充值也是在阿里云后台自己操作"),
    Check(127, 709, 153, 134, u"同GPT4设置", false,
          u"当你的GPT4的接口域名和Key使用了中转接口，并且支持通义模型调用时，可选。", true),
    Link(128, 81, u"中转Key", kMakerRelayShopPage,
         u"点击进入国内中转Key的购买页面。只有中转接口才能使用Claude、Gemini这些非GPT模型"),
    Domain(129, 294, 58, u"零一接口域名", kDomainD, 503, 20, 0),
    Key(130, 294, u"零一万物的Key", {}),
    Param(131, 358, 327, 122, u"Token数", kMaxTokens, kTipTokensYi),
    Param(132, 486, 327, 96, u"多样性", kFractions, kTipTempYi),
    Param(133, 589, 327, 96, u"核采样", kFractions, kTipTopPYi),
    Param(134, 691, 327, 108, u"频率惩罚", kPenalties, kTipF),
    Param(135, 806, 327, 108, u"重复惩罚", kPenalties, kTipP),
    Param(136, 922, 327, 96, u"历史数", kHistory, kTipH),
    Param(137, 1025, 327, 90, u"版本", kVersions, kVersionTip, 0),
    Link(138, 294, u"获取Key", kYiKeyPage, u"点击进入零一万物的key申请网页，充值也是在后台自己操作"),
    Link(139, 49, u"官方Key", kOpenAiKeyPage, u"点击进入OpenAI官方Key的购买页面"),
    Domain(140, 223, 58, u"Kimi接口域名", kDomainE, 503, 20, 0),
    Key(141, 223, u"Kimi的Key", {}),
    Param(142, 358, 257, 122, u"Token数", kMaxTokens, kTipTokensYi),
    Param(143, 486, 257, 96, u"多样性", kFractions, kTipTempYi),
    Param(144, 589, 257, 96, u"核采样", kFractions, kTipTopPYi),
    Param(145, 691, 257, 108, u"频率惩罚", kPenalties, kTipF),
    Param(146, 806, 257, 108, u"重复惩罚", kPenalties, kTipP),
    Param(147, 922, 257, 96, u"历史数", kHistory, kTipH),
    Param(148, 1025, 257, 90, u"版本", kVersions, kVersionTip, 0),
    Link(149, 223, u"获取Key", kMoonshotKeyPage, u"点击进入Moonshot（Kimi）的key申请网页，充值也是在后台自己操作"),
    MainControlSpec{
        .id = 150, .kind = K::SuperEdit, .left = 6, .top = 141, .width = 1182, .height = 384, .readOnly = true},
    MainControlSpec{
        .id = 151, .kind = K::SuperEdit, .left = 6, .top = 585, .width = 1182, .height = 122, .tip = u"Ctrl+Enter发送"},
    MainControlSpec{
        .id = 152, .kind = K::Banner, .left = 0, .top = 0, .width = 1214, .height = 91, .address = kMakerHomePage},
    Heading(153, 96, u"聊天内容"),
    Button(154, 153, 123, 5, 137, u"复制本次回答", 504, u"复制AI最后一次的回答"),
    Button(155, 153, 950, 5, 230, u"新的聊天", 505),
    Button(156, 153, 267, 5, 191, u"复制本次回答的代码", 506, u"复制AI最后一次的回答中涉及代码的部分"),
    Heading(157, 538, u"我的提问"),
    MainControlSpec{.id = 158,
                    .kind = K::ListCombo,
                    .parent = 157,
                    .left = 516,
                    .top = 6,
                    .width = 147,
                    .height = 32,
                    .caption = u"预设提问",
                    .tip = u"点击句型将自动插入到我的提问",
                    .items = kPresets,
                    .icon = 507,
                    .iconSize = 20,
                    .font = kButtonFont},
    Button(159, 157, 1070, 6, 113, u"接口设置", 508),
    MainControlSpec{.id = 160,
                    .kind = K::ListCombo,
                    .parent = 157,
                    .left = 670,
                    .top = 6,
                    .width = 392,
                    .height = 32,
                    .caption = u"模型",
                    .items = kModels,
                    .icon = 509,
                    .icon2 = 510,
                    .startItem = 1,
                    .font = kButtonFont},
    Button(161, 157, 209, 6, 301, u"发送提问", 511),
    Button(162, 157, 123, 6, 79, u"粘贴", 512),
};

// This walks kControls at compile time and fails on the first entry whose id is not
// kFirstControlId plus its index; for example, index 59 must hold id 160.
constexpr bool IdsInOrder() {
    for (size_t i = 0; i < kControls.size(); ++i) {
        if (kControls[i].id != kFirstControlId + static_cast<int32_t>(i)) return false;
    }
    return true;
}
// The build stops if an entry is added, removed or reordered out of id order, since MainControl
// would otherwise return the wrong control.
static_assert(IdsInOrder(), "the controls are listed by id, 101 to 162");

using B = MainBindingKind;
// The names here match the GroupSettings strings that model_route.cpp reads settings by. Entry 127
// has an empty name, so FindMainSettingBinding never returns it. The last entry binds the window
// placement to kFormParent rather than to a control.
constexpr std::array<MainSettingBinding, 45> kBindings = {{
    {u"GPT接口域名35", 104, B::Combo},
    {u"GPT接口域名40", 106, B::Combo},
    {u"GPT接口Key35", 103, B::ApiKey},
    {u"GPT接口Key40", 107, B::ApiKey},
    {u"GPTToken数", 114, B::Combo},
    {u"GPT多样性", 115, B::Combo},
    {u"GPT核采样", 116, B::Combo},
    {u"GPT频率惩罚", 117, B::Combo},
    {u"GPT重复惩罚", 118, B::Combo},
    {u"GPT历史数", 119, B::Combo},
    {u"GPT版本", 105, B::Combo},
    {u"通义接口域名", 112, B::Combo},
    {u"通义接口Key", 113, B::ApiKey},
    {u"通义Token数", 120, B::Combo},
    {u"通义多样性", 121, B::Combo},
    {u"通义核采样", 122, B::Combo},
    {u"通义种子值", 123, B::Combo},
    {u"通义重复惩罚", 124, B::Combo},
    {u"通义历史数", 125, B::Combo},
    {u"", 127, B::Check},
    {u"零一接口域名", 129, B::Combo},
    {u"零一接口Key", 130, B::ApiKey},
    {u"零一Token数", 131, B::Combo},
    {u"零一多样性", 132, B::Combo},
    {u"零一核采样", 133, B::Combo},
    {u"零一频率惩罚", 134, B::Combo},
    {u"零一重复惩罚", 135, B::Combo},
    {u"零一历史数", 136, B::Combo},
    {u"零一版本", 137, B::Combo},
    {u"Kimi接口域名", 140, B::Combo},
    {u"Kimi接口Key", 141, B::ApiKey},
    {u"KimiToken数", 142, B::Combo},
    {u"Kimi多样性", 143, B::Combo},
    {u"Kimi核采样", 144, B::Combo},
    {u"Kimi频率惩罚", 145, B::Combo},
    {u"Kimi重复惩罚", 146, B::Combo},
    {u"Kimi历史数", 147, B::Combo},
    {u"Kimi版本", 148, B::Combo},
    {u"角色定义", 108, B::Combo},
    {u"提问句型", 158, B::Combo},
    {u"我的提问", 151, B::RichEdit},
    {u"模型", 160, B::Combo},
    {u"问后清空提问", 109, B::Check},
    {u"回车键发送", 111, B::Check},
    {u"主窗口", kFormParent, B::WindowPlacement},
}};

}  // namespace

// Returns all 62 specs in id order.
std::span<const MainControlSpec> MainWindowControls() { return kControls; }

const MainControlSpec& MainControl(int32_t id) {
    // Debug builds stop on any id outside 101 to 162.
    assert(id >= kFirstControlId && id <= kLastControlId);
    // Without asserts, the id is clamped before indexing, so 90 yields control 101 and 200 yields
    // 162 instead of indexing outside the array; in range, id 160 maps to index 59.
    return kControls[static_cast<size_t>(std::clamp(id, kFirstControlId, kLastControlId) - kFirstControlId)];
}

// Each list getter returns a span over its namespace-scope array, holding the same items the
// combos were built with.
std::span<const std::u16string_view> DomainListA() { return kDomainA; }
std::span<const std::u16string_view> DomainListB() { return kDomainB; }
std::span<const std::u16string_view> DomainListC() { return kDomainC; }
std::span<const std::u16string_view> DomainListD() { return kDomainD; }
std::span<const std::u16string_view> DomainListE() { return kDomainE; }
std::span<const std::u16string_view> RoleList() { return kRoles; }
std::span<const std::u16string_view> PresetList() { return kPresets; }
std::span<const std::u16string_view> ModelList() { return kModels; }

// Returns all 45 bindings in their listed order.
std::span<const MainSettingBinding> MainSettingBindings() { return kBindings; }

// Linear search over the 45 bindings by exact name; the first match wins.
const MainSettingBinding* FindMainSettingBinding(std::u16string_view name) {
    // An empty name returns null at once, so the unnamed check-box binding 127 is never returned
    // by an empty lookup.
    if (name.empty()) return nullptr;
    for (const MainSettingBinding& b : kBindings) {
        // Equality is plain string_view comparison, so the characters must match the table
        // exactly.
        if (b.name == name) return &b;
    }
    // A name not in the table returns null, to be handled by the caller.
    return nullptr;
}

}  // namespace rg_korlin_app
