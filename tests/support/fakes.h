#pragma once
// Test implementations of the program's services, and small fixtures.

#include <deque>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "framework/core/services.h"
#include "framework/core/wstring.h"

class FakeClock : public IClock {
public:
    int64_t now = 1'000'000;
    // The thread's processor time is the time passed but for its waits.
    int64_t waited = 0;
    int64_t NowMicroseconds() override { return now; }
    int64_t ThreadCpuMicroseconds() override { return now - waited; }
    // Sleeping advances the fake time, so waits end without real delay.
    void SleepMilliseconds(int ms) override { WaitMs(ms); }
    // Time spent working, and time spent waiting (asleep, or for a core).
    void AdvanceMs(int64_t ms) { now += ms * 1000; }
    void WaitMs(int64_t ms) {
        now += ms * 1000;
        waited += ms * 1000;
    }
};

class FakeKeyState : public IKeyState {
public:
    std::set<int> down;
    ScreenPoint cursor;
    bool IsKeyDown(int virtualKey) override { return down.count(virtualKey) != 0; }
    ScreenPoint CursorPosition() override { return cursor; }
};

class CountingPump : public IMessagePump {
public:
    int calls = 0;
    bool quit = false;
    std::function<void()> onPump;
    void ProcessPendingMessages() override {
        ++calls;
        if (onPump) onPump();
    }
    bool QuitRequested() override { return quit; }
};

class FixedDpi : public IUiScale {
public:
    explicit FixedDpi(double value = 96.0) : dpi(value) {}
    double dpi;
    double LogicalDpi() override { return dpi; }
};

class MapResources : public IResources {
public:
    std::map<int, CKorMem> items;
    bool Load(int id, CKorMem& out) override {
        auto it = items.find(id);
        out = it == items.end() ? CKorMem() : it->second;
        return it != items.end();
    }
};

class ScriptedDialogs : public IDialogs {
public:
    struct Shown {
        CWString text;
        CWString caption;
        uint32_t flags;
    };
    std::vector<Shown> shown;
    std::deque<int> answers;  // answers in order; mb::kIdOk when none is left
    int MessageBox(const CWString& text, const CWString& caption, uint32_t flags) override {
        shown.push_back({text, caption, flags});
        if (answers.empty()) return mb::kIdOk;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
};

class RecordingUrlOpener : public IUrlOpener {
public:
    std::vector<CWString> opened;
    bool result = true;  // what every open answers
    bool OpenUrl(const CWString& url) override {
        opened.push_back(url);
        return result;
    }
};

// Installs a service for the lifetime of the guard.
template <class I>
class ScopedService {
public:
    using Setter = I* (*)(I*);
    ScopedService(Setter set, I* replacement) : m_set(set), m_previous(set(replacement)) {}
    ~ScopedService() { m_set(m_previous); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    Setter m_set;
    I* m_previous;
};

// A fresh folder under the system's temporary folder, removed with its content.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // The folder with a trailing "/".
    const std::string& path() const { return m_path; }
    CWString File(const std::string& name) const { return CWString::FromUtf8(m_path + name); }

private:
    std::string m_path;
};

// Switches LC_ALL (and the C++ global locale) for the guard's lifetime;
// `active` tells whether the asked locale exists on this machine.
class LocaleGuard {
public:
    explicit LocaleGuard(const char* name);
    ~LocaleGuard();
    bool active = false;

private:
    std::string m_previous;
};

// Failure messages show texts readably.
inline void PrintTo(const CWString& text, std::ostream* os) { *os << '"' << text.ToUtf8() << '"'; }

// UTF-16 text from a UTF-8 literal, for readable test tables.
inline CWString W(const char* utf8) { return CWString::FromUtf8(utf8); }
inline std::string U8(const CWString& text) { return text.ToUtf8(); }
