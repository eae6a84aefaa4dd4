// The small subject and observer pair through which the edit view tools (and the develop mode's
// image view) report their events to the filter pages. A subject calls its observers in attach
// order; each tool documents its own codes, and the data is valid only during the call.
//
// Unlike Foundation's Observable, an observer may detach itself, or delete the subject, from
// inside Update: pages end their tool in answer to its events. And neither side may dangle: a
// subject that dies clears its observers' links to it (without calling them), and an observer
// that dies detaches itself from every subject it is still attached to.
#pragma once

#include <list>
#include <vector>

class CSubject;

class IObserver {
public:
    IObserver() = default;
    // A copy observes nothing: attachments belong to the object that was attached.
    IObserver(const IObserver&) {}
    IObserver& operator=(const IObserver&) { return *this; }
    virtual ~IObserver();

    virtual void Update(int /*code*/, void* /*data*/) {}

    // Whether `subject` is alive with this observer attached (a dead one is never).
    bool IsAttachedTo(const CSubject* subject) const;

private:
    friend class CSubject;
    std::vector<CSubject*> m_subjects;  // one entry per attachment
};

class CSubject {
public:
    CSubject() = default;
    CSubject(const CSubject&) = delete;
    CSubject& operator=(const CSubject&) = delete;
    virtual ~CSubject();

    // Appends `observer` (again, when it is attached already); null is ignored.
    void Attach(IObserver* observer);
    // Removes every entry of `observer`; one that is not attached changes nothing.
    void Detach(IObserver* observer);
    // Calls Update(code, data) on each observer attached when the call began, first to last,
    // skipping those detached meanwhile; stops when an observer deletes the subject.
    void Notify(int code, void* data);

    const std::list<IObserver*>& GetObservers() const { return m_observers; }

private:
    std::list<IObserver*> m_observers;
    bool* m_alive = nullptr;  // set while Notify runs; cleared by the destructor
};
