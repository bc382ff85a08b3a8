// The send flow end to end: a window with a real chat view and question box,
// answering the flow's reads from plain values, against a loopback server
// that stands in for every service host.

#include "app/send_question.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/model_route.h"
#include "client/service_hosts.h"
#include "components/super_edit_box.h"
#include "framework/gui/form.h"
#include "tests/app/chat_view_runs.h"
#include "tests/support/fakes.h"
#include "tests/support/loopback.h"
#include "tests/support/scripted_chat_service.h"

namespace {

using namespace rg_korlin_app;
using rg_Quorvane_MingLingJi::ServiceHostTable;
using rg_Quorvane_MingLingJi::SetServiceHostOverride;

using ChatBox = rg_QuorvaneMingLingJi_ChangYongJiChengLei::rg_QuorvaneChaoJiBianJiKuang1;

// Answers the flow's reads from plain members: settings and options are looked up by name, and
// model, role and caption come back as stored. Each caption the flow sets is also appended to
// captions, so a test can check the whole sequence the send showed.
class TestWindow : public SendQuestionFlow {
public:
    // The chat view is read-only and both boxes sit in one form. Clear-after-send starts on, so a
    // test that expects the question to stay must turn it off.
    TestWindow() {
        form.CreateInWidget(nullptr, 0, 0, 640, 480, 0);
        chat.SetReadOnly(true);
        chat.CreateInContainer(form, 6, 6, 620, 300, 150);
        question.CreateInContainer(form, 6, 320, 620, 120, 151);
        options[kClearAfterSendOption] = true;
    }

    // A setting not in the map reads as empty text, which is how tests take away a domain, key or
    // history count.
    CWString SettingText(std::u16string_view name) const override {
        auto it = settings.find(std::u16string(name));
        return it == settings.end() ? CWString() : it->second;
    }
    // An option missing from the map reads as unchecked.
    bool OptionChecked(std::u16string_view name) const override {
        auto it = options.find(std::u16string(name));
        return it != options.end() && it->second;
    }
    CWString ModelText() const override { return model; }
    CWString RoleDefinition() const override { return role; }
    CWString SendCaption() const override { return caption; }
    void SetSendCaption(const CWString& text) override {
        caption = text;
        captions.push_back(text);
    }
    rg_ChaoJiBianJiKuang& ChatView() override { return chat; }
    rg_ChaoJiBianJiKuang& QuestionBox() override { return question; }

    std::map<std::u16string, CWString> settings;
    std::map<std::u16string, bool> options;
    CWString model = u"gpt-4o (百万字/15美元)";
    CWString role;
    CWString caption = kSendCaption;
    std::vector<CWString> captions;

