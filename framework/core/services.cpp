/*
 * Supplies the default, screen-less implementations of the services and keeps each in a slot whose
 * atomic pointer starts at the built-in object. services::X() reads that pointer, and SetX swaps
 * in a replacement and returns the previous one. The slots are function-local statics, so each is
 * built on first use. The UI thread is kept as an atomic thread id that starts as the default id.
 */
#include "framework/core/services.h"

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

extern char** environ;

namespace {

class SteadyClock final : public IClock {
public:
    int64_t NowMicroseconds() override {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }
    int64_t ThreadCpuMicroseconds() override {
        timespec used{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
        // Seconds and nanoseconds are folded into microseconds; e.g. 2 s and 1500 ns give 2000001.
        return int64_t{used.tv_sec} * 1'000'000 + used.tv_nsec / 1000;
    }
    void SleepMilliseconds(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

// Without a window system nothing is pressed and nothing is pending; the GUI
// layer installs its own implementations when it starts.
class NoKeys final : public IKeyState {
public:
    bool IsKeyDown(int) override { return false; }
    ScreenPoint CursorPosition() override { return {}; }
};

class NoMessages final : public IMessagePump {
public:
    void ProcessPendingMessages() override {}
};

class ConsoleDialogs final : public IDialogs {
public:
    int MessageBox(const CWString& text, const CWString& caption, uint32_t flags) override {
        std::fprintf(stderr, "[%s] %s\n", caption.ToUtf8().c_str(), text.ToUtf8().c_str());
        // The low four bits select the buttons. The console answers No for Yes/No and
        // Yes/No/Cancel, Cancel for OK/Cancel, and otherwise OK.
        const uint32_t buttons = flags & 0xF;
        if (buttons == mb::kYesNo || buttons == mb::kYesNoCancel) return mb::kIdNo;
        if (buttons == mb::kOkCancel) return mb::kIdCancel;
        return mb::kIdOk;
    }
};

// Hands the address to the desktop's opener as one argument vector entry; no
// shell sees it, so nothing in the address can become a command.
class XdgUrlOpener final : public IUrlOpener {
public:
    bool OpenUrl(const CWString& url) override {
        const std::string target = url.ToUtf8();
        // An address starting with '-' would be read by xdg-open as an option, so it is refused
        // along with an empty one.
        if (target.empty() || target[0] == '-') return false;
        char prog[] = "xdg-open";
        // argv needs non-const char pointers, hence the writable copy.
        std::string arg = target;
        char* argv[] = {prog, arg.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
        // A detached thread waits for the child so it does not linger as a zombie. OpenUrl returns
        // without learning whether the opener succeeded.
        std::thread([pid] {
            int status = 0;
            waitpid(pid, &status, 0);
        }).detach();
        return true;
    }
};

// Without a screen the program behaves as on one of 96 DPI.
class StandardDpi final : public IUiScale {
public:
    double LogicalDpi() override { return 96.0; }
};

// Resources are embedded by the GUI layer, which installs their reader.
class NoResources final : public IResources {
public:
    bool Load(int, CKorMem& out) override {
        out.Clear();
        return false;
    }
};

// The built-in implementation lives inside the slot, so the fallback pointer stays valid as long
// as the slot does, and Set with nullptr points back at it.
template <class I, class Real>
struct Slot {
    Real real;
    std::atomic<I*> current{&real};
    I& Get() { return *current.load(); }
    I* Set(I* next) { return current.exchange(next ? next : &real); }
};

Slot<IClock, SteadyClock>& ClockSlot() {
    static Slot<IClock, SteadyClock> s;
    return s;
}
Slot<IKeyState, NoKeys>& KeySlot() {
    static Slot<IKeyState, NoKeys> s;
    return s;
}
Slot<IMessagePump, NoMessages>& PumpSlot() {
    static Slot<IMessagePump, NoMessages> s;
    return s;
}
Slot<IDialogs, ConsoleDialogs>& DialogSlot() {
    static Slot<IDialogs, ConsoleDialogs> s;
    return s;
}
Slot<IUrlOpener, XdgUrlOpener>& UrlSlot() {
    static Slot<IUrlOpener, XdgUrlOpener> s;
    return s;
}
Slot<IUiScale, StandardDpi>& ScaleSlot() {
    static Slot<IUiScale, StandardDpi> s;
    return s;
}
Slot<IResources, NoResources>& ResourceSlot() {
    static Slot<IResources, NoResources> s;
    return s;
}

}  // namespace

namespace services {

IClock& Clock() { return ClockSlot().Get(); }
IKeyState& KeyState() { return KeySlot().Get(); }
IMessagePump& MessagePump() { return PumpSlot().Get(); }
IDialogs& Dialogs() { return DialogSlot().Get(); }
IUrlOpener& UrlOpener() { return UrlSlot().Get(); }
IUiScale& UiScale() { return ScaleSlot().Get(); }
IResources& Resources() { return ResourceSlot().Get(); }

namespace {
std::atomic<std::thread::id> g_uiThread{};
}  // namespace

void SetUiThread(std::thread::id id) { g_uiThread.store(id); }
bool IsUiThread() {
    const std::thread::id ui = g_uiThread.load();
    return ui != std::thread::id() && ui == std::this_thread::get_id();
}

// Only a raw pointer is stored, so the caller keeps ownership and must keep an installed object
// alive until it is replaced.
IClock* SetClock(IClock* clock) { return ClockSlot().Set(clock); }
IKeyState* SetKeyState(IKeyState* keys) { return KeySlot().Set(keys); }
IMessagePump* SetMessagePump(IMessagePump* pump) { return PumpSlot().Set(pump); }
IDialogs* SetDialogs(IDialogs* dialogs) { return DialogSlot().Set(dialogs); }
IUrlOpener* SetUrlOpener(IUrlOpener* opener) { return UrlSlot().Set(opener); }
IUiScale* SetUiScale(IUiScale* scale) { return ScaleSlot().Set(scale); }
IResources* SetResources(IResources* resources) { return ResourceSlot().Set(resources); }

}  // namespace services
