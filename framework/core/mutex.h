#pragma once
// The framework's mutex. Like the platform's, it may be entered again by the
// thread that holds it, and copies share one lock.

#include <memory>
#include <mutex>

#include "framework/core/object.h"

// The mutex (re-entrant; copies share one lock).
class rg_HuChiSuoLei : public KorObject<rg_HuChiSuoLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_HuChiSuoLei";

    void Lock() { m_mutex->lock(); }
    void Unlock() { m_mutex->unlock(); }
    bool TryLock() { return m_mutex->try_lock(); }

    // BasicLockable, for std::lock_guard and std::unique_lock.
    void lock() { Lock(); }
    void unlock() { Unlock(); }
    bool try_lock() { return TryLock(); }

    bool MembersEqual(const CKorObject& other) const override {
        return m_mutex == static_cast<const rg_HuChiSuoLei&>(other).m_mutex;
    }
    void CopyMembers(const CKorObject& other) override { m_mutex = static_cast<const rg_HuChiSuoLei&>(other).m_mutex; }

private:
    std::shared_ptr<std::recursive_mutex> m_mutex = std::make_shared<std::recursive_mutex>();
};