    CKorWinForm form;
    ChatBox chat;
    ChatBox question;
};

// The JSON form the chat bodies give a text: every unit escaped.
std::string Escaped(const std::u16string& text) {
    std::string out;
    char unit[8];
    for (char16_t c : text) {
        std::snprintf(unit, sizeof unit, "\\u%04X", static_cast<unsigned>(c));
        out += unit;
    }
    return out;
}

// Wraps already-escaped content in the choices and message shape of a chat reply. DashReply puts
// the same shape under output, which is what the Dash route reads.
std::string ChatReply(const std::string& contentJson) {
    return R"({"choices":[{"message":{"role":"assistant","content":")" + contentJson + R"("}}]})";
}
std::string DashReply(const std::string& contentJson) {
    return R"({"output":{"choices":[{"message":{"role":"assistant","content":")" + contentJson + R"("}}]}})";
}

class SendQuestionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each pump processes Qt events. Once the server has counted a request beyond seenBefore,
        // it runs the registered action exactly once and, if DuringRequest chose so, opens the
        // gate so the held reply can go.
        pump.onPump = [this] {
            QCoreApplication::processEvents();
            if (duringRequest && server.RequestCount() > seenBefore && !acted) {
                acted = true;
                duringRequest();
                if (releaseAfterAction) gate.Open();
            }
        };
        window = std::make_unique<TestWindow>();
        // Each domain points at its own path on the service, so the target of a request shows
        // which route and key were chosen.
        window->settings = {
            {u"GPT接口域名40", Url("/gpt4")}, {u"GPT接口Key40", u"sk-40"}, {u"GPT接口域名35", Url("/gpt35")},
            {u"GPT接口Key35", u"sk-35"},      {u"GPT版本", u"v1"},         {u"通义接口域名", Url("/dash")},
            {u"通义接口Key", u"sk-dash"}};
    }
    // Opens the gate so a reply still held does not leave the server thread waiting out its 60
    // seconds after a test ends.
    void TearDown() override { gate.Open(); }

    CWString Url(const std::string& path) const { return service.Url(path); }
    void Queue(int status, std::string body) { service.Queue(status, std::move(body)); }
    // Runs `action` once, inside the wait, when the server has the request.
    void DuringRequest(std::function<void()> action) {
        // The count taken now means the action fires only for a request that arrives after it was
        // registered.
        seenBefore = server.RequestCount();
        acted = false;
        duringRequest = std::move(action);
        // Unless the test holds the reply itself, it is held until the
        // action has run, so the action always comes before the answer.
        releaseAfterAction = !holdReplies;
        // While this is set, the service's first hook blocks each reply on the gate.
        holdReplies = true;
    }
    // Runs the whole send before returning. The flow waits by pumping, and that is where a
    // DuringRequest action runs.
    void Ask(const char* text) {
        window->question.SetText(W(text));
        window->SendQuestion();
    }
    SeenRequest Last() const { return service.Last(); }

    // Each ScopedService installs its object for the fixture's lifetime: a clock moved only by
    // hand, a pump that counts its calls and runs onPump, and a fixed 96 DPI.
    FakeClock clock;
    ScopedService<IClock> clockService{&services::SetClock, &clock};
    CountingPump pump;
    ScopedService<IMessagePump> pumpService{&services::SetMessagePump, &pump};
    FixedDpi dpi{96};
    ScopedService<IUiScale> dpiService{&services::SetUiScale, &dpi};

    Gate gate;
    std::atomic<bool> holdReplies{false};
    std::atomic<bool> answered{false};
    // Replies default to a 200 chat answer of ok. The first hook waits on the gate while
    // holdReplies is set, and the second sets answered, which tests read to learn whether the
    // program waited for the reply.
    ScriptedChatService service{{200, ChatReply("ok")},
                                [this] {
                                    if (holdReplies) gate.Wait(std::chrono::seconds(60));
                                },
                                [this] { answered = true; }};
    LoopbackServer& server = service.server;

    // State of the one pending action: the request count it must pass, whether it has run, and
    // whether running it also opens the gate.
    std::function<void()> duringRequest;
    size_t seenBefore = 0;
    bool acted = false;
    bool releaseAfterAction = false;
    std::unique_ptr<TestWindow> window;
};

