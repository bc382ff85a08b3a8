// Showing answers in the chat view: a 1 MB answer full of mark-up, split and
// written, a 1 MB answer of one unbroken word, a long conversation appended
// exchange by exchange to one view, and answers up to the largest reply
// accepted arriving from a loopback server through the send flow, with the
// longest time the window does not answer meanwhile; and one long paragraph
// of many scripts shown while other threads keep the cores busy.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <QApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/answer_format.h"
#include "app/answer_segments.h"
#include "app/send_question.h"
#include "bench/gui_bench_main.h"
#include "client/web_access.h"
#include "components/super_edit_box.h"
#include "framework/gui/application.h"
#include "framework/gui/form.h"
#include "framework/gui/rich_edit.h"
#include "tests/support/gui/basic_plane_text.h"
#include "tests/support/string_hash_collisions.h"

using namespace rg_korlin_app;

namespace {

// Sections of prose with bold spans and one fenced block each; section i
// starts with a heading when i % headingEvery < headingShare.
struct Mix {
    int sections;
    int boldPerSection;
    int headingEvery;
    int headingShare;
    size_t unitsPerSection;
};

// 500 fenced blocks, 2,000 bold spans and 200 headings in about 1 MB.
constexpr Mix kLongAnswer = {500, 4, 5, 2, 2097};

CWString MakeAnswer(const Mix& mix) {
    std::u16string text;
    const std::u16string prose = u"这是一段用于测试的回答文本，包含中文和 English words, numbers 12345. ";
    for (int i = 0; i < mix.sections; ++i) {
        const size_t start = text.size();
        if (i % mix.headingEvery < mix.headingShare) text += u"### 第" + std::u16string(1, u'0' + i % 10) + u"节标题\n";
        for (int b = 0; b < mix.boldPerSection; ++b)
            text += prose + u"**重点内容 bold** ";
        text += u"\n```cpp\n";
        const size_t codeLines = 6;
        for (size_t l = 0; l < codeLines; ++l)
            text += u"int value = compute(a, b) * 2; // 注释\n";
        text += u"```\n";
        while (text.size() - start < mix.unitsPerSection)
            text += u'说';
        text += u'\n';
    }
    return CWString(std::move(text));
}

// The processor time the calling thread has used, in milliseconds.
double ThreadCpuMs() {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

class ChatViewHost {
public:
    ChatViewHost() {
        form.CreateInWidget(nullptr, 0, 0, 1200, 720, 0);
        view.SetReadOnly(true);
        view.CreateInContainer(form, 6, 141, 1182, 384, 150);
        form.SetVisible(true);
        // A conversation under way: the scroll bar is already shown.
        rg_ChaoJiBianJiKuangZiFuGeShi f;
        for (int i = 0; i < 40; ++i)
            view.AppendFormattedText(CWString(u"earlier line\r\n"), f);
        QApplication::processEvents();
    }
    CKorWinForm form;
    rg_QuorvaneMingLingJi_ChangYongJiChengLei::rg_QuorvaneChaoJiBianJiKuang1 view;
};

// Runs the event loop until the view has taken all that was appended.
void ShowAll(rg_ChaoJiBianJiKuang& view) {
    do
        QApplication::processEvents();
    while (view.HasPendingAppends());
}

void BM_SplitLongAnswer(benchmark::State& state) {
    const CWString answer = MakeAnswer(kLongAnswer);
    size_t segments = 0;
    for (auto _ : state) {
        rg_WenBenShuZuLei texts;
        rg_ZhengShuShuZuLei types;
        SplitAnswerSegments(answer, texts, types);
        segments = texts.size();
        benchmark::DoNotOptimize(texts);
    }
    state.counters["answer_units"] = static_cast<double>(answer.GetLength());
    state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_SplitLongAnswer)->Unit(benchmark::kMillisecond);

void BM_ShowLongAnswer(benchmark::State& state) {
    const CWString answer = MakeAnswer(kLongAnswer);
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<ChatViewHost>();
        CWString code;
        state.ResumeTiming();
        AppendAnswerBlock(host->view, answer, CWString(u"gpt-4o (备注)"), CWString(u"用时 1.5 秒"), code);
        ShowAll(host->view);
        state.PauseTiming();
        host.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["answer_units"] = static_cast<double>(answer.GetLength());
}
BENCHMARK(BM_ShowLongAnswer)->Unit(benchmark::kMillisecond)->Iterations(5);

// An answer without a single break opportunity (a relay can send 1 MB of one
// letter in 1 KB compressed), appended and shown, its lines wrapped anywhere.
// The argument is the answer's length in K units (1024: 1 MB).
void BM_ShowUnbrokenAnswer(benchmark::State& state) {
    const CWString answer(std::u16string(static_cast<size_t>(state.range(0)) * 1024, u'a'));
    int lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<ChatViewHost>();
        CWString code;
        state.ResumeTiming();
        AppendAnswerBlock(host->view, answer, CWString(u"gpt-4o (备注)"), CWString(u"用时 1.5 秒"), code);
        ShowAll(host->view);
        state.PauseTiming();
        lines = 0;
        const QTextDocument* doc = host->view.Document();
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            lines += block.layout()->lineCount();
        host.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["answer_units"] = static_cast<double>(answer.GetLength());
    state.counters["view_lines"] = lines;
}
BENCHMARK(BM_ShowUnbrokenAnswer)->Arg(1024)->Arg(8192)->Unit(benchmark::kMillisecond)->Iterations(3);

// An answer of about the given size in KiB, of lines of prose with mark-up
// (shape 0) or of one line of bold letters, a segment every three units
// (shape 1), formatted into the chat view and shown: the time and the
// processor time of the window's thread from the append until all is in.
void BM_ShowAnswerText(benchmark::State& state) {
    const std::u16string line = state.range(1) == 1 ? std::u16string(u"a**b**")
                                                    : std::u16string(
                                                          u"This answer line has **bold words**, `inline code` "
                                                          u"and plain words, numbers 12345 and more.\n");
    const size_t bytes = static_cast<size_t>(state.range(0)) << 10;
    std::u16string text;
    while (text.size() + line.size() <= bytes)
        text += line;
    const CWString answer(std::move(text));
    double cpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<ChatViewHost>();
        CWString code;
        const double startCpu = ThreadCpuMs();
        state.ResumeTiming();
        AppendAnswerBlock(host->view, answer, CWString(u"gpt-4o (备注)"), CWString(u"用时 1.5 秒"), code);
        ShowAll(host->view);
        state.PauseTiming();
        cpuMs = ThreadCpuMs() - startCpu;
        host.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["answer_units"] = static_cast<double>(answer.GetLength());
    state.counters["cpu_ms"] = cpuMs;
}
BENCHMARK(BM_ShowAnswerText)
    ->Args({100, 0})
    ->Args({3 << 10, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// One conversation of 200 exchanges in one view: the time of an exchange
// (echo and answer block) should not grow with the view. The first and the
// last ten exchanges are averaged.
// A chat view (no window: the reads alone) of a given number of paragraphs,
// with a given number of 20,000-unit words among them, each in hidden pieces.
rg_ChaoJiBianJiKuang& ViewOfParagraphs(int64_t paragraphs, int64_t longWords) {
    // Kept to the end of the process, which ends without taking them down.
    static auto* views = new std::map<std::pair<int64_t, int64_t>, std::unique_ptr<rg_ChaoJiBianJiKuang>>;
    auto& view = (*views)[{paragraphs, longWords}];
    if (!view) {
        std::u16string text;
        const std::u16string word(20000, u'w');
        for (int64_t i = 0; i < paragraphs; ++i) {
            text += u"a line of the chat\r\n";
            if (longWords > 0 && i % (paragraphs / longWords) == 0) text += word + u"\r\n";
        }
        view = std::make_unique<rg_ChaoJiBianJiKuang>();
        view->SetText(CWString(text));
    }
    return *view;
}

// Paragraphs of the view, and pieces of a long paragraph among them.
void ViewSizes(benchmark::internal::Benchmark* b) {
    for (const auto& [paragraphs, pieces] :
         {std::pair{10000, 0}, {100000, 0}, {1000000, 0}, {100000, 10}, {1000000, 10}})
        b->Args({paragraphs, pieces});
}

// The length of the chat view, as the send flow reads it.
void BM_ReadTextLength(benchmark::State& state) {
    rg_ChaoJiBianJiKuang& view = ViewOfParagraphs(state.range(0), state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(view.GetTextLength());
    state.counters["hidden_breaks"] =
        view.Document()->blockCount() - static_cast<double>(state.range(0)) - static_cast<double>(state.range(1)) - 1;
}
BENCHMARK(BM_ReadTextLength)->Apply(ViewSizes)->Unit(benchmark::kMicrosecond);

// The caret put before the view's last break, as the send flow scrolls it.
void BM_SelectNearTheEnd(benchmark::State& state) {
    rg_ChaoJiBianJiKuang& view = ViewOfParagraphs(state.range(0), state.range(1));
    for (auto _ : state) {
        view.SetSel(view.GetTextLength() - 1, 0);
        benchmark::DoNotOptimize(view.GetSelStart());
    }
}
BENCHMARK(BM_SelectNearTheEnd)->Apply(ViewSizes)->Unit(benchmark::kMicrosecond);

void BM_AppendExchanges(benchmark::State& state) {
    const int exchanges = 200;
    const int sample = 10;
    const Mix mix = {static_cast<int>(state.range(0)), 4, 5, 2, 2097};
    const CWString answer = MakeAnswer(mix);
    std::vector<double> ms(exchanges);
    for (auto _ : state) {
        ChatViewHost host;
        CWString code;
        for (int i = 0; i < exchanges; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            AppendQuestionEcho(host.view, CWString(u"请帮我写一段代码"));
            AppendAnswerBlock(host.view, answer, CWString(u"gpt-4o (备注)"), CWString(u"用时 1.5 秒"), code);
            ShowAll(host.view);
            ms[static_cast<size_t>(i)] =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        }
    }
    double first = 0;
    double last = 0;
    for (int i = 0; i < sample; ++i) {
        first += ms[static_cast<size_t>(i)] / sample;
        last += ms[static_cast<size_t>(exchanges - sample + i)] / sample;
    }
    state.counters["answer_units"] = static_cast<double>(answer.GetLength());
    state.counters["first_ms"] = first;
    state.counters["last_ms"] = last;
    state.counters["last_over_first"] = first > 0 ? last / first : 0;
}
BENCHMARK(BM_AppendExchanges)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

// Answers each request with the next of its replies, the last one again
// once they are used up.
class ChatServer {
public:
    explicit ChatServer(std::string reply) : ChatServer(std::vector<std::string>{std::move(reply)}) {}
    explicit ChatServer(std::vector<std::string> replies) : m_replies(std::move(replies)) {
        m_server.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            const size_t index = std::min(m_requests++, m_replies.size() - 1);
            m_lastBodyBytes = req.body.size();
            // A type the server does not compress: the body is what counts against the bound.
            res.set_content(m_replies[index], "application/octet-stream");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ChatServer() {
        m_server.stop();
        m_thread.join();
    }
    ChatServer(const ChatServer&) = delete;
    ChatServer& operator=(const ChatServer&) = delete;
    CWString Url() const { return CWString::FromUtf8("http://127.0.0.1:" + std::to_string(m_port)); }
    size_t LastBodyBytes() const { return m_lastBodyBytes; }

private:
    std::vector<std::string> m_replies;
    std::atomic<size_t> m_requests{0};
    std::atomic<size_t> m_lastBodyBytes{0};
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

// The send flow in a window of the main window's size, its settings
// pointing at the loopback server.
class SendWindow : public SendQuestionFlow {
public:
    explicit SendWindow(const CWString& domain) : m_domain(domain) {
        form.CreateInWidget(nullptr, 0, 0, 1200, 720, 0);
        chat.SetReadOnly(true);
        chat.CreateInContainer(form, 6, 141, 1182, 384, 150);
        question.CreateInContainer(form, 6, 540, 1182, 120, 151);
        form.SetVisible(true);
        QApplication::processEvents();
    }
    CWString SettingText(std::u16string_view name) const override {
        if (name == u"GPT接口域名40") return m_domain;
        if (name == u"GPT接口Key40") return CWString(u"sk-bench");
        if (name == u"GPT版本") return CWString(u"v1");
        if (name == u"GPT历史数") return historyCount;
        return CWString();
    }
    bool OptionChecked(std::u16string_view name) const override { return name == kClearAfterSendOption; }
    CWString ModelText() const override { return CWString(u"gpt-4o (备注)"); }
    CWString RoleDefinition() const override { return CWString(); }
    CWString SendCaption() const override { return m_caption; }
    void SetSendCaption(const CWString& text) override { m_caption = text; }
    rg_ChaoJiBianJiKuang& ChatView() override { return chat; }
    rg_ChaoJiBianJiKuang& QuestionBox() override { return question; }

    CKorWinForm form;
    rg_QuorvaneMingLingJi_ChangYongJiChengLei::rg_QuorvaneChaoJiBianJiKuang1 chat;
    rg_QuorvaneMingLingJi_ChangYongJiChengLei::rg_QuorvaneChaoJiBianJiKuang1 question;
    CWString historyCount = CWString(u"0");

private:
    CWString m_domain;
    CWString m_caption = kSendCaption;
};

// A chat reply of choices, each the next text `next` gives (none once it
// gives an empty one), as many as fit in `bytes`.
template <class Next>
std::string ChoicesReply(size_t bytes, Next&& next) {
    std::string reply = R"({"choices":[)";
    for (std::u16string text = next(); !text.empty(); text = next()) {
        const std::string choice = std::string(reply.back() == '[' ? "" : ",") +
                                   R"({"message":{"role":"assistant","content":")" + CWString(text).ToUtf8() + R"("}})";
        if (reply.size() + choice.size() + 2 > bytes) break;
        reply += choice;
    }
    return reply + "]}";
}

// A chat reply of about `bytes` bytes whose answer is prose in lines with
// some mark-up (shape 0), one line of bold letters, a segment every three
// units (shape 1), one line of inline code every few units (2, or 3 in
// CJK), the prose of shape 0 ending in a long unbroken run (4), many short
// distinct choices made to share one string-hash value (5), tokens of 4,000
// units between spaces (7), one unbroken token (8), choices of 120 random
// characters of the whole basic plane each (9), or one run of no-break
// spaces (10), figure spaces (11) or narrow no-break spaces (12) between two
// letters, none of which a line breaks at; line feeds between two letters
// (13), lines of one letter (14); or an HTML page that holds no answer (6).
std::string ChatReplyOf(size_t bytes, int64_t shape) {
    if (shape == 9) {
        uint32_t seed = 12345;
        return ChoicesReply(bytes, [&seed] {
            std::u16string text;
            while (text.size() < 120) {
                seed = seed * 1103515245u + 12345u;
                const auto unit = static_cast<char16_t>(seed >> 16);
                if (unit >= 0x20 && unit != u'"' && unit != u'\\' && (unit < 0xD800 || unit > 0xDFFF) && unit < 0xFFFE)
                    text += unit;
            }
            return text;
        });
    }
    if (shape == 6) {
        // An HTML page of <noscript> elements of two lengths in turn, which
        // the page-redirect search sorts by length: no answer at all.
        std::string page = "<html><head><title>t</title></head><body>";
        while (page.size() + 64 < bytes)
            page += "<noscript></noscript><noscript>a</noscript>";
        return page + "</body></html>";
    }
    if (shape == 5) {
        // Distinct choices of 8 units each that share one value of the
        // standard library's string hash, joined into the answer.
        const std::vector<std::u16string> texts = hash_collisions::CollidingTexts(bytes / 64, [](char16_t unit) {
            return unit >= u' ' && unit != u'"' && unit != u'\\' && (unit < 0xD800 || unit > 0xDFFF);
        });
        size_t next = 0;
        return ChoicesReply(bytes, [&] { return next < texts.size() ? texts[next++] : std::u16string(); });
    }
    const std::string head = R"({"choices":[{"message":{"role":"assistant","content":")";
    const std::string tail = R"("}}]})";
    // Inline code every few units, in ASCII and in CJK.
    const char* const lines[] = {
        R"(This answer line has **bold words**, `inline code` and plain words, numbers 12345 and more.\n)", "a**b**",
        "`x` a ", "`\u4e2d` \u6587 "};
    const std::string token = std::string(4000, 'k') + " ";
    // U+00A0, U+2007 and U+202F in UTF-8.
    const char* const spaces[] = {"\xC2\xA0", "\xE2\x80\x87", "\xE2\x80\xAF"};
    const std::string line = shape == 13   ? std::string("\\n")
                             : shape == 14 ? std::string("k\\n")
                             : shape >= 10 ? spaces[shape - 10]
                             : shape == 7  ? token
                             : shape == 8  ? std::string("k")
                                           : lines[shape == 4 ? 0 : shape];
    // Shape 4 ends in an unbroken run of 6,720 units; a run of spaces or of line feeds stands
    // between two letters, as an answer is shown trimmed of blanks.
    const bool spaced = shape >= 10 && shape <= 13;
    const std::string end = shape == 4 ? std::string(6720, 'w') : spaced ? std::string("x") : std::string();
    std::string reply = head;
    reply.reserve(bytes);
    if (spaced) reply += "x";
    while (reply.size() + line.size() + end.size() + tail.size() <= bytes)
        reply += line;
    return reply + end + tail;
}

// Runs the event loop for `ms` milliseconds.
void RunFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// A timer every 10 ms that records the longest time between two of its calls
// (or since its last call): how long the window did not answer.
class GapProbe {
public:
    GapProbe() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const auto now = std::chrono::steady_clock::now();
            m_longest = std::max(m_longest, Since(now));
            m_last = now;
        });
        m_timer.start(10);
    }
    double LongestMs() const { return std::max(m_longest, Since(std::chrono::steady_clock::now())); }
    void Reset() { m_longest = 0; }

