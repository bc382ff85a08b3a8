#pragma once
// The send-question flow of the main window and the conversation it keeps.
// The window derives from SendQuestionFlow and answers the reads of
// ISendQuestionWindow from its controls.

#include <cstdint>
#include <memory>
#include <string_view>

#include "client/chat_client.h"
#include "framework/core/arrays.h"
#include "framework/core/wstring.h"
#include "framework/gui/rich_edit.h"

namespace rg_korlin_app {

inline constexpr const char16_t* kSendCaption = u"发送提问";
inline constexpr const char16_t* kEmptyQuestionCaption = u"请先输入提问内容！";
inline constexpr const char16_t* kWaitingCaption = u"等待AI回应..";
inline constexpr int64_t kEmptyQuestionHintMs = 2000;
// Check boxes the flow reads: one by its settings name, the other (which is
// not stored) by its caption.
inline constexpr const char16_t* kClearAfterSendOption = u"问后清空提问";
inline constexpr const char16_t* kSearchOption = u"参考搜索结果";

// What the flow reads and writes of the main window.
class ISendQuestionWindow {
public:
    virtual ~ISendQuestionWindow() = default;

    // The text of a settings control by its settings name ("GPT接口域名40", ...).
    virtual CWString SettingText(std::u16string_view name) const = 0;
    virtual bool OptionChecked(std::u16string_view name) const = 0;
    // The model combo's text, remark included.
    virtual CWString ModelText() const = 0;
    virtual CWString RoleDefinition() const = 0;
    virtual CWString SendCaption() const = 0;
    virtual void SetSendCaption(const CWString& caption) = 0;
    virtual rg_ChaoJiBianJiKuang& ChatView() = 0;
    virtual rg_ChaoJiBianJiKuang& QuestionBox() = 0;
};

class SendQuestionFlow : public ISendQuestionWindow {
public:
    SendQuestionFlow();
    SendQuestionFlow(const SendQuestionFlow& other);
    SendQuestionFlow& operator=(const SendQuestionFlow& other);
    ~SendQuestionFlow() override;

    // Sends the question box's text to the chosen model's service and shows
    // the answer or the error. Returns at once unless the send caption reads
    // kSendCaption. Window messages go on being handled while it waits; when
    // the window is destroyed or the program quits meanwhile, whatever
    // arrives later is dropped.
    void SendQuestion();

    // The last n stored pairs, oldest first: 0 none, -1 all, more than
    // stored all stored, any other negative none.
    void CollectHistory(int32_t n, rg_WenBenShuZuLei& pastQuestions, rg_WenBenShuZuLei& pastAnswers) const;

    // Shows the end of the chat view and gives the question box the focus.
    void ScrollChatAndFocusQuestion();

    // Parallel, oldest first; only a successful answer adds a pair.
    rg_WenBenShuZuLei QuestionsHistory;
    rg_WenBenShuZuLei AnswersHistory;
    // The fenced code blocks of the last answer shown.
    CWString LastAnswerCode;
    // Shared with a request under way, which may outlive the window.
    std::shared_ptr<rg_Quorvane_MingLingJi::rg_QuorvaneWenZhangGaiXieLei> ChatClient;

private:
    void PutQuestionBack(const CWString& question);
    // Into the box the send emptied: before anything typed since.
    void PutQuestionBackBeforeTyped(const CWString& question);

    // Expires with the window; a wait that pumps messages checks it after.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

}  // namespace rg_korlin_app
