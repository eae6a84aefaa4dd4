/*
 * Links observers and subjects in both directions, so whichever is destroyed first removes itself
 * from the other. Both lists must hold the same number of entries per pair: an observer attached
 * twice is updated twice, and one Detach removes both links.
 */
#include "Edit/Subject.h"

#include <algorithm>

IObserver::~IObserver() {
    // Detach removes this observer's entries from m_subjects as it goes.
    while (!m_subjects.empty()) m_subjects.back()->Detach(this);
}

bool IObserver::IsAttachedTo(const CSubject* subject) const {
    return subject && std::find(m_subjects.begin(), m_subjects.end(), subject) != m_subjects.end();
}

CSubject::~CSubject() {
    // Tells a Notify still running on this subject to return without touching its members again.
    if (m_alive) *m_alive = false;
    for (IObserver* observer : m_observers) {
        auto& links = observer->m_subjects;
        links.erase(std::find(links.begin(), links.end(), this));
    }
}

void CSubject::Attach(IObserver* observer) {
    if (!observer) return;
    m_observers.push_back(observer);
    observer->m_subjects.push_back(this);
}

void CSubject::Detach(IObserver* observer) {
    if (!observer) return;
    const auto removed = std::erase(m_observers, observer);
    auto& links = observer->m_subjects;
    for (size_t i = 0; i < removed; ++i) links.erase(std::find(links.begin(), links.end(), this));
}

void CSubject::Notify(int code, void* data) {
    const std::vector<IObserver*> snapshot(m_observers.begin(), m_observers.end());
    bool alive = true;
    bool* const outer = m_alive;  // a Notify from inside an Update
    m_alive = &alive;
    for (IObserver* observer : snapshot) {
        // An Update may detach or destroy observers further down the snapshot, so each is looked
        // up in the live list before its call. Observers attached meanwhile wait for the next
        // Notify.
        if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) continue;
        observer->Update(code, data);
        if (!alive) {
            // The enclosing Notify runs on the same destroyed subject and has to stop too.
            if (outer) *outer = false;
            return;
        }
    }
    m_alive = outer;
}
