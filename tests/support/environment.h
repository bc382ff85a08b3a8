#pragma once
// Guards that change process-wide state for one test and put it back.

#include <cstdlib>
#include <string>
#include <thread>

#include "framework/core/services.h"

// Sets (or, with nullptr, removes) an environment variable.
class EnvGuard {
public:
    EnvGuard(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
            m_had = true;
        }
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvGuard() {
        if (m_had) {
            ::setenv(m_name, m_old.c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

// Makes the calling thread the UI thread.
class UiThreadGuard {
public:
    UiThreadGuard() { services::SetUiThread(std::this_thread::get_id()); }
    ~UiThreadGuard() { services::SetUiThread(std::thread::id()); }
    UiThreadGuard(const UiThreadGuard&) = delete;
    UiThreadGuard& operator=(const UiThreadGuard&) = delete;
};
