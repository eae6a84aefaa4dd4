// What the window tests of in-place editing share: a frame that counts what the list tells it,
// a list whose messages are kept, window searches and the simulated keys.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "Browser/IBrowser.h"
#include "Data/DirEntry.h"
#include "Data/MetadataValue.h"
#include "PropertiesUI/IptcSeperatorConflictDlg.h"
#include "PropertiesUI/PropertyEditors.h"
#include "PropertiesUI/PropertyList.h"
#include "WindowTesting.h"

class EditFrame : public IBrowser {
public:
    EditFrame(CDataManager* manager, COptions* options) : m_manager(manager), m_options(options) {}
    CDataManager* GetDataManager() override { return m_manager; }
    COptions* GetOptions() override { return m_options; }
    int StopFolderWatchers() override { return ++stops, 0; }
    void StartFolderWatchers() override { ++starts; }
    void OnDirEntriesChanged(const CDirRefTable& items) override { changed += items.GetCount(); }
    int stops = 0, starts = 0, changed = 0;

private:
    CDataManager* m_manager;
    COptions* m_options;
};

class TestList : public lumvue::CPropertyList {
public:
    using CPropertyList::CPropertyList;
    std::vector<wxString> messages;

protected:
    void ShowMessage(const wxString& text) override { messages.push_back(text); }
};

class TestConflictDlg : public CIptcSeperatorConflictDlg {
public:
    using CIptcSeperatorConflictDlg::CIptcSeperatorConflictDlg;
    std::vector<wxString> messages;

protected:
    void ShowMessage(const wxString& text) override { messages.push_back(text); }
};

inline std::wstring ValueOf(const DirEntryRefCountPtr& item, int32_t field) {
    MetadataValue value;
    std::wstring text;
    if (item->GetMetadataValue(field, value, 0, true)) value.GetText(text);
    return text;
}

template <class T>
T* FindBelow(wxWindow* root) {
    for (wxWindow* child : root->GetChildren()) {
        if (auto* found = dynamic_cast<T*>(child)) return found;
        if (T* found = FindBelow<T>(child)) return found;
    }
    return nullptr;
}

template <class T>
T* FindTopLevel() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* found = dynamic_cast<T*>(window); found && found->IsShown()) return found;
    return nullptr;
}

// The searches WhenShown started that still run; a test's end stops them.
inline std::vector<std::unique_ptr<wxTimer>>& Searches() {
    static std::vector<std::unique_ptr<wxTimer>> searches;
    return searches;
}
inline void StopSearches() { Searches().clear(); }

// Runs `act` once a window of type T is shown (a modal dialog that is about to run): a timer
// looks for it every 20 ms for 10 s, in whatever event loop runs then.
template <class T>
void WhenShown(std::function<void(T*)> act) {
    class Search : public wxTimer {
    public:
        explicit Search(std::function<void(T*)> act) : m_act(std::move(act)) { Start(20); }
        void Notify() override {
            T* window = FindTopLevel<T>();
            if (!window && ++m_ticks < 500) return;
            Stop();
            if (window && m_act) std::exchange(m_act, nullptr)(window);
        }

    private:
        std::function<void(T*)> m_act;
        int m_ticks = 0;
    };
    Searches().push_back(std::make_unique<Search>(std::move(act)));
}

inline void Key(int key) {
    wxUIActionSimulator().Char(key);
    Settle(8);
}

inline void Type(const char* text) {
    wxUIActionSimulator().Text(text);
    Settle(8);
}

