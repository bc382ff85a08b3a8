#pragma once
// Small services behind which the program reaches the clock, the keyboard and
// mouse, the message loop, message boxes, the URL opener, the screen's DPI and
// the embedded resources, so its logic can be tested without a screen. Each
// has a real implementation installed by default; tests install their own
// with the Set functions (which return the previous one) and put the old one
// back.

#include <algorithm>
#include <cstdint>
#include <thread>

#include "framework/core/mem.h"
#include "framework/core/wstring.h"

class IClock {
public:
    virtual ~IClock() = default;
    // Monotonic time in microseconds from an arbitrary origin.
    virtual int64_t NowMicroseconds() = 0;
    // The processor time the calling thread has used, in microseconds: what
    // its own work took, without the time it waited for a core.
    virtual int64_t ThreadCpuMicroseconds() = 0;
    // Milliseconds since an arbitrary origin, wrapping at 2^32 as a tick count does.
    uint32_t TickCount() { return static_cast<uint32_t>(NowMicroseconds() / 1000); }
    virtual void SleepMilliseconds(int ms) = 0;
};

// Windows virtual-key codes used by the program.
namespace vk {
inline constexpr int kLeftButton = 0x01;
inline constexpr int kRightButton = 0x02;
inline constexpr int kReturn = 0x0D;
inline constexpr int kShift = 0x10;
inline constexpr int kControl = 0x11;
inline constexpr int kMenu = 0x12;
inline constexpr int kEscape = 0x1B;
}  // namespace vk

struct ScreenPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

class IKeyState {
public:
    virtual ~IKeyState() = default;
    virtual bool IsKeyDown(int virtualKey) = 0;
    virtual ScreenPoint CursorPosition() = 0;
};

class IMessagePump {
public:
    virtual ~IMessagePump() = default;
    // Dispatches the calling thread's pending window messages, then returns.
    virtual void ProcessPendingMessages() = 0;
    // True once the program has been asked to quit; loops that wait while
    // pumping messages end early then.
    virtual bool QuitRequested() { return false; }
};

// Message box flags and answers, with the values of the platform.
namespace mb {
inline constexpr uint32_t kOk = 0x0;
inline constexpr uint32_t kOkCancel = 0x1;
inline constexpr uint32_t kYesNoCancel = 0x3;
inline constexpr uint32_t kYesNo = 0x4;
inline constexpr uint32_t kIconError = 0x10;
inline constexpr uint32_t kIconQuestion = 0x20;
inline constexpr uint32_t kIconWarning = 0x30;
inline constexpr uint32_t kIconInformation = 0x40;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
}  // namespace mb

class IDialogs {
public:
    virtual ~IDialogs() = default;
    // Shows a modal message box and returns the answer (mb::kId...).
    virtual int MessageBox(const CWString& text, const CWString& caption, uint32_t flags) = 0;
};

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    virtual bool OpenUrl(const CWString& url) = 0;
};

class IUiScale {
public:
    virtual ~IUiScale() = default;
    // Logical dots per inch of the screen (96 at 100 %).
    virtual double LogicalDpi() = 0;
    // The factor by which design units become pixels: DPI / 96, at least 1.
    double Scale() { return std::max(1.0, LogicalDpi() / 96.0); }
};

class IResources {
public:
    virtual ~IResources() = default;
    // The resource embedded in the program under a numeric id; false (and
    // `out` empty) when there is none.
    virtual bool Load(int id, CKorMem& out) = 0;
};

namespace services {

IClock& Clock();
IKeyState& KeyState();
IMessagePump& MessagePump();
IDialogs& Dialogs();
IUrlOpener& UrlOpener();
IUiScale& UiScale();
IResources& Resources();

// The thread that runs the message loop; start-up records it. Until then no
// thread counts as the UI thread.
void SetUiThread(std::thread::id id);
bool IsUiThread();

// nullptr installs the real implementation again.
IClock* SetClock(IClock* clock);
IKeyState* SetKeyState(IKeyState* keys);
IMessagePump* SetMessagePump(IMessagePump* pump);
IDialogs* SetDialogs(IDialogs* dialogs);
IUrlOpener* SetUrlOpener(IUrlOpener* opener);
IUiScale* SetUiScale(IUiScale* scale);
IResources* SetResources(IResources* resources);

}  // namespace services

// Short forms used across the program.
inline void ProcessPendingMessages() { services::MessagePump().ProcessPendingMessages(); }
inline bool IsKeyDown(int virtualKey) { return services::KeyState().IsKeyDown(virtualKey); }
inline bool QuitRequested() { return services::MessagePump().QuitRequested(); }
inline double UiScale() { return services::UiScale().Scale(); }
inline double ScreenDpi() { return services::UiScale().LogicalDpi(); }
