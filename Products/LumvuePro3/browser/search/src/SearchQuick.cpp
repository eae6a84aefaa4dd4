/*
 * Holds the quick search settings, which are the words, the file name pattern, the scope and the
 * option flags, and writes them into a search request or a saved search. The text is split into
 * words at white space whenever it is used and joined by single spaces when it is loaded. A page
 * state is stored and restored only if it was marked as changed. The two functions at the end keep
 * the entries of a combo box as a binary value under the current user's registry key.
 */
#include "BrowserSearch/SearchQuick.h"

#include <cwctype>

#include "BrowserSearch/SavedSearch.h"
#include "BrowserSearch/SavedSearchRun.h"
#include "BrowserSearch/SearchPhrases.h"
#include "BrowserSearch/SearchUpdated.h"
#include "Registry/Registry.h"

bool CSearchQuickModel::SetFileName(const std::wstring& name) {
    // A name that is too long is refused and the old one stays, while loading cuts such a name to
    // the limit instead.
    if (name.size() > kMaxFileName) return false;
    m_fileName = name;
    return true;
}

void CSearchQuickModel::SetScope(int32_t scope) {
    m_scope = scope == 1 ? 1 : 0;
    // The marker is set even when the scope stays the same, so code that loads settings has to
    // clear it afterwards.
    m_changed = true;
}

void CSearchQuickModel::SetChanged(bool changed) {
    m_changed = changed;
    if (!changed) m_baseline = m_flags;
}

void CSearchQuickModel::Reset() {
    // The scope is not reset here. The flags come before SetChanged, which takes them as the
    // baseline.
    m_flags = kResetFlags;
    m_text.clear();
    m_fileName.clear();
    SetChanged(false);
}

std::vector<std::wstring> CSearchQuickModel::SplitWords(const std::wstring& text) {
    std::vector<std::wstring> words;
    std::wstring word;
    for (wchar_t c : text) {
        if (std::iswspace(wint_t(c))) {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has no promised content, so it is cleared before the next word
            // is collected.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

void CSearchQuickModel::FillSearch(SearchUpdatedUT& record, const Fields& fields) const {
    if (m_scope == 0) record.flags |= kSearchWholeCatalog;
    if (m_flags & kQuickOption0) record.flags |= kSearchQuickOption0;
    if (m_flags & kQuickOption1) record.flags |= kSearchQuickOption1;
    const std::vector<std::wstring> words = SplitWords(m_text);
    // The options for where to look apply to words, so without any word they add nothing to the
    // record.
    if (!words.empty()) {
        record.words.insert(record.words.end(), words.begin(), words.end());
        record.wordField = 0;
        if (m_flags & kQuickWordsInField19) {
            record.wordFields.push_back(fields.slot19);
            record.flags |= kSearchWordsInFields;
        }
        // This option names a single field, while the two around it append to a list, so all three
        // can be in force together.
        if (m_flags & kQuickWordField22) {
            record.wordField = fields.slot22;
            record.flags |= kSearchWordsInFields;
        }
        if (m_flags & kQuickWordsInField20) {
            record.wordFields.push_back(fields.slot20);
            record.flags |= kSearchWordsInFields;
        }
        if (m_flags & kQuickWordsInNames) record.flags |= kSearchWordsInFields | kSearchWordsInNames;
        if (m_flags & kQuickWordsEverywhere) record.flags |= kSearchWordsInFields | kSearchWordsEverywhere;
    }
    record.pattern = m_fileName;
    // Without a known asset type the phrase would match nothing: the option then restricts nothing.
    if ((m_flags & kQuickAssetType) && fields.assetTypeId != 0)
        record.phrases.emplace_back("AssetTypeID", search::kOperEqual, search::UnsignedText(fields.assetTypeId), nullptr, nullptr);
}

void CSearchQuickModel::SaveToSavedSearch(SavedSearch& saved) {
    saved.scope = m_scope;
    // The flags are added to those already in the record and the words are appended, so what the
    // caller has put there stays.
    saved.flags |= m_flags;
    for (std::wstring& word : SplitWords(m_text)) saved.words.push_back(std::move(word));
    saved.text = m_fileName;
    SetChanged(false);
}

void CSearchQuickModel::LoadFromSavedSearch(const SavedSearch& saved) {
    Reset();
    m_fileName = saved.text.substr(0, kMaxFileName);
    m_text.clear();
    for (const std::wstring& word : saved.words) {
        if (word.empty()) continue;
        // White space between words is not kept: a text of two words with three spaces between
        // them is saved as two words and comes back with one space.
        if (!m_text.empty()) m_text += L' ';
        m_text += word;
    }
    SetFlags(saved.flags);
    SetScope(saved.scope);
    // This has to be last, because SetScope turns the marker on.
    SetChanged(false);
}

void CSearchQuickModel::SaveState(QuickSearchState& state) const {
    state.changed = IsChanged();
    if (!state.changed) return;
    state.fileName = m_fileName;
    state.text = m_text;
    state.scope = m_scope;
    state.flags = m_flags;
}

void CSearchQuickModel::RestoreState(const QuickSearchState& state) {
    if (state.changed) {
        m_fileName = state.fileName.substr(0, kMaxFileName);
        m_text = state.text;
        m_scope = state.scope == 1 ? 1 : 0;
        SetFlags(state.flags);
        // A restored state is marked as changed again, so the next SaveState stores it once more.
        m_changed = true;
    } else {
        SetChanged(false);
    }
}

void LoadSearchHistory(IComboList& combo, const std::wstring& keyPath, const wchar_t* valueName) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    DWORD size = 0, type = 0;
    std::vector<uint8_t> data;
    // The first query asks for type and size alone, and the second reads the data. A value that is
    // not binary is left unread and gives an empty history.
    if (RegQueryValueExW(key, valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_BINARY) {
        data.resize(size);
        if (RegQueryValueExW(key, valueName, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) size = 0;
        // The second query reports how many bytes it wrote, or the size is 0 after a failure, so
        // the buffer is cut to what was really read.
        data.resize(size);
    }
    RegCloseKey(key);
    FillComboHistory(combo, data.data(), data.size());
}

void SaveSearchHistory(IComboList& combo, const std::wstring& keyPath, const wchar_t* valueName) {
    // The list is built before the registry is touched; entries that differ only in letter case
    // count as one.
    const std::vector<uint8_t> bytes =
        BuildComboHistory(combo, true, CSearchQuickModel::kHistoryEntries, 0, /*ignoreCase=*/true);
    HKEY key = nullptr;
    // This opens the key or creates it when it is missing. If that fails, the history is not saved
    // and the caller is not told.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return;
    // LoadSearchHistory accepts this value type alone, so the two have to change together.
    RegSetValueExW(key, valueName, 0, REG_BINARY, bytes.data(), DWORD(bytes.size()));
    RegCloseKey(key);
}
