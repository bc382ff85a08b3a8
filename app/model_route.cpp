/*
 * Maps the chosen model text to a route, each route to the setting names of its group, and those
 * settings to the numbers a request needs. RouteOfModel decides the route; ReadRouteParameters
 * then looks up the group's names through GroupSettingsOf and reads them via the caller's
 * SettingTextSource, filling empty ones with per-route or fixed defaults. MissingDomainMessage and
 * MissingKeyMessage word the error for a route whose domain or key is unset.
 */
#include "app/model_route.h"

#include "framework/core/numbers.h"
#include "textdata/text_commands.h"

namespace rg_korlin_app {

namespace {

// These are '|'-separated alternatives given to SplitAndMatchAny. They are tested before every
// other rule, so a model that matches here goes to Gpt40 even if its text also contains "qwen" or
// "yi-".
constexpr const char16_t* kGpt40Models = u"GPT-4|gemini|claude|ERNIE-Bot|SparkDesk|chatglm|claude-3";

// These names must equal the setting names bound in main_window_tables.cpp. The two GPT groups
// differ only in domain and key and share every other setting. A nullptr marks a setting the group
// lacks: Tongyi has no frequency penalty or version, and the others have no seed.
constexpr GroupSettings kGpt40 = {u"GPT接口域名40", u"GPT接口Key40", u"GPTToken数", u"GPT多样性", u"GPT核采样",
                                  u"GPT频率惩罚",   u"GPT重复惩罚",  nullptr,       u"GPT版本",   u"GPT历史数"};
constexpr GroupSettings kGpt35 = {u"GPT接口域名35", u"GPT接口Key35", u"GPTToken数", u"GPT多样性", u"GPT核采样",
                                  u"GPT频率惩罚",   u"GPT重复惩罚",  nullptr,       u"GPT版本",   u"GPT历史数"};
constexpr GroupSettings kTongyi = {u"通义接口域名", u"通义接口Key",  u"通义Token数", u"通义多样性", u"通义核采样",
                                   nullptr,         u"通义重复惩罚", u"通义种子值",  nullptr,       u"通义历史数"};
constexpr GroupSettings kYi = {u"零一接口域名", u"零一接口Key",  u"零一Token数", u"零一多样性", u"零一核采样",
                               u"零一频率惩罚", u"零一重复惩罚", nullptr,        u"零一版本",   u"零一历史数"};
constexpr GroupSettings kKimi = {u"Kimi接口域名", u"Kimi接口Key",  u"KimiToken数", u"Kimi多样性", u"Kimi核采样",
                                 u"Kimi频率惩罚", u"Kimi重复惩罚", nullptr,        u"Kimi版本",   u"Kimi历史数"};

struct RouteDefaults {
    double temperature;
    double topP;
};

// Yi and Kimi break out to the shared final return, so both default to 0.85 and 0.85.
RouteDefaults DefaultsOf(ModelRoute route) {
    switch (route) {
        case ModelRoute::Gpt40:
        case ModelRoute::Gpt35:
            return {1.0, 1.0};
        case ModelRoute::Tongyi:
            return {0.85, 0.8};
        case ModelRoute::Yi:
        case ModelRoute::Kimi:
            break;
    }
    return {0.85, 0.85};
}

// This history count is used when the group's history setting is empty.
constexpr int32_t kDefaultHistoryCount = 2;

// True when Find returns a position of 0 or more for part.
bool Contains(const CWString& text, std::u16string_view part) { return text.Find(part, 0, true) >= 0; }

// The name the 4.0 and 3.5 messages use for their group.
const char16_t* GptGroupWord(ModelRoute route) { return route == ModelRoute::Gpt40 ? u"4.0" : u"3.5"; }

// For example, Gpt40 with model text gpt-4o and what "Key" gives 你选择了gpt-4o，但没有设置该模型对应的4.0接口Key！.
// The other three routes name their group in fixed text and leave out the model text.
CWString MissingMessage(ModelRoute route, const CWString& modelText, const char16_t* what) {
    switch (route) {
        case ModelRoute::Tongyi:
            return CWString(u"你选择了通义模型，但没有设置该模型对应的接口") + what + u"！";
        case ModelRoute::Yi:
            return CWString(u"你选择了零一万物模型，但没有设置该模型对应的接口") + what + u"！";
        case ModelRoute::Kimi:
            return CWString(u"你选择了Kimi模型，但没有设置该模型对应的接口") + what + u"！";
        case ModelRoute::Gpt40:
        case ModelRoute::Gpt35:
            break;
    }
    return CWString(u"你选择了") + modelText + u"，但没有设置该模型对应的" + GptGroupWord(route) + u"接口" + what +
           u"！";
}

}  // namespace

// Rule order matters: the 4.0 list, then qwen, then yi-, then moonshot-; text that no rule matches
// goes to Gpt35. For example, qwen-long with its remark goes to Tongyi unless the 4.0 list matches
// it first.
ModelRoute RouteOfModel(const CWString& modelText) {
    if (rg_Quorvane_MingLingJi::SplitAndMatchAny(modelText, CWString(kGpt40Models), 0)) return ModelRoute::Gpt40;
    if (Contains(modelText, u"qwen")) return ModelRoute::Tongyi;
    if (Contains(modelText, u"yi-")) return ModelRoute::Yi;
    if (Contains(modelText, u"moonshot-")) return ModelRoute::Kimi;
    return ModelRoute::Gpt35;
}

// Gpt35 breaks out to the final return, which is also reached for any value outside the listed
// enumerators.
const GroupSettings& GroupSettingsOf(ModelRoute route) {
    switch (route) {
        case ModelRoute::Gpt40:
            return kGpt40;
        case ModelRoute::Tongyi:
            return kTongyi;
        case ModelRoute::Yi:
            return kYi;
        case ModelRoute::Kimi:
            return kKimi;
        case ModelRoute::Gpt35:
            break;
    }
    return kGpt35;
}

// Empty text gives whenEmpty; any other text is handed to LeadingInteger.
int32_t ReadIntegerSetting(const CWString& text, int32_t whenEmpty) {
    return text.IsEmpty() ? whenEmpty : LeadingInteger(text.view());
}

double ReadRealSetting(const CWString& text, double whenEmpty) {
    return text.IsEmpty() ? whenEmpty : LeadingReal(text.view());
}

RouteParameters ReadRouteParameters(ModelRoute route, const SettingTextSource& settingText) {
    const GroupSettings& names = GroupSettingsOf(route);
    const RouteDefaults defaults = DefaultsOf(route);
    // A null name reads as empty text, so a setting the group lacks takes its default; for
    // example, Tongyi's null frequency penalty goes to ReadRealSetting's own default.
    const auto text = [&](const char16_t* name) { return name ? settingText(name) : CWString(); };

    RouteParameters p;
    // Only history, temperature and top-p pass explicit fallbacks; the other reads rely on the
    // readers' declared defaults.
    p.historyCount = ReadIntegerSetting(text(names.historyCount), kDefaultHistoryCount);
    p.temperature = ReadRealSetting(text(names.temperature), defaults.temperature);
    p.topP = ReadRealSetting(text(names.topP), defaults.topP);
    p.maxTokens = ReadIntegerSetting(text(names.maxTokens));
    p.frequencyPenalty = ReadRealSetting(text(names.frequencyPenalty));
    p.penalty = ReadRealSetting(text(names.penalty));
    p.seed = ReadIntegerSetting(text(names.seed));
    // The version stays raw text, and a null or unset name leaves it empty.
    p.version = text(names.version);
    return p;
}

// Both message builders wrap MissingMessage, differing only in the word for what is missing.
CWString MissingDomainMessage(ModelRoute route, const CWString& modelText) {
    return MissingMessage(route, modelText, u"域名");
}

CWString MissingKeyMessage(ModelRoute route, const CWString& modelText) {
    return MissingMessage(route, modelText, u"Key");
}

}  // namespace rg_korlin_app
