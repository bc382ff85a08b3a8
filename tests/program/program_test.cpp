// The built program as a user meets it: started on a virtual display (Xvfb)
// from a throwaway program folder with a prepared settings file, a question
// typed with xdotool and sent with Enter to a loopback service, the window
// closed as a window manager closes it (or the program ended by a signal),
// and the settings file checked.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/key_protection.h"
#include "app/main_window.h"
#include "framework/core/wstring.h"
#include "tests/program/delete_window.h"
#include "tests/support/loopback.h"
#include "textdata/settings_store.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string rest = path;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find(':', start);
        if (end == std::string::npos) end = rest.size();
        fs::path candidate = fs::path(rest.substr(start, end - start)) / tool;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// A child process with its own environment; killed when still running at
// the end.
class Child {
public:
    // Standard output goes to outputFile, standard error to errorFile (the
    // same file when none is given).
    Child(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
          const std::string& outputFile = "/dev/null", const std::string& errorFile = "") {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        for (const std::string& extra : extraEnv) {
            const std::string name = extra.substr(0, extra.find('=') + 1);
            std::erase_if(env, [&](const std::string& v) { return v.rfind(name, 0) == 0; });
            env.push_back(extra);
        }
        std::vector<char*> argv, envp;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const std::string& errors = errorFile.empty() ? outputFile : errorFile;
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Started() const { return m_pid > 0; }
    bool Signal(int signalNumber) { return m_pid > 0 && !m_exited && kill(m_pid, signalNumber) == 0; }
    // Stops the process, returning once it has stopped.
    bool Stop() {
        int status = 0;
        return Signal(SIGSTOP) && waitpid(m_pid, &status, WUNTRACED) == m_pid && WIFSTOPPED(status);
    }
    // Waits up to the limit for the process to end; its exit code, or
    // nothing when it is still running (or ended by a signal: -1000 - signal).
    std::optional<int> Wait(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!m_exited) {
            int status = 0;
            pid_t r = waitpid(m_pid, &status, WNOHANG);
            if (r == m_pid) {
                m_exited = true;
                m_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - WTERMSIG(status);
                break;
            }
            if (std::chrono::steady_clock::now() > end) return std::nullopt;
            std::this_thread::sleep_for(20ms);
        }
        return m_code;
    }

private:
    pid_t m_pid = -1;
    bool m_exited = false;
    int m_code = 0;
};

// Runs a tool to its end and returns its standard output (what it says on
// standard error is kept apart, in tool-errors.txt).
std::string RunTool(const std::vector<std::string>& args, const std::vector<std::string>& env,
                    const fs::path& scratch) {
    const fs::path out = scratch / "tool-output.txt";
    fs::remove(out);
    Child child(args, env, out.string(), (scratch / "tool-errors.txt").string());
    if (!child.Started() || !child.Wait(60s)) return {};
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The section's lines "key=value", as the file holds them.
std::vector<std::u16string> SectionLines(const fs::path& file, const std::u16string& section) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
    std::vector<std::u16string> lines;
    bool inSection = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u"\r\n", start);
        if (end == std::u16string::npos) end = text.size();
        std::u16string line = text.substr(start, end - start);
        start = end + 2;
        if (!line.empty() && line.front() == u'[') {
            inSection = line == u"[" + section + u"]";
            continue;
        }
        if (inSection && !line.empty()) lines.push_back(line);
    }
    return lines;
}

std::u16string ValueOf(const std::vector<std::u16string>& lines, const std::u16string& key) {
    for (const std::u16string& line : lines) {
        if (line.rfind(key + u"=", 0) == 0) return line.substr(key.size() + 1);
    }
    return u"<missing>";
}

