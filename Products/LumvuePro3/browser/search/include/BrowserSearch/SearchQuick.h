// The quick search group without its window: the option bits, the texts, the scope, the changed
// state, and what it adds to a search, a saved search and the pane's state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Foundation/ComboHistory.h"

class SavedSearch;
class SearchUpdatedUT;

// The quick part of the pane's state; a part that is not changed carries nothing else.
struct QuickSearchState {
    std::wstring fileName, fileNameText;  // the file-name value and its field's text
    std::wstring text, textFieldText;     // the search text value and its field's text
    int32_t scope = 0;
    int32_t flags = 0;
    bool changed = false;
};

// Option bits ("SearchQuickFlags").
enum : int32_t {
    kQuickOption0 = 0x01,        // search flag 0x40
    kQuickOption1 = 0x02,        // search flag 0x80
    kQuickWordsInField19 = 0x04,
    kQuickWordField22 = 0x08,
    kQuickWordsInField20 = 0x10,
    kQuickWordsInNames = 0x20,
    kQuickAssetType = 0x40,      // the item of the second option button
    kQuickWordsEverywhere = 0x80,
};

class CSearchQuickModel {
public:
    static constexpr int32_t kDefaultFlags = 93;
    static constexpr int32_t kResetFlags = 125;  // Reset checks item 5 too
    static constexpr size_t kMaxFileName = 260;
    static constexpr unsigned kHistoryEntries = 100;
    static constexpr const wchar_t* kTextHistory = L"HistSearchQuickText";
    static constexpr const wchar_t* kFileNameHistory = L"HistSearchFileName";

    // The catalog ids of the metadata slots the words may be searched in, and the asset store's type.
    struct Fields {
        int64_t slot19 = 0, slot20 = 0, slot22 = 0;
        uint32_t assetTypeId = 0;
    };

    int32_t GetFlags() const { return m_flags; }
    void SetFlags(int32_t flags) { m_flags = flags & 0xFF; }
    const std::wstring& GetText() const { return m_text; }
    void SetText(const std::wstring& text) { m_text = text; }
    const std::wstring& GetFileName() const { return m_fileName; }
    // False (nothing kept) for a name longer than kMaxFileName.
    bool SetFileName(const std::wstring& name);
    int32_t GetScope() const { return m_scope; }
    void SetScope(int32_t scope);

    bool IsChanged() const { return m_changed || m_flags != m_baseline; }
    void SetChanged(bool changed);
    void Reset();

    // The text's words: split at blanks, no empty words.
    static std::vector<std::wstring> SplitWords(const std::wstring& text);

    // Adds the words, word fields, file-name pattern, search flags and asset-type phrase.
    void FillSearch(SearchUpdatedUT& record, const Fields& fields) const;
    void SaveToSavedSearch(SavedSearch& saved);
    void LoadFromSavedSearch(const SavedSearch& saved);
    void SaveState(QuickSearchState& state) const;
    // Field texts are the window's; the model takes the values.
    void RestoreState(const QuickSearchState& state);

private:
    int32_t m_flags = kDefaultFlags;
    int32_t m_baseline = 0;
    bool m_changed = false;
    int32_t m_scope = 0;
    std::wstring m_text, m_fileName;
};

// The two histories under the application key in HKEY_CURRENT_USER: newest first, at most 100,
// the current text moved to the top (an older spelling of it in other letter case goes). A
// missing value leaves the list as it is; a failed write is not an error the user sees.
void LoadSearchHistory(IComboList& combo, const std::wstring& keyPath, const wchar_t* valueName);
void SaveSearchHistory(IComboList& combo, const std::wstring& keyPath, const wchar_t* valueName);