TEST_F(SendQuestionTest, GptAnswerWithCodeBlock) {
    // There are three stored pairs and no history count is set, so only the last two pairs go out:
    // q1 is absent while q2 and a3 are present.
    window->QuestionsHistory = {W("q1"), W("q2"), W("q3")};
    window->AnswersHistory = {W("a1"), W("a2"), W("a3")};
    window->role = W("你是助手");
    Queue(200, ChatReply(R"(Here:\n```cpp\nint a;\n```\n**done**)"));
    // The 1500 clock units added while the request waits show in the view as 用时 1.5 秒.
    DuringRequest([this] { clock.AdvanceMs(1500); });

    Ask("  hello \r\n");

    const SeenRequest seen = Last();
    EXPECT_EQ(seen.target, "/gpt4/v1/chat/completions");
    EXPECT_EQ(seen.Header("Authorization"), "Bearer sk-40");
    EXPECT_NE(seen.body.find(R"("model":"gpt-4o")"), std::string::npos) << seen.body;
    // No temperature, token or diversity setting exists, so the body carries 1, 3000 and 1.
    EXPECT_NE(seen.body.find(R"("temperature":1, "max_tokens":3000, "top_p":1)"), std::string::npos) << seen.body;
    // The last two stored pairs, then the trimmed question.
    EXPECT_EQ(seen.body.find(Escaped(u"q1")), std::string::npos);
    EXPECT_NE(seen.body.find(Escaped(u"q2")), std::string::npos);
    EXPECT_NE(seen.body.find(Escaped(u"a3")), std::string::npos);
    // The question goes out trimmed of its spaces and CR LF, as the last message's content.
    EXPECT_NE(seen.body.find("\"content\":\"" + Escaped(u"hello") + "\"}]"), std::string::npos) << seen.body;

    // The reply's escaped line feeds become CR LF in the history, and the text inside the cpp
    // fence, with its line end, becomes LastAnswerCode.
    const CWString answer = W("Here:\r\n```cpp\r\nint a;\r\n```\r\n**done**");
    EXPECT_EQ(window->QuestionsHistory, (rg_WenBenShuZuLei{W("q1"), W("q2"), W("q3"), W("hello")}));
    EXPECT_EQ(window->AnswersHistory, (rg_WenBenShuZuLei{W("a1"), W("a2"), W("a3"), answer}));
    EXPECT_EQ(window->LastAnswerCode, W("int a;\r\n"));
    // The waiting caption while the request is out, then the idle send caption again.
    EXPECT_EQ(window->captions, (std::vector<CWString>{kWaitingCaption, kSendCaption}));
    EXPECT_EQ(window->question.GetText(), CWString()) << "emptied after the send";

    // In the view the fence lines are dropped and the stars around done are removed, with that
    // line shown as its own run.
    EXPECT_EQ(window->chat.GetText(),
              W("我 \r\nhello\r\n\r\nAI (gpt-4o) 用时 1.5 秒\r\nHere:\r\nint a;\r\n\r\ndone\r\n\r\n"));
    const std::vector<ViewRun> want = {
        {u"我 ", 15, 0x008000, false, false, 5},         {u"\nhello\n\n", 11, 0xFF0090, true, false, 5},
        {u"AI ", 15, 0x008000, false, false, 5},         {u"(gpt-4o) ", 11, 0x008000, false, false, 5},
        {u"用时 1.5 秒", 11, 0xC0C0C0, false, false, 5}, {u"\n", 13, 0xC0C0C0, false, false, 5},
        {u"Here:\n", 11, 0xC06000, false, false, 5},     {u"int a;\n", 9, 0x000080, false, false, 15},
        {u"\n", 11, 0xC06000, false, false, 5},          {u"done\n\n", 11, 0xC06000, true, false, 5},
    };
    // Runs compare as whole tuples, so a change of size, colour or style anywhere in the view
    // fails here.
    EXPECT_EQ(RunsOf(window->chat).runs, want);

    // The chat view shows its end and the question box has the focus.
    EXPECT_EQ(window->chat.GetSelStart(), window->chat.GetTextLength() - 1);
    EXPECT_EQ(window->form.Window()->focusWidget(), window->question.Window());
}

