// A progress page without a window: what the runs post through its link, from any thread,
// applied to the page's model as the page would, with the message boxes and texts kept.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Maintenance/MaintenanceProgress.h"

class RecordedProgressPage {
public:
    RecordedProgressPage()
        : m_link(std::make_shared<CProgressPageLink>([this](ProgressMessage&& message) { Record(message); })) {}
    ~RecordedProgressPage() { m_link->Detach(); }
    CProgressPageLink* Link() const { return m_link.get(); }
    const ProgressPageHandle& Handle() const { return m_link; }

    // The rows that were given a state, by row.
    std::map<int, ProgressRowState> Rows() const {
        std::lock_guard lock(m_lock);
        std::map<int, ProgressRowState> rows;
        for (int row = 0; row < kProgressRows; ++row) {
            const int icon = m_model.RowAt(row).icon;
            if (icon != kStepNoIcon) rows[row] = ProgressRowState(icon - kStepRunningIcon);
        }
        return rows;
    }
    std::vector<unsigned> Told() const {
        std::lock_guard lock(m_lock);
        return m_told;
    }
    std::vector<std::wstring> Texts() const {
        std::lock_guard lock(m_lock);
        return m_texts;
    }
    std::wstring StatusText() const {
        std::lock_guard lock(m_lock);
        return m_model.StatusText();
    }
    std::vector<int> Ids() const {
        std::lock_guard lock(m_lock);
        return m_ids;
    }
    void Clear() {
        std::lock_guard lock(m_lock);
        m_model = {};
        m_told.clear();
        m_texts.clear();
        m_ids.clear();
    }

private:
    void Record(const ProgressMessage& message) {
        std::lock_guard lock(m_lock);
        m_ids.push_back(message.id);
        if (message.id == kProgressTell) m_told.push_back(unsigned(message.position));
        if (message.id == kProgressTextAndPosition && message.text) m_texts.push_back(*message.text);
        m_model.Apply(message);
    }

    mutable std::mutex m_lock;
    CProgressPageModel m_model;
    std::vector<unsigned> m_told;
    std::vector<std::wstring> m_texts;
    std::vector<int> m_ids;
    ProgressPageHandle m_link;
};