private:
    double Since(std::chrono::steady_clock::time_point now) const {
        return std::chrono::duration<double, std::milli>(now - m_last).count();
    }
    QTimer m_timer;
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
    double m_longest = 0;
};

// A question sent and its answer of the given size in KiB and shape received
// and shown, while a probe records how long the window did not answer. The
// reply of the largest size is as long as the bound takes.
void BM_ReceiveLongAnswer(benchmark::State& state) {
    const size_t bytes = std::min(static_cast<size_t>(state.range(0)) << 10, rg_Quorvane_MingLingJi::kReplyByteLimit);
    ChatServer server(ChatReplyOf(bytes, state.range(1)));
    double longestGapMs = 0;
    double sendGapMs = 0;
    double stepGapMs = 0;
    double shownMs = 0;
    double shownCpuMs = 0;
    for (auto _ : state) {
        SendWindow window(server.Url());
        window.question.SetText(CWString(u"请写一篇很长的回答"));
        GapProbe probe;
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = ThreadCpuMs();
        window.SendQuestion();
        // Until the send returns: the transfer, the reading of the reply and
        // what the chat view takes at once; then the steps of the rest.
        sendGapMs = probe.LongestMs();
        probe.Reset();
        while (window.chat.HasPendingAppends())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const auto end = std::chrono::steady_clock::now();
        shownCpuMs = ThreadCpuMs() - startCpu;
        // An answer of empty lines shows as a few of them.
        if (state.range(1) != 6 && state.range(1) != 13 &&
            window.chat.GetTextLength() < static_cast<int32_t>(bytes / 16))
            state.SkipWithError("no answer shown");
        stepGapMs = probe.LongestMs();
        longestGapMs = std::max(sendGapMs, stepGapMs);
        shownMs = std::chrono::duration<double, std::milli>(end - start).count();
    }
    state.counters["reply_MiB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["longest_gap_ms"] = longestGapMs;
    state.counters["send_gap_ms"] = sendGapMs;
    state.counters["step_gap_ms"] = stepGapMs;
    state.counters["shown_ms"] = shownMs;
    // The window's thread alone: what showing the answer cost it.
    state.counters["shown_cpu_ms"] = shownCpuMs;
    state.counters["peak_rss_MiB"] = ProcessMemoryMiB("VmHWM");
}
BENCHMARK(BM_ReceiveLongAnswer)
    ->Args({100, 0})
    ->Args({1 << 10, 0})
    ->Args({4 << 10, 0})
    ->Args({1 << 10, 1})
    ->Args({4 << 10, 1})
    ->Args({64, 2})
    ->Args({64, 3})
    ->Args({4 << 10, 4})
    ->Args({4 << 10, 5})
    ->Args({4 << 10, 6})
    ->Args({4 << 10, 7})
    ->Args({4 << 10, 8})
    ->Args({4 << 10, 9})
    // About 200,000 units of each kind of no-break space, and the most of one.
    ->Args({391, 10})
    ->Args({586, 11})
    ->Args({586, 12})
    ->Args({4 << 10, 10})
    // About 1.57 M empty lines, and 1.05 M lines of one letter.
    ->Args({4 << 10, 13})
    ->Args({4 << 10, 14})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Two questions sent one after the other, each answered by the largest reply
// of the given shape (as BM_ReceiveLongAnswer), into one chat view: for each
// answer, the time until it is shown, the longest time the window did not
// answer, the processor time of the send (the wait for the reply handles
// events meanwhile) and the most one later turn of the event loop took, until
// 300 ms after the answer is in.
void BM_ReceiveAnswerTwice(benchmark::State& state) {
    ChatServer server(ChatReplyOf(rg_Quorvane_MingLingJi::kReplyByteLimit, state.range(0)));
    double shownMs[2] = {};
    double gapMs[2] = {};
    double sendCpuMs[2] = {};
    double turnCpuMs[2] = {};
    int paragraphs = 0;
    for (auto _ : state) {
        SendWindow window(server.Url());
        for (int i = 0; i < 2; ++i) {
            window.question.SetText(CWString(u"请写一篇很长的回答"));
            GapProbe probe;
            const auto start = std::chrono::steady_clock::now();
            double cpu = ThreadCpuMs();
            window.SendQuestion();
            sendCpuMs[i] = ThreadCpuMs() - cpu;
            auto settled = std::chrono::steady_clock::time_point::max();
            while (window.chat.HasPendingAppends() || std::chrono::steady_clock::now() < settled) {
                cpu = ThreadCpuMs();
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
                turnCpuMs[i] = std::max(turnCpuMs[i], ThreadCpuMs() - cpu);
                if (!window.chat.HasPendingAppends() && settled == std::chrono::steady_clock::time_point::max()) {
                    shownMs[i] =
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                    settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
                }
            }
            gapMs[i] = probe.LongestMs();
        }
        paragraphs = window.chat.Document()->blockCount();
    }
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i + 1);
        state.counters["shown_ms_" + n] = shownMs[i];
        state.counters["longest_gap_ms_" + n] = gapMs[i];
        state.counters["send_cpu_ms_" + n] = sendCpuMs[i];
        state.counters["longest_turn_cpu_ms_" + n] = turnCpuMs[i];
    }
    state.counters["view_paragraphs"] = paragraphs;
}
BENCHMARK(BM_ReceiveAnswerTwice)->Arg(13)->Arg(14)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// An answer of the given size in KiB and shape shown whole, the view at its
// end; then the window made narrower: the longest time the window does not
// answer in the second after.
void BM_ResizeAfterLongAnswer(benchmark::State& state) {
    const size_t bytes = std::min(static_cast<size_t>(state.range(0)) << 10, rg_Quorvane_MingLingJi::kReplyByteLimit);
    ChatServer server(ChatReplyOf(bytes, state.range(1)));
    double gapMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SendWindow window(server.Url());
        window.question.SetText(CWString(u"请写一篇很长的回答"));
        window.SendQuestion();
        ShowAll(window.chat);
        RunFor(300);
        state.ResumeTiming();
        GapProbe probe;
        window.chat.Move(6, 141, 900, 384);
        // A screen paints the view at once; the offscreen one only when asked.
        static_cast<QTextEdit*>(window.chat.Window())->viewport()->repaint();
        RunFor(1000);
        gapMs = probe.LongestMs();
    }
    state.counters["reply_MiB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["longest_gap_ms"] = gapMs;
}
BENCHMARK(BM_ResizeAfterLongAnswer)
    ->Args({1 << 10, 1})
    ->Args({4 << 10, 1})
    ->Args({4 << 10, 0})
    ->Args({4 << 10, 7})
    ->Args({4 << 10, 8})
    ->Args({4 << 10, 9})
    ->Args({391, 10})
    ->Args({4 << 10, 10})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Threads that keep busy, each on one of the first `cores` processors the