std::string FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One run of the program from a throwaway program folder, with a prepared
// settings file pointing the default model at a loopback service, on its own
// virtual display; Start() returns once the main window shows.
class ProgramRun {
public:
    // With `holdReply` the service keeps the answer back until the run ends.
    explicit ProgramRun(bool holdReply) : m_released(!holdReply) {
        work = fs::temp_directory_path() / ("qp-program-" + std::to_string(getpid()));
        fs::remove_all(work);
        folder = work / "程序";
        settings = folder / "软件配置.ini";
    }
    ~ProgramRun() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_released = true;
            m_changed.notify_all();
        }
        app.reset();
        m_xvfb.reset();
        m_server.reset();
        if (!::testing::Test::HasFailure()) fs::remove_all(work);
    }

    void Start() {
        fs::create_directories(folder);
        fs::create_directories(work / "config");
        const fs::path program = folder / "quorvane-parlomi";
        fs::copy_file(QP_PROGRAM_PATH, program);

        // The service answers in the DashScope reply format and tells the
        // test when a question arrived.
        m_server = std::make_unique<LoopbackServer>();
        m_server->On(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_question = req.body;
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return m_released; });
            if (replyDelay.count() > 0) {
                lock.unlock();
                std::this_thread::sleep_for(replyDelay);
                lock.lock();
            }
            if (failReply) {
                res.status = 500;
                res.set_content(R"({"code":"InternalError","message":"busy"})", "application/json");
                return;
            }
            res.set_content(
                R"({"output":{"choices":[{"message":{"role":"assistant","content":")" + answer + R"("}}]}})",
                "application/json");
        });
        m_server->Start();

        // The prepared settings: the default model's group points at the
        // loopback service, with a key in clear text as an older version
        // wrote it.
        {
            rg_Quorvane_MingLingJi::rg_QuorvanePeiZhiLei store;
            store.SetValue(u"主界面", u"组合框通义接口域名.内容", CWString::FromUtf8(ServiceUrl()));
            store.SetValue(u"主界面", u"编辑框通义接口Key", u"sk-test-clear-text");
            if (!savedQuestion.empty()) store.SetValue(u"主界面", u"Quorvane超级编辑框我的提问", savedQuestion);
            for (const auto& [key, value] : extraSettings)
                store.SetValue(u"主界面", key, value);
            CWString path = CWString::FromUtf8(settings.string());
            ASSERT_TRUE(store.SaveIfChanged(path));
        }
        if (afterSettings) afterSettings();

        // The virtual display.
        const fs::path displayFile = work / "display";
        m_xvfb = std::make_unique<Child>(
            std::vector<std::string>{
                "/bin/sh", "-c",
                "exec Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>'" + displayFile.string() + "'"},
            std::vector<std::string>{});
        ASSERT_TRUE(m_xvfb->Started());
        std::string displayNumber;
        for (int i = 0; i < 1500 && displayNumber.empty(); ++i) {
            std::ifstream in(displayFile);
            std::getline(in, displayNumber);
            if (displayNumber.empty()) std::this_thread::sleep_for(20ms);
        }
        ASSERT_FALSE(displayNumber.empty()) << "Xvfb did not start";
        display = ":" + displayNumber;
        env = {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + (work / "config").string(),
               "ASAN_OPTIONS=detect_leaks=0", "HOME=" + work.string()};

        std::vector<std::string> command = launcher;
        command.push_back(program.string());
        app = std::make_unique<Child>(command, env, (work / "program-output.txt").string());
        ASSERT_TRUE(app->Started());

        window = WaitForWindow(awaitedWindow);
        if (window == 0) {
            // What the program was doing by then, for a failure seen once in a while.
            Screenshot();
            const std::optional<int> code = app->Wait(0ms);
            FAIL() << "no window named " << awaitedWindow << " appeared; the program "
                   << (code ? "ended with " + std::to_string(*code) : std::string("still runs")) << "; it wrote:\n"
                   << FileBytes(work / "program-output.txt");
        }
    }

    // The first visible window whose name matches the pattern, once there is
    // one (0 when none came within a minute).
    unsigned long WaitForWindow(const std::string& namePattern) {
        // A search fails, printing nothing, when a window it looks at goes
        // meanwhile (a message box that closes): it is made again.
        const auto end = std::chrono::steady_clock::now() + 60s;
        do {
            const std::string found = Tool({"xdotool", "search", "--sync", "--onlyvisible", "--name", namePattern});
            unsigned long id = 0;
            if (std::from_chars(found.data(), found.data() + found.size(), id).ec == std::errc() && id != 0) return id;
            std::this_thread::sleep_for(50ms);  // not to spin on a search that fails at once
        } while (std::chrono::steady_clock::now() < end);
        return 0;
    }

    // The window's outer rectangle as the X server has it: x, y, width, height.
    std::vector<int> Geometry(unsigned long id) {
        const std::string shell = Tool({"xdotool", "getwindowgeometry", "--shell", std::to_string(id)});
        std::vector<int> values;
        for (const char* name : {"X=", "Y=", "WIDTH=", "HEIGHT="}) {
            const size_t at = shell.find(std::string("\n") + name);
            const size_t start = at == std::string::npos ? shell.rfind(name, 0) : at + 1;
            values.push_back(start == std::string::npos ? -1 : std::atoi(shell.c_str() + start + std::strlen(name)));
        }
        return values;
    }

    // Runs an X tool on the virtual display and returns its output.
    std::string Tool(std::vector<std::string> args) {
        args.insert(args.begin(), "/usr/bin/env");
        return RunTool(args, env, work);
    }

    // Types into the focused control; the question box has the focus after
    // the first showing.
    void Type(const std::string& text) {
        Tool({"xdotool", "windowfocus", "--sync", std::to_string(window)});
        Tool({"xdotool", "type", "--delay", "30", text});
    }

    // The body of the first request that reached the service, or nothing
    // within the limit.
    std::optional<std::string> WaitForQuestion(std::chrono::seconds limit) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_changed.wait_for(lock, limit, [&] { return !m_question.empty(); })) return std::nullopt;
        return m_question;
    }

    std::string ServiceUrl() const { return m_server->Url(""); }

    void Screenshot() {
        if (!OnPath("import")) return;
        const fs::path shot = work / "failure.png";
        Tool({"import", "-window", "root", shot.string()});
        std::printf("screenshot of the virtual display: %s\n", shot.c_str());
    }

    // The program ended with exit code 0, and left the settings file with
    // the question box's text, the key protected and nothing half-written.
    void ExpectEndedAndSaved(const std::u16string& question) { ExpectEndedAndSaved(question, question); }
    // The same, where the question box may hold either text.
    void ExpectEndedAndSaved(const std::u16string& question, const std::u16string& orQuestion) {
        const std::optional<int> code = app->Wait(60s);
        if (!code) Screenshot();
        ASSERT_TRUE(code.has_value()) << "the program did not end";
        EXPECT_EQ(*code, 0);

        const std::vector<std::u16string> lines = SectionLines(settings, u"主界面");
        EXPECT_EQ(lines.size(), 45u);
        const std::u16string storedKey = ValueOf(lines, u"编辑框通义接口Key");
        EXPECT_NE(storedKey, u"sk-test-clear-text");
        EXPECT_EQ(storedKey.rfind(rg_korlin_app::kProtectedKeyPrefix, 0), 0u);
        const std::u16string saved = ValueOf(lines, u"Quorvane超级编辑框我的提问");
        EXPECT_TRUE(saved == question || saved == orQuestion) << CWString(saved).ToUtf8();
        EXPECT_EQ(ValueOf(lines, u"组合框通义接口域名.内容"), CWString::FromUtf8(ServiceUrl()).view());
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "quorvane-parlomi" || name == "软件配置.ini" || name == "quorvane.svgs") << name;
        }
        if (::testing::Test::HasFailure()) Screenshot();
    }

    // The answer the service gives, as it stands in the JSON text.
    std::string answer = "你好，我在。";
    // How long the service takes to answer, once released, and whether it
    // answers with a failure.
    std::chrono::milliseconds replyDelay{0};
    bool failReply = false;
    // The question the prepared settings hold, restored at the first showing.
    std::u16string savedQuestion;
    // More keys of the prepared settings, in the section "主界面".
    std::vector<std::pair<std::u16string, std::u16string>> extraSettings;
    // Runs once the prepared settings file is written.
    std::function<void()> afterSettings;
    // A command the program is started by (prlimit and its options).
    std::vector<std::string> launcher;
    // Start() waits for a window of this name; the main window's by default.
    std::string awaitedWindow = "Quorvane";
    fs::path work, folder, settings;
    std::string display;
    std::vector<std::string> env;
    unsigned long window = 0;
    std::unique_ptr<Child> app;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_question;
    bool m_released;
    std::unique_ptr<LoopbackServer> m_server;
    std::unique_ptr<Child> m_xvfb;
};

