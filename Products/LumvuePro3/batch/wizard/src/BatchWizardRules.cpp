/*
 * Chooses the preset to start on, compares preset names without regard to case, keeps one name in
 * the current user's registry hive, and readies a profile and file list for a run. The name
 * WriteLastUsedPreset stores is read by ReadLastUsedPreset, in the form SelectStartPreset takes
 * for its search. A registry failure comes back as an empty text or as false.
 */
#include "BatchWizard/BatchWizardRules.h"

#include <cwctype>

#include "BatchProfileSet/BatchProfile.h"
#include "Foundation/RegistryKey.h"

namespace {

constexpr const wchar_t* kLastUsedValue = L"LastUsedProfile";
constexpr size_t kLastUsedUnits = (253 - 1) / 2;

wchar_t Fold(wchar_t c) { return wchar_t(std::towlower(wint_t(c))); }

bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

// The length test comes first, so a text shorter than the prefix is never compared. An empty
// prefix matches any text.
bool BeginsNoCase(const std::wstring& text, const std::wstring& prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

// Gives −1 for an empty list and entry 0 when the name is not in it. Of two names that differ only
// in case, the first wins.
int SelectStartPreset(const std::vector<std::wstring>& names, const std::wstring& lastUsed) {
    if (names.empty()) return -1;
    for (size_t i = 0; i < names.size(); ++i)
        if (EqualNoCase(names[i], lastUsed)) return int(i);
    return 0;
}

bool IsPresetNameTaken(const std::vector<std::wstring>& names, const std::wstring& name) {
    for (const std::wstring& existing : names)
        if (BeginsNoCase(existing, name)) return true;
    return false;
}

std::wstring ReadLastUsedPreset(const std::wstring& appKey) {
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, appKey.c_str()) != ERROR_SUCCESS) return {};
    std::wstring text;
    if (key.QueryStringValue(kLastUsedValue, text) != ERROR_SUCCESS) return {};
    // The page reads 253 bytes with the terminator: 126 units of text.
    if (text.size() > kLastUsedUnits) text.resize(kLastUsedUnits);
    return text;
}

bool WriteLastUsedPreset(const std::wstring& appKey, const std::wstring& name) {
    RegistryKey key;
    if (key.CreateWriteKey(HKEY_CURRENT_USER, appKey.c_str()) != ERROR_SUCCESS) return false;
    return key.SetString(kLastUsedValue, name.c_str()) == ERROR_SUCCESS;
}

UINT PrepareBatchRun(CBatchProfile& operations, const CDirRefTable& listed, CDirRefTable& items) {
    if (listed.GetCount() == 0) return kNoFilesMessage;
    // Filled apart and assigned at the end, so the loop still reads the whole list if `listed` and
    // `items` are one table. Null entries are dropped.
    CDirRefTable files;
    for (int i = 0; i < listed.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = listed.GetAt(i)) files.Add(item);
    items = files;
    for (const int type : {int(CBatchProfile::kVignette), int(CBatchProfile::kExposure), int(CBatchProfile::kLCE)})
        if (CBatchProOperation* record = operations.GetOperation(type)) record->SetPageFlag(0);
    return 0;
}
