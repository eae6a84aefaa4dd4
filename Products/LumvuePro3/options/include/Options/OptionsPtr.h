// Counted handles to option groups and the scoped lock through which a group is
// read or changed. The group itself belongs to the container that made it: neither
// a handle nor its block ever deletes it.
#pragma once

#include <algorithm>
#include <atomic>
#include <mutex>

#include "Win/WinTypes.h"

template <class T>
struct OptionsBlock {
    explicit OptionsBlock(T* group) : object(group) {}
    T* object;
    std::atomic<LONG> count{0};
    std::recursive_mutex lock;  // a thread holding it may lock the group again
};

// How many option-group locks this thread holds now, and the most it held at once since the
// last Reset: pages take one lock per value and never two at a time, which tests check here.
struct OptionsLockProbe {
    static inline thread_local int held = 0;
    static inline thread_local int mostHeld = 0;
    static void Reset() { mostHeld = held; }
    static void Entered() { mostHeld = std::max(mostHeld, ++held); }
    static void Left() { --held; }
};

template <class T>
class OptionsLock {
public:
    explicit OptionsLock(OptionsBlock<T>* block) : m_block(block) {}
    ~OptionsLock() { Leave(); }
    OptionsLock(const OptionsLock&) = delete;
    OptionsLock& operator=(const OptionsLock&) = delete;

    // Enters the lock on first use; null for an empty handle.
    T* Get() {
        if (!m_block) return nullptr;
        if (!m_entered) {
            m_block->lock.lock();
            m_entered = true;
            OptionsLockProbe::Entered();
        }
        return m_block->object;
    }
    T* operator->() { return Get(); }
    // Enters the lock only when that needs no wait; true when entered (also before).
    bool TryEnter() {
        if (!m_block || m_entered) return m_entered;
        m_entered = m_block->lock.try_lock();
        if (m_entered) OptionsLockProbe::Entered();
        return m_entered;
    }
    void Leave() {
        if (!m_entered) return;
        m_block->lock.unlock();
        OptionsLockProbe::Left();
        m_entered = false;
    }

private:
    OptionsBlock<T>* m_block;
    bool m_entered = false;
};

template <class T>
class OptionsPtr {
public:
    OptionsPtr() = default;
    OptionsPtr(const OptionsPtr& other) : m_block(other.m_block) {
        if (m_block) m_block->count.fetch_add(1, std::memory_order_relaxed);
    }
    OptionsPtr& operator=(const OptionsPtr& other) {
        if (m_block == other.m_block) return *this;
        if (other.m_block) other.m_block->count.fetch_add(1, std::memory_order_relaxed);
        Release();
        m_block = other.m_block;
        return *this;
    }
    OptionsPtr& operator=(T* object) {
        Attach(object);
        return *this;
    }
    ~OptionsPtr() { Release(); }

    // Drops the own block; a non-null group gets a new block of its own.
    void Attach(T* object) {
        Release();
        if (!object) return;
        m_block = new OptionsBlock<T>(object);
        m_block->count.store(1, std::memory_order_relaxed);
    }

    OptionsLock<T> Lock() const { return OptionsLock<T>(m_block); }
    bool operator!() const { return m_block == nullptr; }
    T* GetPointer() const { return m_block ? m_block->object : nullptr; }
    // Copies that share a block share a group.
    bool SharesBlockWith(const OptionsPtr& other) const { return m_block == other.m_block; }
    LONG UseCount() const { return m_block ? m_block->count.load() : 0; }

private:
    void Release() {
        OptionsBlock<T>* block = m_block;
        m_block = nullptr;
        if (block && block->count.fetch_sub(1, std::memory_order_acq_rel) <= 1) delete block;
    }

    OptionsBlock<T>* m_block = nullptr;
};