bool ToolsMissing() {
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (!OnPath(tool)) return true;
    }
    return false;
}

// A question typed and sent with Enter, then the window closed as a window
// manager closes it; with `holdReply` the window closes while the request
// runs.
void QuestionThenClose(bool holdReply) {
    if (ToolsMissing()) GTEST_SKIP() << "Xvfb or xdotool is missing: run 'make deps' to test the program under Xvfb";
    ProgramRun run(holdReply);
    run.Start();
    if (::testing::Test::HasFatalFailure()) return;

    run.Type("hello there");
    run.Tool({"xdotool", "key", "Return"});
    const std::optional<std::string> question = run.WaitForQuestion(60s);
    if (!question) run.Screenshot();
    ASSERT_TRUE(question.has_value()) << "the question did not reach the service";
    // The service gets every character of the question escaped, and no line break after it.
    const std::string escaped = R"("content":"\u0068\u0065\u006C\u006C\u006F\u0020\u0074\u0068\u0065\u0072\u0065")";
    EXPECT_NE(question->find(escaped), std::string::npos) << *question;

    ASSERT_TRUE(SendDeleteWindow(run.display, run.window));
    run.ExpectEndedAndSaved(u"");
}

TEST(ProgramTest, QuestionSentWithEnterThenClosedSavesTheSettings) { QuestionThenClose(false); }

