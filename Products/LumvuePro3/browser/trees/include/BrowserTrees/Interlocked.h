// One scalar behind a lock, with a hook that runs (lock held) whenever the value changes; a
// counter form; a counter with "is zero" and "is not zero" events that other threads wait on;
// and a counted handle to a block shared between threads. Counts of running work and the
// cancel flags of background jobs travel between the window's thread and the workers in them.
#pragma once

#include <cassert>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <utility>

// A signalled state that threads wait for. A manual-reset event stays signalled until it is
// reset; an auto-reset one lets exactly one waiter through and is then clear again.
class CTreeEvent {
public:
    CTreeEvent(bool manualReset, bool signalled) : m_manual(manualReset), m_signalled(signalled) {}
    CTreeEvent(const CTreeEvent&) = delete;
    CTreeEvent& operator=(const CTreeEvent&) = delete;

    // Wakes under the lock: a waiter that owns the event may destroy it once Wait returns.
    void Set() {
        std::lock_guard lock(m_lock);
        m_signalled = true;
        if (m_manual)
            m_changed.notify_all();
        else
            m_changed.notify_one();
    }
    void Reset() {
        std::lock_guard lock(m_lock);
        m_signalled = false;
    }
    bool IsSet() const {
        std::lock_guard lock(m_lock);
        return m_signalled;
    }
    // Waits until signalled (an auto-reset event is cleared by the waiter that gets through).
    void Wait() {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [&] { return m_signalled; });
        if (!m_manual) m_signalled = false;
    }
    // The same with a time limit; false when it ran out.
    bool WaitFor(std::chrono::milliseconds limit) {
        std::unique_lock lock(m_lock);
        if (!m_changed.wait_for(lock, limit, [&] { return m_signalled; })) return false;
        if (!m_manual) m_signalled = false;
        return true;
    }

private:
    const bool m_manual;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_signalled;
};

template <class T>
class CInterlockedType {
public:
    explicit CInterlockedType(const T* initial) : m_value(*initial) {}
    virtual ~CInterlockedType() = default;
    CInterlockedType(const CInterlockedType&) = delete;
    CInterlockedType& operator=(const CInterlockedType&) = delete;

    T Get() const {
        Guard guard(*this);
        return m_value;
    }
    // Stores a different value and reports the change; returns what is stored now.
    T Set(T value) {
        Guard guard(*this);
        return SetLocked(&value);
    }
    // The same for a caller that holds the lock already (Lock/Unlock).
    T SetLocked(const T* value) {
        if (*value != m_value) {
            const T old = m_value;
            m_value = *value;
            OnChange(&m_value, &old);
        }
        return m_value;
    }
    // The lock is re-entrant; the depth says how often the holder has entered it.
    void Lock() const {
        m_lock.lock();
        ++m_depth;
    }
    void Unlock() const {
        --m_depth;
        m_lock.unlock();
    }
    int GetDepth() const { return m_depth; }  // meaningful for the holder only

protected:
    // Called with the lock held after the value changed.
    virtual void OnChange(const T* /*now*/, const T* /*old*/) {}

    struct Guard {
        explicit Guard(const CInterlockedType& value) : value(value) { value.Lock(); }
        ~Guard() { value.Unlock(); }
        const CInterlockedType& value;
    };
    T m_value;

private:
    mutable std::recursive_mutex m_lock;
    mutable int m_depth = 0;
};

template <class T>
class CInterlockedScalar : public CInterlockedType<T> {
public:
    explicit CInterlockedScalar(T initial) : CInterlockedType<T>(&initial) {}

    // Both return the value before the step.
    T operator++() { return Step(T(1), true); }
    T operator--() { return Step(T(1), false); }
    // Both return the value now stored.
    T operator+=(T n) { return Apply(n, true); }
    T operator-=(T n) { return Apply(n, false); }

private:
    using Base = CInterlockedType<T>;
    T Step(T n, bool up) {
        typename Base::Guard guard(*this);
        const T old = this->m_value;
        this->m_value = up ? T(old + n) : T(old - n);
        this->OnChange(&this->m_value, &old);
        return old;
    }
    T Apply(T n, bool up) {
        typename Base::Guard guard(*this);
        const T value = up ? T(this->m_value + n) : T(this->m_value - n);
        return this->SetLocked(&value);
    }
};

// A count whose events always match its value once the lock is released: the zero event is
// signalled while the value is 0, the non-zero event while it is not.
template <class T>
class CWhenZero : public CInterlockedScalar<T> {
public:
    CWhenZero(T initial, bool manualReset)
        : CInterlockedScalar<T>(initial), m_zero(manualReset, initial == T(0)), m_nonZero(manualReset, initial != T(0)) {}

    CTreeEvent& GetZeroEvent() { return m_zero; }
    CTreeEvent& GetNonZeroEvent() { return m_nonZero; }

protected:
    void OnChange(const T* now, const T* old) override {
        // A count that wraps (255 to 0, 0 to 255 for a byte) is a fault of its user: the wrap to 0
        // would say "nothing runs" while work still runs. The eight-bit step itself is kept.
        assert(!(*old == std::numeric_limits<T>::max() && *now == std::numeric_limits<T>::min()) &&
               !(*old == std::numeric_limits<T>::min() && *now == std::numeric_limits<T>::max()));
        if (*now == T(0) && *old != T(0)) {
            m_nonZero.Reset();
            m_zero.Set();
        } else if (*now != T(0) && *old == T(0)) {
            m_zero.Reset();
            m_nonZero.Set();
        }
    }

private:
    CTreeEvent m_zero;
    CTreeEvent m_nonZero;
};

// A counted handle to a shared block {object, count, lock}. The handle never deletes the
// object: its owner does. Copies share the block (the count says how many handles hold it).
template <class T>
class SharedBlockPtr {
public:
    SharedBlockPtr() = default;
    SharedBlockPtr(const SharedBlockPtr& other) : m_block(other.m_block) {
        if (m_block) {
            std::lock_guard lock(m_block->lock);
            ++m_block->count;
        }
    }
    SharedBlockPtr(SharedBlockPtr&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    SharedBlockPtr& operator=(SharedBlockPtr other) noexcept {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~SharedBlockPtr() { Release(); }

    // Lets go of the block held so far; a non-null object gets a new block of count 1.
    void Reset(T* object) {
        Release();
        if (object) m_block = new Block{object, 1, {}};
    }
    void Release() {
        Block* block = std::exchange(m_block, nullptr);
        if (!block) return;
        bool last;
        {
            std::lock_guard lock(block->lock);
            last = --block->count <= 0;
        }
        if (last) delete block;
    }
    T* Get() const { return m_block ? m_block->object : nullptr; }
    T* operator->() const { return Get(); }
    int32_t UseCount() const {
        if (!m_block) return 0;
        std::lock_guard lock(m_block->lock);
        return m_block->count;
    }

private:
    struct Block {
        T* object;
        int32_t count;
        std::mutex lock;
    };
    Block* m_block = nullptr;
};
