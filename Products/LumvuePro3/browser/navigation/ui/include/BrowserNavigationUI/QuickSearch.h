// The quick search box beside the path box: a word searched in the catalog, the last ten searches
// ("SimpleSearchHistory" in the browser options) and three fixed entries at the end of its list:
// a separator, the quick search options and the clearing of the history.
#pragma once

#include <string>
#include <vector>

#include "BrowserNavigationUI/PathBox.h"

class CQuickSearch : public CBasePathBox {
public:
    static constexpr wxWindowID kComboId = 101;

    explicit CQuickSearch(IBrowser* browser);
    bool Create(wxWindow* parent, wxWindowID id) override;
    int GetHeight() const override;
    CMyComboBoxEx* GetComboBox() const override { return m_combo; }
    // Whether the focus lies in the box.
    bool HasFocus() const override;
    bool IsPromptShown() const { return m_prompt; }
    // The width that shows the prompt whole.
    int GetPromptWidth() const { return m_combo ? m_combo->WidthFor(m_promptText) : 0; }

    // The stored searches become the list; `clear` empties it and its stored value.
    void Fill(bool clear);
    // Runs what the field holds or what was picked from the list.
    void Run(bool fromList);
    // The list closes; the field shows the current search or the prompt.
    void Cancel();
    // The searches, top first (tests).
    std::vector<std::wstring> GetSearches() const;

private:
    void AddSearch(const std::wstring& text);
    void StoreHistory();
    void ShowCurrent();
    void Leave();
    void OnCharHook(wxKeyEvent& event);
    unsigned int SearchCount() const;

    CQSComboBoxEx* m_combo = nullptr;
    std::wstring m_current;
    std::wstring m_promptText, m_separator, m_optionsText, m_clearText;
    bool m_prompt = true;
};