TEST(ProgramTest, ClosedWhileTheRequestRunsEndsCleanlyAndSavesTheSettings) { QuestionThenClose(true); }

// Keys wait while the program is busy: Ctrl+Return pressed and let go before
// the window reads it (the program is stopped meanwhile) types line breaks,
// as the key says, and sends nothing.
TEST(ProgramTest, CtrlReturnReadOnlyAfterCtrlWasLetGoTypesLineBreaks) {
    if (ToolsMissing()) GTEST_SKIP() << "Xvfb or xdotool is missing: run 'make deps' to test the program under Xvfb";
    ProgramRun run(false);
    run.Start();
    if (::testing::Test::HasFatalFailure()) return;

    run.Type("a");
    ASSERT_TRUE(run.app->Stop());
    run.Tool({"xdotool", "key", "ctrl+Return", "ctrl+Return", "ctrl+Return"});
    ASSERT_TRUE(run.app->Signal(SIGCONT));
    run.Type("b");
    run.Tool({"xdotool", "key", "Return"});
    const std::optional<std::string> question = run.WaitForQuestion(60s);
    if (!question) run.Screenshot();
    ASSERT_TRUE(question.has_value()) << "the question did not reach the service";
    const std::string br = R"(\u000D\u000A)";
    EXPECT_NE(question->find(R"("content":"\u0061)" + br + br + br + R"(\u0062")"), std::string::npos) << *question;

    ASSERT_TRUE(SendDeleteWindow(run.display, run.window));
    run.ExpectEndedAndSaved(u"");
}

// The times the settings file was written (replaced by a rename, or written
// in place) while a watch on its folder ran.
class SettingsWrites {
public:
    explicit SettingsWrites(const fs::path& folder, std::string name) : m_name(std::move(name)) {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0) inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~SettingsWrites() {
        if (m_fd >= 0) close(m_fd);
    }
    bool Watching() const { return m_fd >= 0; }
    int Count() {
        alignas(inotify_event) char buffer[8192];
        ssize_t length = 0;
        while ((length = read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && m_name == event->name) ++m_count;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return m_count;
    }

private:
    int m_fd = -1;
    int m_count = 0;
    std::string m_name;
};

// A logout (SIGTERM) or Ctrl+C in the terminal (SIGINT) ends the program as
// closing its window does: the question box's text and the protected key
// are saved, once. (The window shows after its first showing has restored
// the saved question, so the signal cannot come before it.)
TEST(ProgramTest, TerminationSignalsEndTheProgramAsACloseDoes) {
    if (ToolsMissing()) GTEST_SKIP() << "Xvfb or xdotool is missing: run 'make deps' to test the program under Xvfb";
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signalNumber == SIGTERM ? "SIGTERM" : "SIGINT");
        ProgramRun run(false);
        run.savedQuestion = u"unsent words";
        run.Start();
        if (::testing::Test::HasFatalFailure()) return;

        SettingsWrites writes(run.folder, run.settings.filename().string());
        ASSERT_TRUE(writes.Watching());
        ASSERT_TRUE(run.app->Signal(signalNumber));
        run.ExpectEndedAndSaved(u"unsent words");
        EXPECT_EQ(writes.Count(), 1);
    }
}