// An answer of many empty lines shows eight in a row; the history, the code
// and the view's text as it shows are what they were.
TEST_F(SendQuestionTest, ManyEmptyLinesShowAsEightAndStayInTheAnswer) {
    std::string lines;
    // Each "\\n" is the two characters backslash and n, the JSON escape, so the reply holds 1000
    // line feeds after a and 1000 more inside the code block.
    for (int i = 0; i < 1000; ++i)
        lines += "\\n";
    Queue(200, ChatReply("a" + lines + "```\\nx" + lines + "y\\n```"));
    Ask("q");

    // The reply's line feeds come as CR LF.
    std::u16string feeds;
    for (int i = 0; i < 1000; ++i)
        feeds += u"\r\n";
    const CWString answer(u"a" + feeds + u"```\r\nx" + feeds + u"y\r\n```");
    EXPECT_EQ(window->AnswersHistory, (rg_WenBenShuZuLei{answer}));
    EXPECT_EQ(window->LastAnswerCode, CWString(u"x" + feeds + u"y\r\n"));
    // Nine CR LF pairs: the break ending the text line plus eight empty lines.
    std::u16string eight;
    for (int i = 0; i < 9; ++i)
        eight += u"\r\n";
    const CWString shown(u"a" + eight + u"x" + eight + u"y\r\n");
    // The clock is not moved, so the time shows as 0 毫秒. The fence lines are dropped, so x follows
    // the eight empty lines directly.
    EXPECT_EQ(window->chat.GetText(), W("我 \r\nq\r\n\r\nAI (gpt-4o) 用时 0 毫秒\r\n") + shown + W("\r\n\r\n"));
}

TEST_F(SendQuestionTest, DashScopeAnswerWithGroupParameters) {
    // Only the model text before the space and parenthesis is sent.
    window->model = W("qwen-max (说明)");
    // The seed text 1.2 goes out as seed 1 and the token setting 1000 as max_tokens. The GPT
    // diversity of 0.3 does not change top_p, which stays 0.8, and temperature is 0.85.
    window->settings[u"通义种子值"] = W("1.2");
    window->settings[u"通义Token数"] = W("1000");
    window->settings[u"GPT多样性"] = W("0.3");
    window->options[kSearchOption] = true;
    window->options[kClearAfterSendOption] = false;
    Queue(200, DashReply("通义的回答"));

    Ask("问题");

    const SeenRequest seen = Last();
    EXPECT_EQ(seen.target, "/dash/api/v1/services/aigc/text-generation/generation");
    EXPECT_EQ(seen.Header("Authorization"), "Bearer sk-dash");
    EXPECT_NE(seen.body.find(R"("model":"qwen-max")"), std::string::npos) << seen.body;
    EXPECT_NE(seen.body.find(R"("temperature":0.85, "max_tokens":1000, "top_p":0.8, "seed":1)"), std::string::npos)
        << seen.body;
    EXPECT_NE(seen.body.find(R"("enable_search":true)"), std::string::npos) << seen.body;
    EXPECT_EQ(window->AnswersHistory, (rg_WenBenShuZuLei{W("通义的回答")}));
    EXPECT_TRUE(window->chat.GetText().EndsWith(u"AI (qwen-max) 用时 0 毫秒\r\n通义的回答\r\n\r\n"));
    // With clear-after-send off the trimmed question stays, and the caret sits after its two
    // characters.
    EXPECT_EQ(window->question.GetText(), W("问题")) << "kept when the option is off";
    EXPECT_EQ(window->question.GetSelStart(), 2);
}

TEST_F(SendQuestionTest, ServiceErrorInRedPutsTheQuestionBack) {
    // A 401 is shown as one translated error run at the end of the view. Nothing of the failed
    // exchange is stored: history and LastAnswerCode keep their earlier values, and the trimmed
    // question returns with the caret at its end, 4 for why?.
    window->QuestionsHistory = {W("q1")};
    window->AnswersHistory = {W("a1")};
    window->LastAnswerCode = W("kept");
    Queue(401, R"({"error":{"code":"401","message":"Incorrect API key provided"}})");

    Ask("  why?  ");

    const CWString error = W("失败！错误码(401) 消息(提供的API密钥不正确，可能是因为API密钥有误或已撤销。)");
    EXPECT_TRUE(window->chat.GetText().EndsWith(error + u"\r\n\r\n")) << window->chat.GetText().ToUtf8();
    const std::vector<ViewRun> runs = RunsOf(window->chat).runs;
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.back(), (ViewRun{error.str() + u"\n\n", 11, 0x0000FF, false, false, 5}));
    EXPECT_EQ(window->question.GetText(), W("why?"));
    EXPECT_EQ(window->question.GetSelStart(), 4);
    EXPECT_EQ(window->QuestionsHistory, (rg_WenBenShuZuLei{W("q1")}));
    EXPECT_EQ(window->AnswersHistory, (rg_WenBenShuZuLei{W("a1")}));
    EXPECT_EQ(window->LastAnswerCode, W("kept"));
    EXPECT_EQ(window->caption, CWString(kSendCaption));
}

