#pragma once
// Event records through which a control or component reports to its owner.
//
// An owner binds a handler to an event with its own CKorEventObjectPointer as
// the target; the binding keeps a reference to the pointer, not to the owner.
// When the owner is destroyed it clears the pointer's receiver first, so an
// event that fires later (or from inside a handler) calls nothing.
//
//     class Owner : public KorObject<Owner> {
//         int OnClick(CKorObject* sender);
//         KorOwnEventPointer m_events;
//     };
//     button.OnClick.Bind<&Owner::OnClick>(m_events.For(this));

#include <atomic>
#include <cstdint>
#include <mutex>
#include <type_traits>

#include "framework/core/object.h"

class CKorEventObjectPointer {
public:
    // A new pointer holds one reference, owned by the caller.
    static CKorEventObjectPointer* Create(CKorObject* receiver) { return new CKorEventObjectPointer(receiver); }

    CKorEventObjectPointer(const CKorEventObjectPointer&) = delete;
    CKorEventObjectPointer& operator=(const CKorEventObjectPointer&) = delete;

    void AddRef() { m_refs.fetch_add(1, std::memory_order_relaxed); }
    // Releasing the last reference frees the pointer.
    void Release() {
        if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    int RefCount() const { return m_refs.load(std::memory_order_relaxed); }

    // Clears the receiver. A call in progress on another thread is waited
    // for; from inside a handler on this thread the clearing takes effect for
    // every later call.
    void DetachReceiver() {
        std::lock_guard<std::recursive_mutex> destroying(m_destroyLock);
        std::lock_guard<std::mutex> lock(m_callLock);
        m_receiver = nullptr;
    }
    bool HasReceiver() {
        std::lock_guard<std::mutex> lock(m_callLock);
        return m_receiver != nullptr;
    }
    int Nesting() {
        std::lock_guard<std::mutex> lock(m_callLock);
        return m_nesting;
    }

    // Runs fn(receiver) unless the receiver is gone or being destroyed on
    // another thread; returns whether fn ran.
    template <class F>
    bool Invoke(F&& fn) {
        if (!m_destroyLock.try_lock()) return false;
        CKorObject* receiver = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_callLock);
            receiver = m_receiver;
            if (receiver) ++m_nesting;
        }
        if (!receiver) {
            m_destroyLock.unlock();
            return false;
        }
        struct Leave {
            CKorEventObjectPointer* self;
            ~Leave() {
                {
                    std::lock_guard<std::mutex> lock(self->m_callLock);
                    --self->m_nesting;
                }
                self->m_destroyLock.unlock();
            }
        } leave{this};
        fn(receiver);
        return true;
    }

private:
    explicit CKorEventObjectPointer(CKorObject* receiver) : m_receiver(receiver) {}
    ~CKorEventObjectPointer() = default;

    std::atomic<int> m_refs{1};
    std::mutex m_callLock;
    std::recursive_mutex m_destroyLock;
    int m_nesting = 0;
    CKorObject* m_receiver;
};

// An object's own event pointer, created on first use with the object as its
// receiver. Copies of the object get their own. Declare it as the last member
// so that it is detached before the object's children are destroyed.
class KorOwnEventPointer {
public:
    KorOwnEventPointer() = default;
    KorOwnEventPointer(const KorOwnEventPointer&) {}
    KorOwnEventPointer& operator=(const KorOwnEventPointer&) { return *this; }
    ~KorOwnEventPointer() { Detach(); }

    CKorEventObjectPointer* For(CKorObject* owner) {
        if (!m_pointer && !m_detached) m_pointer = CKorEventObjectPointer::Create(owner);
        return m_pointer;
    }
    // Events that fire from now on reach nobody.
    void Detach() {
        m_detached = true;
        if (!m_pointer) return;
        m_pointer->DetachReceiver();
        m_pointer->Release();
        m_pointer = nullptr;
    }

private:
    CKorEventObjectPointer* m_pointer = nullptr;
    bool m_detached = false;
};