// calling thread may use, as the calling thread then is too (until the end).
class BusyLoops {
public:
    BusyLoops(int loops, int cores) {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed);
        m_before = allowed;
        CPU_ZERO(&m_cores);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
            if (!CPU_ISSET(cpu, &allowed)) continue;
            CPU_SET(cpu, &m_cores);
            ++taken;
        }
        pthread_setaffinity_np(pthread_self(), sizeof m_cores, &m_cores);
        for (int i = 0; i < loops; ++i) {
            m_threads.emplace_back([this] {
                pthread_setaffinity_np(pthread_self(), sizeof m_cores, &m_cores);
                while (!m_stop.load(std::memory_order_relaxed)) {}
            });
        }
    }
    ~BusyLoops() {
        m_stop = true;
        for (std::thread& thread : m_threads)
            thread.join();
        pthread_setaffinity_np(pthread_self(), sizeof m_before, &m_before);
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    cpu_set_t m_before;
    cpu_set_t m_cores;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// One paragraph of 65,536 random characters of the basic plane appended to
// the chat view and shown, on two processors that the given number of busy
// loops share with the window's thread: what it cost that thread, how long
// it took, the most one turn of the event loop kept it busy, and the most
// units one turn laid out.
void BM_ShowParagraphUnderLoad(benchmark::State& state) {
    const CWString paragraph(RandomBasicPlaneText(65536));
    // The fonts of all those scripts are found once in a process.
    static const bool warm = [&] {
        ChatViewHost host;
        host.view.AppendFormattedText(paragraph, rg_ChaoJiBianJiKuangZiFuGeShi());
        ShowAll(host.view);
        return true;
    }();
    benchmark::DoNotOptimize(warm);
    double cpuMs = 0;
    double shownMs = 0;
    double longestTurnMs = 0;
    // What the machine's fonts make a unit cost aside, the worst turn's work.
    uint64_t mostLaidOut = 0;
    int turns = 0;
    for (auto _ : state) {
        ChatViewHost host;
        BusyLoops busy(static_cast<int>(state.range(0)), 2);
        longestTurnMs = 0;
        mostLaidOut = 0;
        turns = 0;
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = ThreadCpuMs();
        host.view.AppendFormattedText(paragraph, rg_ChaoJiBianJiKuangZiFuGeShi());
        longestTurnMs = ThreadCpuMs() - startCpu;
        while (host.view.HasPendingAppends()) {
            const double turnStart = ThreadCpuMs();
            const uint64_t laidOutBefore = rg_ChaoJiBianJiKuang::UnitsLaidOut();
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            longestTurnMs = std::max(longestTurnMs, ThreadCpuMs() - turnStart);
            mostLaidOut = std::max(mostLaidOut, rg_ChaoJiBianJiKuang::UnitsLaidOut() - laidOutBefore);
            ++turns;
        }
        cpuMs = ThreadCpuMs() - startCpu;
        shownMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["cpu_ms"] = cpuMs;
    state.counters["shown_ms"] = shownMs;
    state.counters["longest_turn_cpu_ms"] = longestTurnMs;
    state.counters["most_units_laid_out_in_a_turn"] = static_cast<double>(mostLaidOut);
    state.counters["turns"] = turns;
}
BENCHMARK(BM_ShowParagraphUnderLoad)
    ->Arg(0)
    ->Arg(6)
    ->Arg(12)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The question after an answer of the largest reply accepted (prose with
// mark-up), with that answer in its history: how long the window does not
// answer while the question is sent (the request built and handed over),
// and the size of its body.
void BM_SendAfterLongAnswer(benchmark::State& state) {
    ChatServer server(
        std::vector<std::string>{ChatReplyOf(rg_Quorvane_MingLingJi::kReplyByteLimit, 0), ChatReplyOf(1024, 0)});
    double holdMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SendWindow window(server.Url());
        window.historyCount = CWString(u"1");
        window.question.SetText(CWString(u"请写一篇很长的回答"));
        window.SendQuestion();
        while (window.chat.HasPendingAppends())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        RunFor(200);
        state.ResumeTiming();
        window.question.SetText(CWString(u"再来一个问题"));
        // The second reply is short: the longest gap is the one before the
        // request goes, while the flow pumps messages after it.
        GapProbe probe;
        window.SendQuestion();
        holdMs = probe.LongestMs();
    }
    state.counters["hold_until_sent_ms"] = holdMs;
    state.counters["body_MB"] = static_cast<double>(server.LastBodyBytes()) / 1e6;
    state.counters["peak_rss_MiB"] = ProcessMemoryMiB("VmHWM");
}
BENCHMARK(BM_SendAfterLongAnswer)->Unit(benchmark::kMillisecond)->Iterations(1);

// The window closed while a long answer is still being shown, a given number
// of milliseconds after the send returned: how long closing takes.
void BM_CloseDuringLongAnswer(benchmark::State& state) {
    const size_t bytes = rg_Quorvane_MingLingJi::kReplyByteLimit;
    ChatServer server(ChatReplyOf(bytes, state.range(0)));
    double closeMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<SendWindow>(server.Url());
        window->question.SetText(CWString(u"请写一篇很长的回答"));
        window->SendQuestion();
        RunFor(static_cast<int>(state.range(1)));
        if (!window->chat.HasPendingAppends()) state.SkipWithError("the answer was shown before the close");
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        window->form.DestroyWindow();
        window.reset();
        closeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["close_ms"] = closeMs;
}
BENCHMARK(BM_CloseDuringLongAnswer)->Args({0, 500})->Args({1, 2000})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
