// The table through which the browser frame routes a menu command and a menu update to the group
// that owns the id (it refuses an id owned by two groups when it is made), and the group of the
// handlers the frame and some groups bind id by id.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/event.h>

#include "BrowserUI/BrowserCommandGroup.h"

// The handlers the frame binds one by one to its own commands (its windows' and layout's), kept
// as a group so that the table knows their ids too. For one id the handler bound last runs
// first, and a handler that skips the event passes it on, as the toolkit's binding does.
class CBoundCommandGroup : public CBrowserCommandGroup {
public:
    CBoundCommandGroup(IBrowserCommandHost& host, const char* name) : CBrowserCommandGroup(host), name_(name) {}
    void Bind(const wxEventTypeTag<wxCommandEvent>& type, std::function<void(wxCommandEvent&)> handler, int first,
              int last = -1);
    void Bind(const wxEventTypeTag<wxUpdateUIEvent>& type, std::function<void(wxUpdateUIEvent&)> handler, int first,
              int last = -1);
    const char* Name() const override { return name_; }
    std::vector<CommandRange> Commands() const override;
    void Run(wxCommandEvent& event) override;
    void UpdateUI(wxUpdateUIEvent& event) override;

private:
    template <class Event>
    struct Handler {
        CommandRange range;
        std::function<void(Event&)> run;
    };
    template <class Event>
    static void Dispatch(const std::vector<Handler<Event>>& handlers, Event& event);
    const char* name_;
    std::vector<Handler<wxCommandEvent>> commands_;
    std::vector<Handler<wxUpdateUIEvent>> updates_;
};

// Which group owns which ids.
class CBrowserCommandTable {
public:
    struct Entry {
        CommandRange range;
        CBrowserCommandGroup* group = nullptr;
    };
    CBrowserCommandTable() = default;
    // The ranges of every group; throws std::logic_error naming the first id two groups own.
    explicit CBrowserCommandTable(const std::vector<CBrowserCommandGroup*>& groups);
    // The ids two groups own, one line each ("2001: view and layout"); empty when none is.
    static std::vector<std::string> Overlaps(const std::vector<CBrowserCommandGroup*>& groups);
    // The owner of `id`; null when no group owns it.
    CBrowserCommandGroup* OwnerOf(int id) const;
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::vector<Entry> entries_;  // by first id
};
