// Subject-observer notification between frames, panes, trees and dialogs.
//
// An Observable calls its observers in the order they were added, on the
// notifying thread, with its lock held. An observer must not add, remove,
// count or notify on the same subject from inside Update: such a call
// returns 0 at once instead of deadlocking. Notifying another subject is fine.
#pragma once

#include "Foundation/LinkedList.h"
#include "Foundation/ThreadLib.h"

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

class Observable;

// What changed: an integer kind chosen by the sending subsystem; each kind's
// subclass adds its data.
class UpdateType {
public:
    UpdateType() = default;
    explicit UpdateType(int32_t kind) : kind(kind) {}
    virtual ~UpdateType() = default;

    int32_t kind = 0;
};

// Base of the records that the cross-mode filter passes on between the frames of
// one catalog (the program's table of update kinds says which kinds they are).
class CrossModeUpdate : public UpdateType {
public:
    CrossModeUpdate() : UpdateType(0) {}
    // A new object of the same class, kind and payload, not forwarded. The
    // caller owns it.
    virtual CrossModeUpdate* Clone() const = 0;

    int32_t forwarded = 0;
};

class Observer {
public:
    virtual int32_t Reserved(void*) { return 1; }
    // source is the notifying subject; update belongs to the sender and must
    // not be kept after Update returns.
    virtual int32_t Update(Observable* source, UpdateType* update) { return 1; }

protected:
    ~Observer() = default;
};

class Observable {
public:
    Observable();
    ~Observable();

    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    int32_t AddObserver(Observer* observer);  // duplicates are kept
    // For a subject whose observers have a fixed order however late each registers: goes before
    // the first observer added with a higher rank, else at the tail. Observers added without a
    // rank keep their places.
    int32_t AddObserverRanked(Observer* observer, int rank);
    int32_t RemoveObserver(Observer* observer);  // the first one from the head
    int32_t RemoveAllObservers();
    int32_t NotifyObservers(UpdateType* update);
    int32_t NotifyIfChanged(UpdateType* update);
    int32_t SetChanged();    // the previous value
    int32_t ClearChanged();  // the previous value
    int32_t HasChanged();
    int32_t CountObservers();
    // The observers in the order they are called (empty when asked from inside Update).
    std::vector<Observer*> GetObservers();

private:
    // Takes the lock; false for a call from inside this subject's own Update.
    bool Lock();
    void Unlock();
    void NotifyLocked(UpdateType* update);

    LinkedList<Observer*> observers_;
    std::vector<std::pair<Observer*, int>> ranks_;  // of the observers added with a rank
    ThreadLib::Semaphore lock_;
    std::atomic<uint32_t> notifyingThread_{0};
    int32_t changed_ = 0;
};