// A logout while a long answer comes in and is shown (it goes into the chat
// view a step at a time) ends the program as a close does, whatever part of
// the answer is in by then.
TEST(ProgramTest, TerminationSignalDuringALongAnswerEndsAsACloseDoes) {
    if (ToolsMissing()) GTEST_SKIP() << "Xvfb or xdotool is missing: run 'make deps' to test the program under Xvfb";
    ProgramRun run(false);
    run.answer.reserve(size_t{2} << 20);
    while (run.answer.size() < (size_t{2} << 20))
        run.answer += R"(An answer line with **bold words**, `inline code` and plain words.\n)";
    run.Start();
    if (::testing::Test::HasFatalFailure()) return;

    run.Type("a long one");
    run.Tool({"xdotool", "key", "Return"});
    ASSERT_TRUE(run.WaitForQuestion(60s).has_value()) << "the question did not reach the service";
    ASSERT_TRUE(run.app->Signal(SIGTERM));
    run.ExpectEndedAndSaved(u"");
}

// Every way of ending the program while one of its handlers waits, handling
// messages, ends as a close does: a question sent with the button or with
// Return and still out (closed, SIGTERM, or 新的聊天 then closed), the
// empty-question hint of the button (two seconds), and the instructions box
// opened from the banner. (Places are those of the window at scale 1 on the
// 1600 x 1000 virtual display.)
TEST(ProgramTest, EndedWhileAHandlerWaitsEndsAsACloseDoes) {
    if (ToolsMissing()) GTEST_SKIP() << "Xvfb or xdotool is missing: run 'make deps' to test the program under Xvfb";
    constexpr std::pair<int, int> kSendButton{365, 585};
    constexpr std::pair<int, int> kNewChatButton{1078, 115};
    constexpr std::pair<int, int> kInstructionsLink{56, 32};
    enum class Wait { QuestionByButton, QuestionByReturn, EmptyQuestionHint, Instructions };
    enum class End { Close, Terminate, NewChatThenClose };
    struct Case {
        const char* name;
        Wait wait;
        End end;
    };
    const Case cases[] = {
        {"button, closed", Wait::QuestionByButton, End::Close},
        {"button, SIGTERM", Wait::QuestionByButton, End::Terminate},
        {"button, new chat, closed", Wait::QuestionByButton, End::NewChatThenClose},
        {"Return, SIGTERM", Wait::QuestionByReturn, End::Terminate},
        {"Return, new chat, closed", Wait::QuestionByReturn, End::NewChatThenClose},
        {"hint, closed", Wait::EmptyQuestionHint, End::Close},
        {"hint, SIGTERM", Wait::EmptyQuestionHint, End::Terminate},
        {"instructions, closed", Wait::Instructions, End::Close},
        {"instructions, SIGTERM", Wait::Instructions, End::Terminate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run(true);
        run.Start();
        if (::testing::Test::HasFatalFailure()) return;
        const auto click = [&run](std::pair<int, int> at) {
            run.Tool({"xdotool", "mousemove", "--window", std::to_string(run.window), std::to_string(at.first),
                      std::to_string(at.second), "click", "1"});
        };
        switch (c.wait) {
            case Wait::QuestionByButton:
            case Wait::QuestionByReturn:
                run.Type("hello");
                if (c.wait == Wait::QuestionByButton)
                    click(kSendButton);
                else
                    run.Tool({"xdotool", "key", "Return"});
                ASSERT_TRUE(run.WaitForQuestion(60s).has_value()) << "the question did not reach the service";
                break;
            case Wait::EmptyQuestionHint:
                // Stopped, so that the close (or the signal) comes while the
                // hint shows, after the click, whatever the load.
                if (c.end == End::Close) {
                    ASSERT_TRUE(run.app->Stop());
                }
                click(kSendButton);
                break;
            case Wait::Instructions:
                click(kInstructionsLink);
                ASSERT_NE(run.WaitForWindow("^疑点说明$"), 0u) << "the instructions did not open";
                break;
        }
        if (c.end == End::NewChatThenClose) click(kNewChatButton);
        if (c.end == End::Terminate) {
            ASSERT_TRUE(run.app->Signal(SIGTERM));
        } else {
            ASSERT_TRUE(SendDeleteWindow(run.display, run.window));
        }
        ASSERT_TRUE(run.app->Signal(SIGCONT));
        run.ExpectEndedAndSaved(u"");
    }
}

// A message box of the program is named by the program's name alone; the
// main window's name goes on with its version.
constexpr const char* kMessageBoxName = "^Quorvane.+Parlomi$";
constexpr const char* kMainWindowName = "^Quorvane.+Parlomi .+";

// The names in the program folder that a save may have left behind.
std::vector<std::string> Temporaries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp") != std::string::npos) names.push_back(name);
    }
    return names;
}