namespace kor_detail {

template <class M>
struct MemberOwner;
template <class R, class Ret, class... P>
struct MemberOwner<Ret (R::*)(P...)> {
    using type = R;
};

// Calls a member handler; the handler may take (sender, extra, args...) or
// (sender, args...), and may return void (counted as 0).
template <auto Method, class... Args>
int CallMember(CKorObject* receiver, CKorObject* sender, int32_t extra, Args... args) {
    using R = typename MemberOwner<decltype(Method)>::type;
    R* self = static_cast<R*>(receiver);
    if constexpr (std::is_invocable_v<decltype(Method), R*, CKorObject*, int32_t, Args...>) {
        if constexpr (std::is_void_v<std::invoke_result_t<decltype(Method), R*, CKorObject*, int32_t, Args...>>) {
            (self->*Method)(sender, extra, args...);
            return 0;
        } else {
            return static_cast<int>((self->*Method)(sender, extra, args...));
        }
    } else {
        if constexpr (std::is_void_v<std::invoke_result_t<decltype(Method), R*, CKorObject*, Args...>>) {
            (self->*Method)(sender, args...);
            return 0;
        } else {
            return static_cast<int>((self->*Method)(sender, args...));
        }
    }
}

}  // namespace kor_detail

// One event: a handler and its target. Bindings are never copied with the
// object that holds them.
template <class... Args>
class EventBinding {
public:
    using Callback = int (*)(CKorObject* receiver, CKorObject* sender, int32_t extra, Args... args);

    EventBinding() = default;
    EventBinding(const EventBinding&) {}
    EventBinding& operator=(const EventBinding&) { return *this; }
    ~EventBinding() { Set(nullptr, nullptr); }

    // With a target: stores the callback; a target other than the current one
    // gains a reference and replaces it. Without a target (or callback): the
    // binding becomes empty. The extra data becomes 0.
    void Set(Callback callback, CKorEventObjectPointer* target) {
        CKorEventObjectPointer* dropped = nullptr;
        Acquire();
        m_extra = 0;
        if (target && callback) {
            m_callback = callback;
            if (target != m_target) {
                target->AddRef();
                dropped = m_target;
                m_target = target;
            }
        } else {
            m_callback = nullptr;
            dropped = m_target;
            m_target = nullptr;
        }
        Unlock();
        if (dropped) dropped->Release();
    }
    template <auto Method>
    void Bind(CKorEventObjectPointer* target) {
        Set(&kor_detail::CallMember<Method, Args...>, target);
    }
    void Clear() { Set(nullptr, nullptr); }

    bool IsBound() {
        Acquire();
        const bool bound = m_callback != nullptr;
        Unlock();
        return bound;
    }
    CKorEventObjectPointer* Target() const { return m_target; }
    void SetExtra(int32_t extra) {
        Acquire();
        m_extra = extra;
        Unlock();
    }

    // Calls the handler and returns its result; 0 when nothing was called
    // (unbound, or the receiver is gone).
    int Fire(CKorObject* sender, Args... args) {
        Acquire();
        Callback callback = m_callback;
        const int32_t extra = m_extra;
        CKorEventObjectPointer* target = m_target;
        if (target) target->AddRef();
        Unlock();
        if (!target) return 0;
        int result = 0;
        if (callback) {
            target->Invoke([&](CKorObject* receiver) { result = callback(receiver, sender, extra, args...); });
        }
        target->Release();
        return result;
    }

private:
    // Spin lock word: 1 free, 0 taken.
    void Acquire() {
        for (;;) {
            int expected = 1;
            if (m_lock.compare_exchange_weak(expected, 0, std::memory_order_acquire)) return;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    }
    void Unlock() { m_lock.store(1, std::memory_order_release); }

    std::atomic<int> m_lock{1};
    Callback m_callback = nullptr;
    CKorEventObjectPointer* m_target = nullptr;
    int32_t m_extra = 0;
};
