/*
 * Checks how a model text picks one of five routes, what messages report a missing domain or key,
 * and how each route reads its numeric parameters. RouteOfModel is run over every model of the
 * main window's list and over odd texts, and each result is compared by name through RouteName.
 * ReadRouteParameters takes a lookup from setting name to text, supplied here by Read from a small
 * map. ExpectParameters then compares every field against the expected values. The same conversion
 * checks run twice, the second time under a locale that writes decimals with a comma.
 */
#include "app/model_route.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/fakes.h"

namespace {

using namespace rg_korlin_app;

// Names each route for readable EXPECT_STREQ messages; Gpt35, and any value the switch does not
// list, print as Gpt35.
const char* RouteName(ModelRoute route) {
    switch (route) {
        case ModelRoute::Gpt40:
            return "Gpt40";
        case ModelRoute::Tongyi:
            return "Tongyi";
        case ModelRoute::Yi:
            return "Yi";
        case ModelRoute::Kimi:
            return "Kimi";
        case ModelRoute::Gpt35:
            break;
    }
    return "Gpt35";
}

// The model list of the main window, by group, each name with a remark.
struct ListGroup {
    std::vector<const char*> names;
    ModelRoute route;
};
// 18 + 8 + 12 + 9 + 3 = 50 names, the count the first test checks; claude-3-5-sonnet-20240620 sits
// in the Gpt40 group and text-davinci-003 in the Gpt35 group.
const ListGroup kModelList[] = {
    {{"qwen-long", "qwen-1.8b-chat", "qwen2-1.5b-instruct", "qwen2-7b-instruct", "qwen2-57b-a14b-instruct",
      "qwen2-72b-instruct", "qwen1.5-7b-chat", "qwen1.5-14b-chat", "qwen1.5-32b-chat", "qwen1.5-72b-chat",
      "qwen1.5-110b-chat", "qwen-turbo", "qwen-plus", "qwen-max", "qwen-max-0428", "qwen-max-0403", "qwen-max-0107",
      "qwen-max-longcontext"},
     ModelRoute::Tongyi},
    {{"gpt-3.5-turbo", "gpt-3.5-turbo-0125", "gpt-3.5-turbo-0301", "gpt-3.5-turbo-0613", "gpt-3.5-turbo-1106",
      "gpt-3.5-turbo-16k", "gpt-3.5-turbo-16k-0613", "text-davinci-003"},
     ModelRoute::Gpt35},
    {{"gpt-4o", "gpt-4o-2024-05-13", "gpt-4o-mini", "gpt-4o-mini-2024-07-18", "claude-3-5-sonnet-20240620",
      "gpt-4-turbo-preview", "gpt-4-0125-preview", "gpt-4-1106-preview", "gpt-4-vision-preview", "gpt-4", "gpt-4-0314",
      "gpt-4-0613"},
     ModelRoute::Gpt40},
    {{"yi-34b-chat-0205", "yi-34b-chat-200k", "yi-large", "yi-medium", "yi-medium-200k", "yi-spark", "yi-large-turbo",
      "yi-large-preview", "yi-large-rag-preview"},
     ModelRoute::Yi},
    {{"moonshot-v1-8k", "moonshot-v1-32k", "moonshot-v1-128k"}, ModelRoute::Kimi},
};

// The second test of the model text, by which parameters were once chosen:
// "qwen", "yi-", "moonshot-", else the GPT parameters.
bool SameParameterFamily(const CWString& text, ModelRoute route) {
    const auto has = [&](const char16_t* part) { return text.Find(part, 0, true) >= 0; };
    // The order matters: a text holding both qwen and yi- counts as the qwen family.
    if (has(u"qwen")) return route == ModelRoute::Tongyi;
    if (has(u"yi-")) return route == ModelRoute::Yi;
    if (has(u"moonshot-")) return route == ModelRoute::Kimi;
    return route == ModelRoute::Gpt40 || route == ModelRoute::Gpt35;
}

TEST(ModelRoute, EveryListedModelTakesItsGroup) {
    int count = 0;
    for (const ListGroup& group : kModelList) {
        for (const char* name : group.names) {
            // Every name gets the same remark, so the route must come from the name without being
            // upset by the remark's text.
            const CWString text = W(name) + W(" (百万字/15美元,中转卡密换算人民币54到60元)");
            EXPECT_STREQ(RouteName(RouteOfModel(text)), RouteName(group.route)) << name;
            // The chosen route must also agree with the older family test.
            EXPECT_TRUE(SameParameterFamily(text, RouteOfModel(text))) << name;
            ++count;
        }
    }
    EXPECT_EQ(count, 50);
}

TEST(ModelRoute, TestsIgnoreCaseAndRunInOrder) {
    struct Case {
        const char* text;
        ModelRoute route;
    };
    const Case cases[] = {
        {"QWEN-MAX", ModelRoute::Tongyi},
        {"text-davinci-003", ModelRoute::Gpt35},
        {"Gemini-1.5-pro", ModelRoute::Gpt40},
        {"ERNIE-Bot-4", ModelRoute::Gpt40},
        {"chatglm_pro", ModelRoute::Gpt40},
        {"SparkDesk-v3.5", ModelRoute::Gpt40},
        {"YI-LARGE", ModelRoute::Yi},
        {"Moonshot-v1-8k", ModelRoute::Kimi},
        {"moonshot", ModelRoute::Gpt35},
        // The 4.0 test comes first: its key goes with its service.
        {"gpt-4-qwen", ModelRoute::Gpt40},
        {"qwen-yi-", ModelRoute::Tongyi},
        {"", ModelRoute::Gpt35},
        {"以下使用通义官方接口", ModelRoute::Gpt35},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(RouteName(RouteOfModel(W(c.text))), RouteName(c.route)) << c.text;
}

TEST(ModelRoute, MissingDomainAndKeyMessages) {
    const CWString model = W("gpt-4o (备注)");
    // The GPT routes quote the model text and name the 4.0 or 3.5 interface; the other routes name
    // their service and ignore the model text.
    EXPECT_EQ(MissingDomainMessage(ModelRoute::Gpt40, model),
              W("你选择了gpt-4o (备注)，但没有设置该模型对应的4.0接口域名！"));
    EXPECT_EQ(MissingKeyMessage(ModelRoute::Gpt40, model),
              W("你选择了gpt-4o (备注)，但没有设置该模型对应的4.0接口Key！"));
    EXPECT_EQ(MissingDomainMessage(ModelRoute::Gpt35, model),
              W("你选择了gpt-4o (备注)，但没有设置该模型对应的3.5接口域名！"));
    EXPECT_EQ(MissingKeyMessage(ModelRoute::Gpt35, model),
              W("你选择了gpt-4o (备注)，但没有设置该模型对应的3.5接口Key！"));
    EXPECT_EQ(MissingDomainMessage(ModelRoute::Tongyi, model), W("你选择了通义模型，但没有设置该模型对应的接口域名！"));
    EXPECT_EQ(MissingKeyMessage(ModelRoute::Tongyi, model), W("你选择了通义模型，但没有设置该模型对应的接口Key！"));
    EXPECT_EQ(MissingDomainMessage(ModelRoute::Yi, model), W("你选择了零一万物模型，但没有设置该模型对应的接口域名！"));
    EXPECT_EQ(MissingKeyMessage(ModelRoute::Yi, model), W("你选择了零一万物模型，但没有设置该模型对应的接口Key！"));
    EXPECT_EQ(MissingDomainMessage(ModelRoute::Kimi, model), W("你选择了Kimi模型，但没有设置该模型对应的接口域名！"));
    EXPECT_EQ(MissingKeyMessage(ModelRoute::Kimi, model), W("你选择了Kimi模型，但没有设置该模型对应的接口Key！"));
}

RouteParameters Read(ModelRoute route, const std::map<std::u16string, std::u16string>& texts) {
    // Names missing from the map read as a default CWString, which counts as empty text and so
    // takes the route's default.
    return ReadRouteParameters(route, [&](std::u16string_view name) {
        auto it = texts.find(std::u16string(name));
        return it == texts.end() ? CWString() : CWString(it->second);
    });
}

void ExpectParameters(const RouteParameters& got, const RouteParameters& want, const char* what) {
    // The expected values in braces follow the field order checked here: tokens, temperature,
    // top-p, frequency penalty, penalty, seed, version, history.
    EXPECT_EQ(got.maxTokens, want.maxTokens) << what;
    EXPECT_DOUBLE_EQ(got.temperature, want.temperature) << what;
    EXPECT_DOUBLE_EQ(got.topP, want.topP) << what;
    EXPECT_DOUBLE_EQ(got.frequencyPenalty, want.frequencyPenalty) << what;
    EXPECT_DOUBLE_EQ(got.penalty, want.penalty) << what;
    EXPECT_EQ(got.seed, want.seed) << what;
    EXPECT_EQ(got.version, want.version) << what;
    EXPECT_EQ(got.historyCount, want.historyCount) << what;
}

// Each group reads its own controls; exactly empty texts take the defaults.
void ExpectDefaultsAndConversions() {
    // With nothing set, history is 2 on every route; temperature and top-p are 1.0 for GPT, 0.85
    // and 0.8 for Tongyi, 0.85 for Yi and Kimi.
    ExpectParameters(Read(ModelRoute::Gpt40, {}), {0, 1.0, 1.0, 0, 0, 0, CWString(), 2}, "GPT empty");
    ExpectParameters(Read(ModelRoute::Gpt35, {}), {0, 1.0, 1.0, 0, 0, 0, CWString(), 2}, "GPT 3.5 empty");
    ExpectParameters(Read(ModelRoute::Tongyi, {}), {0, 0.85, 0.8, 0, 0, 0, CWString(), 2}, "Tongyi empty");
    ExpectParameters(Read(ModelRoute::Yi, {}), {0, 0.85, 0.85, 0, 0, 0, CWString(), 2}, "Yi empty");
    ExpectParameters(Read(ModelRoute::Kimi, {}), {0, 0.85, 0.85, 0, 0, 0, CWString(), 2}, "Kimi empty");

    // A leading space is skipped, so " 0.5" reads 0.5, 1.5e0 reads 1.5, and 通义种子值 is not read on
    // the GPT route, so the seed stays 0.
    ExpectParameters(Read(ModelRoute::Gpt40, {{u"GPTToken数", u"1000"},
                                              {u"GPT多样性", u"0.2"},
                                              {u"GPT核采样", u" 0.5"},
                                              {u"GPT频率惩罚", u"1.2"},
                                              {u"GPT重复惩罚", u"1.5e0"},
                                              {u"GPT版本", u"v1"},
                                              {u"GPT历史数", u"-1"},
                                              {u"通义种子值", u"9"}}),
                     {1000, 0.2, 0.5, 1.2, 1.5, 0, CWString(u"v1"), -1}, "GPT set");
    // Integers truncate (1500.9 gives 1500, 1.2 gives 1), a blank or non-numeric text gives 0
    // instead of the default, 1.1x keeps its leading number, and the GPT frequency entry is
    // ignored.
    ExpectParameters(Read(ModelRoute::Tongyi, {{u"通义Token数", u"1500.9"},
                                               {u"通义多样性", u" "},
                                               {u"通义核采样", u"abc"},
                                               {u"通义种子值", u"1.2"},
                                               {u"通义重复惩罚", u"1.1x"},
                                               {u"通义历史数", u"5"},
                                               {u"GPT频率惩罚", u"2"}}),
                     {1500, 0, 0, 0, 1.1, 1, CWString(), 5}, "Tongyi set");
    // A plus sign is accepted, negative values pass unclamped, the absent top-p keeps 0.85, .5
    // reads 0.5 and the version text is taken as written.
    ExpectParameters(Read(ModelRoute::Yi, {{u"零一Token数", u"+3"},
                                           {u"零一多样性", u"-0.5"},
                                           {u"零一频率惩罚", u"0.8"},
                                           {u"零一重复惩罚", u".5"},
                                           {u"零一版本", u"没有"},
                                           {u"零一历史数", u"-2"}}),
                     {3, -0.5, 0.85, 0.8, 0.5, 0, CWString(u"没有"), -2}, "Yi set");
    // A comma ends the number, so 0,7 gives 0 and 1,5 gives 1; a blank history gives 0, not the
    // default 2.
    ExpectParameters(
        Read(ModelRoute::Kimi,
             {{u"Kimi多样性", u"0,7"}, {u"Kimi核采样", u"1e-1"}, {u"Kimi频率惩罚", u"1,5"}, {u"Kimi历史数", u" "}}),
        {0, 0, 0.1, 1, 0, 0, CWString(), 0}, "Kimi set");

    EXPECT_EQ(ReadIntegerSetting(CWString(u"0.2")), 0);
    EXPECT_EQ(ReadIntegerSetting(CWString(u"1.2")), 1);
    EXPECT_EQ(ReadIntegerSetting(CWString(u"-2")), -2);
    EXPECT_EQ(ReadIntegerSetting(CWString(u" ")), 0);
    // The second argument is used only for an empty text; a blank one still converts to 0.
    EXPECT_EQ(ReadIntegerSetting(CWString(), 2), 2);
    EXPECT_DOUBLE_EQ(ReadRealSetting(CWString(u"0.25")), 0.25);
    EXPECT_DOUBLE_EQ(ReadRealSetting(CWString(), 0.85), 0.85);
}

TEST(RouteParameters, DefaultsAndConversions) { ExpectDefaultsAndConversions(); }

TEST(RouteParameters, DefaultsAndConversionsUnderACommaDecimalLocale) {
    // The same expectations must hold when the locale writes decimals with a comma, so parsing
    // must not follow the locale: 0.2 stays 0.2 and 0,7 still gives 0.
    LocaleGuard german("de_DE.UTF-8");
    if (!german.active) GTEST_SKIP() << "de_DE.UTF-8 is not installed (make deps generates it)";
    ExpectDefaultsAndConversions();
}

}  // namespace
