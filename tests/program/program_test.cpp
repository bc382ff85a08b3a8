// The built program as a user meets it: started on a virtual display (Xvfb)
// from a throwaway program folder with a prepared settings file, a question
// typed with xdotool and sent with Enter to a loopback service, the window
// closed as a window manager closes it, and the settings file checked.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/key_protection.h"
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
    Child(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
          const std::string& outputFile = "/dev/null") {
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
        posix_spawn_file_actions_addopen(&actions, 2, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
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

// Runs a tool to its end and returns its standard output.
std::string RunTool(const std::vector<std::string>& args, const std::vector<std::string>& env,
                    const fs::path& scratch) {
    const fs::path out = scratch / "tool-output.txt";
    fs::remove(out);
    Child child(args, env, out.string());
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

// One run of the program: a question typed and sent with Enter, then the
// window closed; with `holdReply` the service keeps the answer back until
// the program has ended, so the window closes while the request runs.
void QuestionThenClose(bool holdReply) {
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (!OnPath(tool)) GTEST_SKIP() << tool << " is missing: run 'make deps' to test the program under Xvfb";
    }

    const fs::path work = fs::temp_directory_path() / ("qp-program-" + std::to_string(getpid()));
    fs::remove_all(work);
    const fs::path folder = work / "程序";
    fs::create_directories(folder);
    fs::create_directories(work / "config");
    const fs::path program = folder / "quorvane-parlomi";
    fs::copy_file(QP_PROGRAM_PATH, program);

    // The service answers in the DashScope reply format and tells the test
    // when a question arrived.
    std::mutex mutex;
    std::condition_variable changed;
    std::string question;
    bool released = !holdReply;
    LoopbackServer server;
    server.On(".*", [&](const httplib::Request& req, httplib::Response& res) {
        std::unique_lock<std::mutex> lock(mutex);
        question = req.body;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
        res.set_content(R"({"output":{"choices":[{"message":{"role":"assistant","content":"你好，我在。"}}]}})",
                        "application/json");
    });
    server.Start();
    struct Release {
        std::mutex& mutex;
        std::condition_variable& changed;
        bool& released;
        ~Release() {
            std::lock_guard<std::mutex> lock(mutex);
            released = true;
            changed.notify_all();
        }
    } releaseAtEnd{mutex, changed, released};

    // The prepared settings: the default model's group points at the
    // loopback service, with a key in clear text as an older version wrote it.
    const fs::path settings = folder / "软件配置.ini";
    {
        rg_Quorvane_MingLingJi::rg_QuorvanePeiZhiLei store;
        store.SetValue(u"主界面", u"组合框通义接口域名.内容", CWString::FromUtf8(server.Url("")));
        store.SetValue(u"主界面", u"编辑框通义接口Key", u"sk-test-clear-text");
        CWString path = CWString::FromUtf8(settings.string());
        ASSERT_TRUE(store.SaveIfChanged(path));
    }

    // The virtual display.
    const fs::path displayFile = work / "display";
    Child xvfb({"/bin/sh", "-c",
                "exec Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>'" + displayFile.string() + "'"},
               {});
    ASSERT_TRUE(xvfb.Started());
    std::string displayNumber;
    for (int i = 0; i < 1500 && displayNumber.empty(); ++i) {
        std::ifstream in(displayFile);
        std::getline(in, displayNumber);
        if (displayNumber.empty()) std::this_thread::sleep_for(20ms);
    }
    ASSERT_FALSE(displayNumber.empty()) << "Xvfb did not start";
    const std::string display = ":" + displayNumber;
    const std::vector<std::string> env = {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb",
                                          "XDG_CONFIG_HOME=" + (work / "config").string(),
                                          "ASAN_OPTIONS=detect_leaks=0", "HOME=" + work.string()};

    Child app({program.string()}, env, (work / "program-output.txt").string());
    ASSERT_TRUE(app.Started());
    auto screenshot = [&] {
        if (!OnPath("import")) return;
        const fs::path shot = work / "failure.png";
        RunTool({"/usr/bin/env", "import", "-window", "root", shot.string()}, env, work);
        std::printf("screenshot of the virtual display: %s\n", shot.c_str());
    };

    const std::string found =
        RunTool({"/usr/bin/env", "xdotool", "search", "--sync", "--onlyvisible", "--name", "Quorvane"}, env, work);
    ASSERT_FALSE(found.empty()) << "the main window did not appear";
    const unsigned long window = std::stoul(found.substr(0, found.find('\n')));
    const std::string id = std::to_string(window);

    // The question box has the focus after the first showing.
    RunTool({"/usr/bin/env", "xdotool", "windowfocus", "--sync", id}, env, work);
    RunTool({"/usr/bin/env", "xdotool", "type", "--delay", "30", "hello there"}, env, work);
    RunTool({"/usr/bin/env", "xdotool", "key", "Return"}, env, work);

    {
        std::unique_lock<std::mutex> lock(mutex);
        const bool got = changed.wait_for(lock, 60s, [&] { return !question.empty(); });
        if (!got) screenshot();
        ASSERT_TRUE(got) << "the question did not reach the service";
        // The service gets every character of the question escaped, and no line break after it.
        const std::string escaped = R"("content":"\u0068\u0065\u006C\u006C\u006F\u0020\u0074\u0068\u0065\u0072\u0065")";
        EXPECT_NE(question.find(escaped), std::string::npos) << question;
    }

    ASSERT_TRUE(SendDeleteWindow(display, window));
    const std::optional<int> code = app.Wait(60s);
    if (!code) screenshot();
    ASSERT_TRUE(code.has_value()) << "the program did not end after its window was closed";
    EXPECT_EQ(*code, 0);

    const std::vector<std::u16string> lines = SectionLines(settings, u"主界面");
    EXPECT_EQ(lines.size(), 45u);
    const std::u16string storedKey = ValueOf(lines, u"编辑框通义接口Key");
    EXPECT_NE(storedKey, u"sk-test-clear-text");
    EXPECT_EQ(storedKey.rfind(rg_korlin_app::kProtectedKeyPrefix, 0), 0u);
    EXPECT_EQ(ValueOf(lines, u"Quorvane超级编辑框我的提问"), u"");
    EXPECT_EQ(ValueOf(lines, u"组合框通义接口域名.内容"), CWString::FromUtf8(server.Url("")).view());
    // Nothing half-written stays beside the file.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "quorvane-parlomi" || name == "软件配置.ini" || name == "quorvane.svgs") << name;
    }

    if (::testing::Test::HasFailure()) {
        screenshot();
    } else {
        fs::remove_all(work);
    }
}

TEST(ProgramTest, QuestionSentWithEnterThenClosedSavesTheSettings) { QuestionThenClose(false); }

TEST(ProgramTest, ClosedWhileTheRequestRunsEndsCleanlyAndSavesTheSettings) { QuestionThenClose(true); }

}  // namespace
