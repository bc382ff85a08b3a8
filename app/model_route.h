#pragma once
// Which settings group a model text selects, the names of that group's
// settings, and how their texts become request parameters.

#include <cstdint>
#include <functional>
#include <string_view>

#include "framework/core/wstring.h"

namespace rg_korlin_app {

enum class ModelRoute { Gpt40, Tongyi, Yi, Kimi, Gpt35 };

// Tests in order, ignoring ASCII case: a 4.0-family name, "qwen", "yi-",
// "moonshot-"; anything else is the 3.5 group.
ModelRoute RouteOfModel(const CWString& modelText);

// Settings names of a group's controls; nullptr where the group has none.
struct GroupSettings {
    const char16_t* domain;
    const char16_t* key;
    const char16_t* maxTokens;
    const char16_t* temperature;
    const char16_t* topP;
    const char16_t* frequencyPenalty;
    // Presence penalty, or for Tongyi the repetition penalty.
    const char16_t* penalty;
    const char16_t* seed;
    const char16_t* version;
    const char16_t* historyCount;
};
const GroupSettings& GroupSettingsOf(ModelRoute route);

// What a group's texts say, converted. Integers are the leading decimal
// integer of their text and reals the leading decimal number (C locale);
// an exactly empty temperature, top-p or history count takes the group's
// default, every other empty text reads as 0.
struct RouteParameters {
    int32_t maxTokens = 0;
    double temperature = 0;
    double topP = 0;
    double frequencyPenalty = 0;
    double penalty = 0;
    int32_t seed = 0;
    CWString version;
    int32_t historyCount = 0;
};
using SettingTextSource = std::function<CWString(std::u16string_view name)>;
RouteParameters ReadRouteParameters(ModelRoute route, const SettingTextSource& settingText);

int32_t ReadIntegerSetting(const CWString& text, int32_t whenEmpty = 0);
double ReadRealSetting(const CWString& text, double whenEmpty = 0);

// The error shown when the group's domain or key is empty; modelText is the
// model combo's full text.
CWString MissingDomainMessage(ModelRoute route, const CWString& modelText);
CWString MissingKeyMessage(ModelRoute route, const CWString& modelText);

}  // namespace rg_korlin_app