// The question the send took out of the box comes back when it fails, also
// when the option was turned off while it was out.
TEST_F(SendQuestionTest, AFailedQuestionTheSendTookOutComesBack) {
    Queue(401, R"({"error":{"code":"401","message":"Incorrect API key provided"}})");
    // The option is turned off while the request is out. The send already took the question out of
    // the box, so it must still come back.
    DuringRequest([this] { window->options[kClearAfterSendOption] = false; });
    Ask("  why?  ");
    EXPECT_EQ(window->question.GetText(), W("why?"));
    EXPECT_EQ(window->question.GetSelStart(), 4);
}

TEST_F(SendQuestionTest, MissingDomainOrKeyEndsBeforeSending) {
    struct Case {
        const char* model;
        std::vector<std::u16string> emptied;
        const char* message;
    };
    // Each case copies the fixture settings into its own window, adds the 零一 and Kimi domains but
    // never their keys, then erases what the case names. When both the 4.0 domain and key are gone
    // the message names the key. The GPT messages quote the full model text, while the other
    // families are named by family.
    const Case cases[] = {
        {"gpt-4o (备注)",
         {u"GPT接口域名40", u"GPT接口Key40"},
         "你选择了gpt-4o (备注)，但没有设置该模型对应的4.0接口Key！"},
        {"gpt-3.5-turbo", {u"GPT接口域名35"}, "你选择了gpt-3.5-turbo，但没有设置该模型对应的3.5接口域名！"},
        {"qwen-plus", {u"通义接口Key"}, "你选择了通义模型，但没有设置该模型对应的接口Key！"},
        {"yi-large", {}, "你选择了零一万物模型，但没有设置该模型对应的接口Key！"},
        {"moonshot-v1-8k", {}, "你选择了Kimi模型，但没有设置该模型对应的接口Key！"},
    };
    for (const Case& c : cases) {
        auto w = std::make_unique<TestWindow>();
        w->settings = window->settings;
        w->settings[u"零一接口域名"] = Url("/yi-domain");
        w->settings[u"Kimi接口域名"] = Url("/kimi-domain");
        for (const auto& name : c.emptied)
            w->settings.erase(name);
        w->model = W(c.model);
        w->question.SetText(W(" q "));
        w->SendQuestion();
        EXPECT_EQ(w->chat.GetText(), W(c.message) + u"\r\n\r\n") << c.model;
        EXPECT_EQ(RunsOf(w->chat).runs.size(), 1u) << "only the message, in red";
        EXPECT_EQ(w->caption, CWString(kSendCaption));
        EXPECT_EQ(w->question.GetText(), W("q")) << "the trimmed question stays to be sent again";
        EXPECT_TRUE(w->QuestionsHistory.empty());
    }
    // No case got as far as a request.
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(SendQuestionTest, TheRouteThatChoseTheKeyChoosesTheService) {
    // Holds both a 4.0 name and "qwen": the 4.0 key goes to the 4.0 domain.
    window->model = W("GPT-4 qwen");
    Ask("q");
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(Last().target, "/gpt4/v1/chat/completions");
    EXPECT_EQ(Last().Header("Authorization"), "Bearer sk-40");

    // Matching ignores case: QWEN-turbo still takes the Dash route and key.
    window->model = W("QWEN-turbo");
    Queue(200, DashReply("ok"));
    Ask("q");
    EXPECT_EQ(Last().target, "/dash/api/v1/services/aigc/text-generation/generation");
    EXPECT_EQ(Last().Header("Authorization"), "Bearer sk-dash");

    // A model outside the chat families uses the 3.5 domain's completions path with the 3.5 key,
    // and its reply is read from choices[].text.
    window->model = W("text-davinci-003");
    Queue(200, R"({"choices":[{"text":"ok"}]})");
    Ask("q");
    EXPECT_EQ(Last().target, "/gpt35/v1/completions");
    EXPECT_EQ(Last().Header("Authorization"), "Bearer sk-35");
}

TEST_F(SendQuestionTest, BlankQuestionIsSentEmpty) {
    // Spaces alone trim to an empty question, which is still sent and stored as an empty entry.
    // The question line in the view is empty.
    Ask("   ");
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_NE(Last().body.find(R"("content":""}])"), std::string::npos) << Last().body;
    EXPECT_TRUE(window->chat.GetText().StartsWith(u"我 \r\n\r\n\r\nAI "));
    EXPECT_EQ(window->QuestionsHistory, (rg_WenBenShuZuLei{CWString()}));
}

TEST_F(SendQuestionTest, EmptyQuestionShowsTheHintForTwoSeconds) {
    // An empty box shows the hint caption and waits, by exactly 200 pump calls, while the clock
    // moves by 2000 × 1000 of its units. It then restores the idle caption and focus and sends
    // nothing.
    const int64_t start = clock.now;
    Ask("");
    EXPECT_EQ(window->captions, (std::vector<CWString>{kEmptyQuestionCaption, kSendCaption}));
    EXPECT_EQ(clock.now - start, 2000 * 1000);
    EXPECT_EQ(pump.calls, 200);
    EXPECT_EQ(window->form.Window()->focusWidget(), window->question.Window());
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_EQ(window->chat.GetTextLength(), 0);
}

TEST_F(SendQuestionTest, OnlyTheIdleCaptionAdmitsASend) {
    // Any caption but the exact idle text, even that text with a trailing space, makes the send
    // return at once and leave the caption alone.
    for (const char16_t* busy : {kWaitingCaption, kEmptyQuestionCaption, u"发送提问 "}) {
        window->caption = busy;
        Ask("q");
        EXPECT_EQ(window->caption, CWString(busy));
    }
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_EQ(window->chat.GetTextLength(), 0);

    // A second send while the first waits is refused.
    window->caption = kSendCaption;
    holdReplies = true;
    // The second send runs inside the first one's wait and must be refused, so "second" stays in
    // the box and reaches neither the history nor the view. holdReplies was set before
    // DuringRequest, so the action opens the gate itself.
    DuringRequest([this] {
        window->question.SetText(W("second"));
        window->SendQuestion();
        gate.Open();
    });
    Ask("first");
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(window->QuestionsHistory, (rg_WenBenShuZuLei{W("first")}));
    EXPECT_EQ(window->chat.GetText().Find(u"second"), -1);
    EXPECT_EQ(window->question.GetText(), W("second"));
}

TEST_F(SendQuestionTest, ChangesDuringTheRequest) {
    // Results land in the state as it is after the wait. The cleared history gets only the new
    // pair, and the answer header names the model read after the change, while the question header
    // went when the view was emptied.
    window->QuestionsHistory = {W("old")};
    window->AnswersHistory = {W("old answer")};
    // A new chat empties the history and the view; the model combo changes.
    DuringRequest([this] {
        window->QuestionsHistory.Clear();
        window->AnswersHistory.Clear();
        window->chat.SetText(CWString());
        window->model = W("gpt-4-turbo (另一个)");
    });
    Ask("q");
    EXPECT_EQ(window->QuestionsHistory, (rg_WenBenShuZuLei{W("q")}));
    EXPECT_EQ(window->AnswersHistory, (rg_WenBenShuZuLei{W("ok")}));
    EXPECT_EQ(window->chat.GetText(), W("AI (gpt-4-turbo) 用时 0 毫秒\r\nok\r\n\r\n"));
}

TEST_F(SendQuestionTest, WindowDestroyedDuringTheRequest) {
    holdReplies = true;
    // The window is destroyed from inside the wait. The send must end without touching it, and
    // answered shows that the reply was still produced.
    DuringRequest([this] {
        window.reset();
        gate.Open();
    });
    TestWindow* w = window.get();
    w->question.SetText(W("q"));
    w->SendQuestion();
    EXPECT_EQ(window, nullptr);
    EXPECT_TRUE(answered);
}

TEST_F(SendQuestionTest, WindowDestroyedDuringTheHint) {
    // Replaces the SetUp hook, so no events are processed. The window goes on the fifth pump of
    // the empty-question hint.
    pump.onPump = [this] {
        if (pump.calls == 5) window.reset();
    };
    TestWindow* w = window.get();
    w->SendQuestion();
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(pump.calls, 200) << "the hint's wait runs out, then touches nothing";
}

TEST_F(SendQuestionTest, QuittingDropsTheLateResult) {
    holdReplies = true;
    // Setting quit inside the wait makes the send return without the reply. The view keeps only
    // the question header, no pair is stored, and the gate is opened afterwards so the held server
    // thread can finish.
    DuringRequest([this] { pump.quit = true; });
    Ask("q");
    EXPECT_FALSE(answered) << "the program did not wait for the held reply";
    EXPECT_EQ(window->chat.GetText(), W("我 \r\nq\r\n\r\n"));
    EXPECT_TRUE(window->QuestionsHistory.empty());
    gate.Open();
}

TEST_F(SendQuestionTest, CollectHistoryTakesTheLastPairs) {
    window->QuestionsHistory = {W("q1"), W("q2"), W("q3")};
    window->AnswersHistory = {W("a1"), W("a2"), W("a3")};
    struct Case {
        int32_t n;
        std::vector<const char*> questions;
    };
    // CollectHistory replaces the outputs' contents, so the stale entry goes, with the last n
    // pairs. 0 gives none, -1 gives all, 5 gives all three, -2 gives none, and 2 gives q2 and a2.
    const Case cases[] = {
        {0, {}}, {-1, {"q1", "q2", "q3"}}, {5, {"q1", "q2", "q3"}}, {-2, {}}, {2, {"q2", "q3"}}, {1, {"q3"}},
    };
    for (const Case& c : cases) {
        rg_WenBenShuZuLei questions{W("stale")};
        rg_WenBenShuZuLei answers;
        window->CollectHistory(c.n, questions, answers);
        rg_WenBenShuZuLei wantQ;
        rg_WenBenShuZuLei wantA;
        for (const char* q : c.questions) {
            wantQ.Add(W(q));
            // The answer for qN is aN, built by swapping the leading q for a.
            wantA.Add(CWString(u"a") + W(q).Mid(1));
        }
        EXPECT_EQ(questions, wantQ) << c.n;
        EXPECT_EQ(answers, wantA) << c.n;
    }

    // An empty history count sends the last two pairs.
    window->settings.erase(u"GPT历史数");
    Ask("q4");
    EXPECT_EQ(Last().body.find(Escaped(u"q1")), std::string::npos);
    EXPECT_NE(Last().body.find(Escaped(u"q2")), std::string::npos);
    // A count of 0 sends no earlier pair, so q4 from the send before is absent.
    window->settings[u"GPT历史数"] = W("0");
    Ask("q5");
    EXPECT_EQ(Last().body.find(Escaped(u"q4")), std::string::npos);
}

}  // namespace
