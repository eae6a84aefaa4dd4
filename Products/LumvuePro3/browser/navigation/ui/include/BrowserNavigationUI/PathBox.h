// The path box: the editable address field of the manage mode's file list. It shows the folder the
// list shows with its icon, browses to a typed or picked folder, completes the sub-folders of the
// typed path and keeps a history of visited folders that survives between runs ("HistPaths").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/window.h>

#include "BrowserNavigationUI/FlatCombos.h"

class IBrowser;
class CDataManager;
class CViewFilter;
class wxKeyEvent;

// What the path box and the quick search box share with the frame.
class CBasePathBox : public wxWindow {
public:
    explicit CBasePathBox(IBrowser* browser) : m_browser(browser) {}
    virtual bool Create(wxWindow* parent, wxWindowID id) = 0;
    // Height of the visible field.
    virtual int GetHeight() const = 0;
    // Focus to the field and the list opened or closed.
    virtual void ShowDropDown(bool show);
    virtual CMyComboBoxEx* GetComboBox() const = 0;
    bool IsDroppedDown() const;
    // The frame is going: nothing reaches it any more.
    void DetachBrowser() { m_browser = nullptr; }

protected:
    IBrowser* m_browser;
    bool m_cancel = false;    // the list closed without a choice: the next choice is ignored
    bool m_choosing = false;  // a choice is being carried out: a close without choice is ignored
    std::wstring m_path;      // the current place's text
};

class CPathBox : public CBasePathBox {
public:
    static constexpr wxWindowID kComboId = 100;
    static constexpr const wchar_t* kHistoryValue = L"HistPaths";

    explicit CPathBox(IBrowser* browser);
    ~CPathBox() override;
    bool Create(wxWindow* parent, wxWindowID id) override;
    int GetHeight() const override;
    CMyComboBoxEx* GetComboBox() const override { return m_combo; }

    // The filter changed: in folder mode with one folder the place goes to the top of the
    // history; otherwise only the field shows `text`, without icon.
    void SetPath(const std::wstring& text, int32_t mode, int32_t iconIndex, const std::vector<uint8_t>& itemIdList);
    const std::wstring& GetPath() const { return m_path; }
    // The list closes and the field shows the current place again.
    void CancelEdit();
    // Browses to a typed or picked place; false, after the message, when it cannot be shown.
    bool Navigate(const std::wstring& text, const std::vector<uint8_t>& itemIdList);
    // Entries under the private folders go (the frame asks as well when they lock).
    void RemovePrivateFolderEntries();
    // Reads "HistPaths" once the frame has its data manager (later calls do nothing).
    void LoadHistory();
    // Writes the history (the first 20 entries) once it has been read; the window's destruction
    // does it too. Honours "ClearHistoryOnExit" and never writes private-folder entries.
    void SaveHistory();
    // An icon for `path`: -1 when `filter` is given and does not show one folder.
    static int32_t GetIconIndex(CDataManager* dataManager, const CViewFilter* filter, const std::wstring& path,
                                bool open);

    // The history's texts, top first (tests and the frame's menus).
    std::vector<std::wstring> GetEntries() const;

private:
    struct Entry {
        std::vector<uint8_t> itemIdList;  // empty for a place that has none
    };
    void AddCurrentToHistory(int32_t iconIndex);
    void InsertEntry(const std::wstring& text, unsigned int at, int32_t image, std::vector<uint8_t> itemIdList);
    void DeleteEntry(unsigned int at);
    void OnCharHook(wxKeyEvent& event);
    void OnSelected(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnDestroy(wxWindowDestroyEvent& event);
    std::wstring RegistryPath() const;

    CMyComboBoxEx* m_combo = nullptr;
    std::vector<Entry> m_entries;  // in step with the combo's items
    std::vector<uint8_t> m_itemIdList;
    bool m_loaded = false;  // the stored history has been read: saving may replace it
    bool m_saved = false;
};

// The sub-folders of the folder typed so far (one level, never a deeper walk), each as the typed
// folder followed by the sub-folder's name; the path box's completion offers them.
std::vector<std::wstring> SubFolderCompletions(const std::wstring& typed);

// Keys that every editable field of the strip handles itself so that the frame's accelerators
// never see them: Backspace, Delete and Ctrl+A, C, V, X and Z. True when `key` was one of them.
bool HandleFieldEditingKey(wxTextEntry& field, const wxKeyEvent& key);
