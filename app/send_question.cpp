/*
 * Takes one question from the question box to a model service and back into the chat view, and
 * keeps the question and answer history. SendQuestion reads the route, its domain and key and its
 * parameters through the window's virtual reads. It then echoes the question, calls the shared
 * chat client, and shows either the answer block or the error text, restoring the question box as
 * the clear-after-send option requires. After every step that handles messages, gone() checks
 * m_alive and the quit request before any member is touched again.
 */
#include "app/send_question.h"

#include <algorithm>

#include "app/answer_format.h"
#include "app/model_route.h"
#include "components/delay.h"
#include "framework/core/boxed.h"
#include "framework/core/services.h"
#include "textdata/stopwatch.h"

namespace rg_korlin_app {

using rg_Quorvane_MingLingJi::rg_QuorvaneWenZhangGaiXieLei;

SendQuestionFlow::SendQuestionFlow() : ChatClient(std::make_shared<rg_QuorvaneWenZhangGaiXieLei>()) {}

// The copy gets its own client, copied from the other's, and its own fresh m_alive token, so the
// copy's liveness does not depend on the original's.
SendQuestionFlow::SendQuestionFlow(const SendQuestionFlow& other)
    : ISendQuestionWindow(other),
      QuestionsHistory(other.QuestionsHistory),
      AnswersHistory(other.AnswersHistory),
      LastAnswerCode(other.LastAnswerCode),
      ChatClient(std::make_shared<rg_QuorvaneWenZhangGaiXieLei>(*other.ChatClient)) {}

// The client is replaced by a new copy rather than by sharing the other's pointer; a request still
// holding the old client keeps it alive through its own shared_ptr, and m_alive stays this
// object's own.
SendQuestionFlow& SendQuestionFlow::operator=(const SendQuestionFlow& other) {
    if (this == &other) return *this;
    QuestionsHistory = other.QuestionsHistory;
    AnswersHistory = other.AnswersHistory;
    LastAnswerCode = other.LastAnswerCode;
    ChatClient = std::make_shared<rg_QuorvaneWenZhangGaiXieLei>(*other.ChatClient);
    return *this;
}

SendQuestionFlow::~SendQuestionFlow() = default;

void SendQuestionFlow::SendQuestion() {
    // A click while a send is under way (kWaitingCaption) or while the empty-question hint shows
    // does nothing, so one flow does not start a second send on top of the first.
    if (SendCaption() != CWString(kSendCaption)) return;
    // Every wait below runs the window's handlers, which may destroy the
    // window (and this object) or end the program.
    const std::weak_ptr<const bool> alive = m_alive;
    // Once this is true the function returns at once, since this object may already be destroyed.
    const auto gone = [&alive] { return alive.expired() || QuitRequested(); };

    if (QuestionBox().GetTextLength() == 0) {
        SetSendCaption(kEmptyQuestionCaption);
        QuestionBox().SetFocus();
        rg_Quorvane_MingLingJi::DelayWithMessages(rg_LuoJiXingLei(), kEmptyQuestionHintMs);
        if (gone()) return;
        SetSendCaption(kSendCaption);
        return;
    }

    rg_Quorvane_MingLingJi::rg_QuorvaneShiJianCeLiangLei stopwatch;
    SetSendCaption(kWaitingCaption);

    // One route chooses the domain, the key, the parameters and the service,
    // so that a key never goes to another family's service.
    const CWString modelText = ModelText();
    const ModelRoute route = RouteOfModel(modelText);
    const GroupSettings& names = GroupSettingsOf(route);
    CWString domain = SettingText(names.domain);
    const CWString key = SettingText(names.key);
    CWString errorText;
    if (domain.IsEmpty()) errorText = MissingDomainMessage(route, modelText);
    // Both checks run, so with both texts empty the key message is the one shown; either one empty
    // skips the request below.
    if (key.IsEmpty()) errorText = MissingKeyMessage(route, modelText);

    const CWString question = QuestionBox().GetText().Trimmed();
    CWString answer;
    bool emptied = false;
    if (!domain.IsEmpty() && !key.IsEmpty()) {
        // With the option on, the box is emptied at once and `emptied` records it; otherwise the
        // trimmed question replaces the box's text.
        if (OptionChecked(kClearAfterSendOption)) {
            QuestionBox().SetText(CWString());
            emptied = true;
        } else {
            PutQuestionBack(question);
        }
        AppendQuestionEcho(ChatView(), question);
        ScrollChatAndFocusQuestion();
        // The echo and scroll handle messages, so the window may be gone before any parameter is
        // read.
        if (gone()) return;

        const RouteParameters p =
            ReadRouteParameters(route, [this](std::u16string_view name) { return SettingText(name); });
        rg_WenBenShuZuLei pastQuestions;
        rg_WenBenShuZuLei pastAnswers;
        CollectHistory(p.historyCount, pastQuestions, pastAnswers);
        const CWString role = RoleDefinition();
        const int32_t enableSearch = OptionChecked(kSearchOption) ? 1 : 0;

        // Only locals from here until the request returns.
        const std::shared_ptr<rg_QuorvaneWenZhangGaiXieLei> client = ChatClient;
        CWString model = modelText;
        // Tongyi sends the repetition penalty and the search flag; every other route sends the
        // frequency and presence penalties and the version setting instead.
        if (route == ModelRoute::Tongyi) {
            answer = client->RequestDashScopeGeneration(question, model, role, pastQuestions, pastAnswers, p.maxTokens,
                                                        p.temperature, p.topP, p.seed, p.penalty, enableSearch,
                                                        errorText, domain, key);
        } else {
            answer = client->RequestChatCompletion(question, model, role, pastQuestions, pastAnswers, p.maxTokens,
                                                   p.temperature, p.topP, p.frequencyPenalty, p.penalty, p.version,
                                                   errorText, domain, key);
        }
        if (gone()) return;
    }

    // An empty answer counts as failure: errorText is shown as it stands after the call, and the
    // history gets no pair.
    if (!answer.IsEmpty()) {
        QuestionsHistory.Add(question);
        AnswersHistory.Add(answer);
        AppendAnswerBlock(ChatView(), answer, ModelText(), stopwatch.LapText(), LastAnswerCode);
    } else {
        AppendErrorText(ChatView(), errorText);
        // If the send emptied the box, the question returns in front of anything typed meanwhile;
        // with the option on but no request made (domain or key missing), it is put back as well.
        if (emptied) {
            PutQuestionBackBeforeTyped(question);
        } else if (OptionChecked(kClearAfterSendOption)) {
            PutQuestionBack(question);
        }
    }
    SetSendCaption(kSendCaption);
    ScrollChatAndFocusQuestion();
}

void SendQuestionFlow::CollectHistory(int32_t n, rg_WenBenShuZuLei& pastQuestions,
                                      rg_WenBenShuZuLei& pastAnswers) const {
    pastQuestions.Clear();
    pastAnswers.Clear();
    // 0 gives no history and -1 copies both lists whole; any other negative n stays below zero
    // after the min below, so the loop adds nothing.
    if (n == 0) return;
    if (n == -1) {
        pastQuestions = QuestionsHistory;
        pastAnswers = AnswersHistory;
        return;
    }
    // The shorter list bounds the count so the pairs stay aligned. With 5 stored pairs and n = 2,
    // indices 3 and 4 are added, oldest first.
    const int32_t stored = std::min(QuestionsHistory.GetCount(), AnswersHistory.GetCount());
    n = std::min(n, stored);
    for (int32_t i = 0; i < n; ++i) {
        pastQuestions.Add(QuestionsHistory[stored - n + i]);
        pastAnswers.Add(AnswersHistory[stored - n + i]);
    }
}

void SendQuestionFlow::ScrollChatAndFocusQuestion() {
    // The caret scrolls the view to it without the view taking the focus:
    // a key typed meanwhile, or waiting to be handled below, belongs in the
    // question box.
    rg_ChaoJiBianJiKuang& view = ChatView();
    // The caret goes one unit before the end, and to 0 when the view is empty.
    view.SetSel(std::max(0, view.GetTextLength() - 1), 0);
    QuestionBox().SetFocus();
    // Pending messages are handled here, so every caller must treat this call as a point after
    // which the window may be gone.
    ProcessPendingMessages();
}

void SendQuestionFlow::PutQuestionBack(const CWString& question) {
    rg_ChaoJiBianJiKuang& box = QuestionBox();
    box.SetText(question);
    // Caret at the end of the restored text, with nothing selected.
    box.SetSel(box.GetTextLength(), 0);
}

void SendQuestionFlow::PutQuestionBackBeforeTyped(const CWString& question) {
    rg_ChaoJiBianJiKuang& box = QuestionBox();
    // An empty box takes the question back whole, the same as PutQuestionBack.
    if (box.GetTextLength() == 0) {
        PutQuestionBack(question);
        return;
    }
    if (question.IsEmpty()) return;
    // What the user typed while the question was out stays, and so does
    // the caret in it; one undo takes the question away again.
    box.InsertAtStartUndoable(question + u"\r\n");
}

}  // namespace rg_korlin_app
