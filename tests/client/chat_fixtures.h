#pragma once
// A conversation shared by the body tests: a role, two earlier pairs and a
// question with CJK, an emoji and a line break; and the bodies it gives.

#include <string>

#include "framework/core/arrays.h"
#include "framework/core/wstring.h"

namespace chat_fixtures {

inline CWString Role() { return CWString(u"你是助手"); }
inline rg_WenBenShuZuLei PastQuestions() { return {CWString(u"Hi"), CWString(u"1+1")}; }
inline rg_WenBenShuZuLei PastAnswers() { return {CWString(u"Hello"), CWString(u"2")}; }
inline CWString Question() { return CWString(u"你好\U0001F600\n再见"); }

// The message list both bodies carry.
inline std::string MessagesJson() {
    return "[{\"role\":\"system\", \"content\":\"\\u4F60\\u662F\\u52A9\\u624B\"}, "
           "{\"role\":\"user\", \"content\":\"\\u0048\\u0069\"}, "
           "{\"role\":\"assistant\", \"content\":\"\\u0048\\u0065\\u006C\\u006C\\u006F\"}, "
           "{\"role\":\"user\", \"content\":\"\\u0031\\u002B\\u0031\"}, "
           "{\"role\":\"assistant\", \"content\":\"\\u0032\"}, "
           "{\"role\":\"user\", \"content\":\"\\u4F60\\u597D\\uD83D\\uDE00\\u000A\\u518D\\u89C1\"}]";
}

// Model "gpt-4o"; max tokens 3000, temperature 0.7, top-p 1, penalties 0 and 0.5.
inline std::string ChatCompletionGolden() {
    return "{\"model\":\"gpt-4o\", \"messages\":" + MessagesJson() +
           ", \"temperature\":0.7, \"max_tokens\":3000, \"top_p\":1, \"frequency_penalty\":0, "
           "\"presence_penalty\":0.5}";
}

// Model "qwen-max"; max tokens 1500, temperature 0.85, top-p 0.8, seed 42,
// repetition penalty 1.1, search on.
inline std::string DashScopeGolden() {
    return "{\"model\":\"qwen-max\", \"parameters\":{\"result_format\":\"message\", \"temperature\":0.85, "
           "\"max_tokens\":1500, \"top_p\":0.8, \"seed\":42, \"repetition_penalty\":1.1, \"enable_search\":true}, "
           "\"input\":{\"messages\":" +
           MessagesJson() + "}}";
}

}  // namespace chat_fixtures
