/*
 * Loads the advanced import settings from a key under HKEY_CURRENT_USER into the import session,
 * and stores them back. Each value is read by itself and reaches the session only once it has been
 * decoded, so a missing or malformed one leaves the session's own setting in place. Reading or
 * writing the whole set touches the fixed date in date mode 2 alone.
 */
#include "Import/ImportAdvancedSettings.h"

#include <memory>

#include "Foundation/NumberFormat.h"
#include "Foundation/RegistryKey.h"
#include "Import/ImportSession.h"
#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

bool ReadImportAdvancedSetting(const std::wstring& keyPath, const wchar_t* name, int kind, CImportSession& session) {
    RegistryKey key;
    if (keyPath.empty() || key.OpenReadKey(HKEY_CURRENT_USER, keyPath.c_str()) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    const std::unique_ptr<BYTE[]> bytes(key.QueryValueAlloc(name, &size));
    if (!bytes) return false;
    switch (kind) {
    case kAdvDateMode:
    case kAdvCompanionMode: {
        // A value too short for 32 bits gives no number and is refused.
        const std::optional<uint32_t> mode = win::ByteCursor(bytes.get(), size).u32();
        if (!mode) return false;
        if (kind == kAdvDateMode) session.SetDateMode(int(*mode));
        else session.SetCompanionMode(int(*mode));
        return true;
    }
    case kAdvFixedDate: {
        const std::optional<SYSTEMTIME> date = SystemTimeFromBytes(bytes.get(), size);
        FILETIME check{};
        // A date the calendar has not, which the importer could not store.
        if (!date || !IsValidSystemTime(*date) || !SystemTimeToFileTime(&*date, &check)) return false;
        session.SetFixedDate(*date);
        return true;
    }
    case kAdvSubfolder:
        session.SetCompanionSubfolder(win::Utf16LEToWide(bytes.get(), size));
        return true;
    default:
        return false;
    }
}

void ReadImportAdvancedSettings(const std::wstring& keyPath, CImportSession& session) {
    ReadImportAdvancedSetting(keyPath, kImportAdvExifDateValue, kAdvDateMode, session);
    // The date mode has to be read first: this test sees the mode just loaded or, failing that,
    // the one the session already had.
    if (session.GetDateMode() == 2) ReadImportAdvancedSetting(keyPath, kImportAdvSysTimeValue, kAdvFixedDate, session);
    ReadImportAdvancedSetting(keyPath, kImportAdvRawJpgValue, kAdvCompanionMode, session);
    ReadImportAdvancedSetting(keyPath, kImportAdvSubFolderValue, kAdvSubfolder, session);
}

namespace {

// Opens the key anew for each value and reports nothing: when the key does not open, that value
// stays as it was.
void WriteValue(const std::wstring& keyPath, const wchar_t* name, const void* data, size_t size, DWORD type) {
    RegistryKey key;
    if (key.OpenWriteKey(HKEY_CURRENT_USER, keyPath.c_str()) != ERROR_SUCCESS) return;
    key.SetValue(name, data, DWORD(size), type);
}

}  // namespace

void WriteImportAdvancedSettings(const std::wstring& keyPath, const CImportSession& session) {
    if (keyPath.empty()) return;
    const DWORD dateMode = DWORD(session.GetDateMode()), companionMode = DWORD(session.GetCompanionMode());
    WriteValue(keyPath, kImportAdvExifDateValue, &dateMode, sizeof dateMode, REG_DWORD);
    // In any other mode a date stored earlier stays in the registry untouched.
    if (dateMode == 2) {
        const std::array<uint8_t, 16> date = SystemTimeBytes(session.GetFixedDate());
        WriteValue(keyPath, kImportAdvSysTimeValue, date.data(), date.size(), REG_BINARY);
    }
    WriteValue(keyPath, kImportAdvRawJpgValue, &companionMode, sizeof companionMode, REG_DWORD);
    const auto name = win::WideToUtf16LE(session.GetCompanionSubfolder(), true);
    WriteValue(keyPath, kImportAdvSubFolderValue, name.data(), name.size(), REG_EXPAND_SZ);
}

std::wstring TrimCompanionSubfolderName(const std::wstring& text) {
    if (text.find(L' ') == std::wstring::npos) return text;
    // With "  raw files " first is 2 and the last non-space is at 10, so 9 characters are kept:
    // "raw files". Only spaces at the ends go, not tabs.
    const size_t first = text.find_first_not_of(L' ');
    return first == std::wstring::npos ? std::wstring() : text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

std::optional<std::wstring> CheckCompanionSubfolderName(const std::wstring& text) {
    std::wstring name = TrimCompanionSubfolderName(text);
    // Tested after the trim, so a text of spaces alone is refused as empty. Refusing both
    // separators keeps a path of several levels out of the name.
    if (name.empty() || name.find_first_of(L"\\/\"*<>?|:'") != std::wstring::npos) return std::nullopt;
    return name;
}