// A stored window size that no screen can show (the virtual display is
// 1600 x 1000) opens the window at its default size, as without a stored
// placement; a usable one is restored.
TEST(ProgramTest, StoredWindowSizeBeyondEveryScreenOpensTheDefaultSize) {
    if (ToolsMissing()) GTEST_SKIP() << "Xvfb or xdotool is missing: run 'make deps' to test the program under Xvfb";
    struct Case {
        const char16_t* stored;
        int x, y, width, height;  // -1: any
    };
    const Case cases[] = {
        {u"0,0,99999999,99999999,0", -1, -1, rg_korlin_app::kDesignClientWidth, rg_korlin_app::kDesignClientHeight},
        {u"100,100,2147483647,2147483647,0", -1, -1, rg_korlin_app::kDesignClientWidth,
         rg_korlin_app::kDesignClientHeight},
        {u"0,0,5000,4000,0", -1, -1, rg_korlin_app::kDesignClientWidth, rg_korlin_app::kDesignClientHeight},
        {u"60,50,900,700,0", 60, 50, 900, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CWString(c.stored).ToUtf8());
        ProgramRun run(false);
        run.extraSettings = {{u"窗口位置<DPI1>主窗口", c.stored}};
        run.Start();
        if (::testing::Test::HasFatalFailure()) return;
        const std::vector<int> got = run.Geometry(run.window);
        ASSERT_EQ(got.size(), 4u);
        const int want[] = {c.x, c.y, c.width, c.height};
        for (size_t i = 0; i < 4; ++i) {
            if (want[i] == -1) continue;
            EXPECT_EQ(got[i], want[i]) << "field " << i;
        }
        ASSERT_TRUE(SendDeleteWindow(run.display, run.window));
        run.ExpectEndedAndSaved(u"");
    }
}

// A named pipe where the settings file should be is reported as a file that
// cannot be read; the program starts, never waits on the pipe and never
// replaces it.
TEST(ProgramTest, SettingsFileThatIsAPipeIsReportedAndKept) {
    if (ToolsMissing()) GTEST_SKIP() << "Xvfb or xdotool is missing: run 'make deps' to test the program under Xvfb";
    ProgramRun run(false);
    run.afterSettings = [&run] {
        fs::remove(run.settings);
        ASSERT_EQ(::mkfifo(run.settings.c_str(), 0644), 0);
    };
    run.awaitedWindow = kMessageBoxName;
    run.Start();
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(SendDeleteWindow(run.display, run.window));
    const unsigned long mainWindow = run.WaitForWindow(kMainWindowName);
    ASSERT_NE(mainWindow, 0u);
    ASSERT_TRUE(SendDeleteWindow(run.display, mainWindow));
    const std::optional<int> code = run.app->Wait(60s);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(fs::symlink_status(run.settings).type(), fs::file_type::fifo);
    EXPECT_TRUE(Temporaries(run.folder).empty());
}

// Under a file-size limit that the save passes, the save fails as on a full
// disk: reported once, the old file whole, no temporary left, and the
// program ends as a close does.
TEST(ProgramTest, SaveUnderAFileSizeLimitFailsAsOnAFullDisk) {
    if (ToolsMissing() || !OnPath("prlimit")) GTEST_SKIP() << "Xvfb, xdotool or prlimit is missing";
    ProgramRun run(false);
    run.launcher = {"/usr/bin/env", "prlimit", "--fsize=1024"};
    run.Start();
    if (::testing::Test::HasFatalFailure()) return;
    const std::string before = FileBytes(run.settings);
    ASSERT_FALSE(before.empty());

    ASSERT_TRUE(SendDeleteWindow(run.display, run.window));
    const unsigned long box = run.WaitForWindow(kMessageBoxName);
    if (box == 0) run.Screenshot();
    ASSERT_NE(box, 0u) << "the failed save was not reported";
    EXPECT_EQ(FileBytes(run.settings), before);
    EXPECT_TRUE(Temporaries(run.folder).empty());
    ASSERT_TRUE(SendDeleteWindow(run.display, box));

    const std::optional<int> code = run.app->Wait(60s);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(FileBytes(run.settings), before);
    EXPECT_TRUE(Temporaries(run.folder).empty());
}

