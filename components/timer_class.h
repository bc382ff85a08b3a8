#pragma once
// Timers that need no window.
//
// rg_QuorvaneShiZhongLei registers itself in TimerRegistry under the id of
// its running timer and fires OnTimer on every tick; a tick whose id is no
// longer registered (the timer was stopped or destroyed after the tick was
// on its way) fires nothing. A handler may destroy the timer whose tick it
// handles. rg_QuorvaneShiZhongJingTaiLei runs an owner's timer procedure
// instead and keeps no registry.
//
// Copies take the settings only: a copy holds no running timer, so
// destroying it never stops the timer it was copied from.

#include <cstdint>

#include "framework/core/object.h"
#include "framework/gui/events.h"
#include "framework/gui/thread_timers.h"

namespace rg_Quorvane_MingLingJi {

// What both window-less timers keep and do alike: the name, the interval,
// the id of the running platform timer, starting, restarting and stopping,
// and what a copy or a load keeps. Name, id and interval are the stored
// members of both timer classes.
class WindowlessTimerState {
public:
    int32_t GetInterval() const { return m_interval; }
    intptr_t GetTimerId() const { return m_timerId; }
    bool IsRunning() const { return m_timerId != 0; }

    // Kept, compared and copied; it changes nothing.
    CWString Name;

protected:
    WindowlessTimerState() = default;
    ~WindowlessTimerState() = default;

    // Milliseconds between ticks. The current interval again changes
    // nothing; another one restarts the timer; below 1 stops it. A started
    // timer calls procedure; a non-zero registryValue is entered in
    // TimerRegistry under the timer's id while it runs.
    void ApplyInterval(int32_t milliseconds, KorTimerProc procedure, intptr_t registryValue);
    void Stop();
    // The settings of a copy or a load: the name only; a stored or copied
    // id names no timer of this object, so a running one stops.
    void TakeSettings(const CWString& name);
    // Reads what Save wrote (name, id, interval) and takes the name.
    bool LoadSettings(KorStream& in);

    intptr_t m_timerId = 0;
    int32_t m_interval = 0;

private:
    bool m_registered = false;
};

// A window-less timer that fires OnTimer on every tick.
class rg_QuorvaneShiZhongLei : public KorObject<rg_QuorvaneShiZhongLei>, public WindowlessTimerState {
public:
    static constexpr const char16_t* kClassName = u"rg_Quorvane_MingLingJi::rg_QuorvaneShiZhongLei";
    static constexpr auto KorMembers() {
        using C = rg_QuorvaneShiZhongLei;
        return std::make_tuple(&C::Name, &C::m_timerId, &C::m_interval);
    }

    // Seeds the C random generator unless that was done.
    rg_QuorvaneShiZhongLei();
    rg_QuorvaneShiZhongLei(const rg_QuorvaneShiZhongLei&) = delete;
    rg_QuorvaneShiZhongLei& operator=(const rg_QuorvaneShiZhongLei&) = delete;
    // Stops a running timer.
    ~rg_QuorvaneShiZhongLei() override;

    // As WindowlessTimerState::ApplyInterval; the id is the one in
    // TimerRegistry, 0 while stopped.
    void SetInterval(int32_t milliseconds);

    // The timer procedure of every timer of this class.
    static void OnTimerProc(QWidget* window, uint32_t message, uintptr_t id, uint32_t time);

    void SetOnTimer(EventBinding<>::Callback callback, CKorEventObjectPointer* target) {
        OnTimer.Set(callback, target);
    }

    void CopyMembers(const CKorObject& other) override;
    bool LoadMembers(KorStream& in) override;

    EventBinding<> OnTimer;
};

// A window-less timer that calls its owner's timer procedure on every tick.
class rg_QuorvaneShiZhongJingTaiLei : public KorObject<rg_QuorvaneShiZhongJingTaiLei>, public WindowlessTimerState {
public:
    static constexpr const char16_t* kClassName = u"rg_Quorvane_MingLingJi::rg_QuorvaneShiZhongJingTaiLei";
    static constexpr auto KorMembers() {
        using C = rg_QuorvaneShiZhongJingTaiLei;
        return std::make_tuple(&C::Name, &C::m_timerId, &C::m_interval);
    }

    rg_QuorvaneShiZhongJingTaiLei();
    rg_QuorvaneShiZhongJingTaiLei(const rg_QuorvaneShiZhongJingTaiLei&) = delete;
    rg_QuorvaneShiZhongJingTaiLei& operator=(const rg_QuorvaneShiZhongJingTaiLei&) = delete;
    ~rg_QuorvaneShiZhongJingTaiLei() override;

    // As rg_QuorvaneShiZhongLei::SetInterval; each tick calls the procedure
    // with the timer's id.
    void SetInterval(int32_t milliseconds);

    void CopyMembers(const CKorObject& other) override;
    bool LoadMembers(KorStream& in) override;

    KorTimerProc Procedure = nullptr;
};

// The id asked of the platform for a new timer: seconds since 1970 plus a
// random 0..10000. Timers without a window get an id of the platform's.
uintptr_t RequestedTimerId();

}  // namespace rg_Quorvane_MingLingJi