// A logout or Ctrl+C while a message box of the start is open (here: the
// settings file is read-only) closes the box and ends the program as a close
// does, leaving the read-only file as it was.
TEST(ProgramTest, TerminationSignalWhileAStartMessageIsOpenEndsAsACloseDoes) {
    if (ToolsMissing()) GTEST_SKIP() << "Xvfb or xdotool is missing: run 'make deps' to test the program under Xvfb";
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signalNumber == SIGTERM ? "SIGTERM" : "SIGINT");
        ProgramRun run(false);
        run.afterSettings = [&run] { fs::permissions(run.settings, fs::perms(0444)); };
        run.awaitedWindow = kMessageBoxName;
        run.Start();
        if (::testing::Test::HasFatalFailure()) return;
        const std::string before = FileBytes(run.settings);

        ASSERT_TRUE(run.app->Signal(signalNumber));
        const std::optional<int> code = run.app->Wait(60s);
        if (!code) run.Screenshot();
        ASSERT_TRUE(code.has_value()) << "the program did not end";
        EXPECT_EQ(*code, 0);
        EXPECT_EQ(FileBytes(run.settings), before);
        EXPECT_EQ(fs::status(run.settings).permissions(), fs::perms(0444));
        EXPECT_TRUE(Temporaries(run.folder).empty());
    }
}

}  // namespace

// Keys typed right after Return, while a long answer comes in and goes into
// the chat view, all land in the question box, in order.
namespace {

// "k00 k01 ... k29".
std::string Tokens(int count) {
    std::string tokens;
    for (int i = 0; i < count; ++i) {
        if (i > 0) tokens += ' ';
        tokens += 'k';
        tokens += char('0' + i / 10);
        tokens += char('0' + i % 10);
    }
    return tokens;
}

// The box the send emptied holds every key typed after Return when the
// window closes, and the settings keep what it holds.
TEST(ProgramTest, KeysTypedWhileALongAnswerGoesInAllReachTheQuestionBox) {
    if (ToolsMissing()) GTEST_SKIP() << "Xvfb or xdotool is missing: run 'make deps' to test the program under Xvfb";
    struct Case {
        const char* name;
        std::string line;
        size_t bytes;
        std::chrono::milliseconds delay;
        bool fail;
    };
    const Case cases[] = {
        // Just under the 3 MiB bound of a reply (its JSON text), which takes it whole.
        {"prose", R"(An answer line of plain words, as a person would read them, and some more words.\n)",
         (size_t{3} << 20) - 4096, 0ms, false},
        {"dense mark-up", R"(**b**`c`### h\n```\nx**y**\n```\n)", size_t{1} << 20, 0ms, false},
        {"an answer after 1.5 s", "short answer", 12, 1500ms, false},
        {"a failure after 1.5 s", "", 0, 1500ms, true},
    };
    const std::string tokens = Tokens(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run(false);
        run.replyDelay = c.delay;
        run.failReply = c.fail;
        run.answer.reserve(c.bytes);
        while (!c.line.empty() && run.answer.size() + c.line.size() <= c.bytes)
            run.answer += c.line;
        run.Start();
        if (::testing::Test::HasFatalFailure()) return;

        run.Type("q");
        run.Tool({"xdotool", "key", "Return"});
        run.Tool({"xdotool", "type", "--delay", "30", tokens});
        ASSERT_TRUE(run.WaitForQuestion(60s).has_value()) << "the question did not reach the service";
        // The close comes after the keys, in the window system's order.
        ASSERT_TRUE(SendDeleteWindow(run.display, run.window));
        // A failed question comes back ahead of what was typed, on a line of
        // its own (a stored line break reads U+001E); into an empty box, as
        // it was, should no key have been handled by then.
        const std::u16string typed = CWString::FromUtf8(tokens).str();
        run.ExpectEndedAndSaved(c.fail ? u"q\x1E" + typed : typed, c.fail ? u"q" + typed : typed);
    }
}

}  // namespace
