// A memory card's acquire choices, stored whole as the data block of the card's sync-device
// record in the catalog: 13 little-endian int32 (0-48), then three zero-terminated UTF-16LE
// texts of fixed width (the naming template at 52, the destination folder at 564 and the
// subfolder name at 1076). The block is outside data: it is read through the bounds-checked
// cursor, and a block of any other size is never read partly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Browser/SyncDevices.h"
#include "Win/WinError.h"
#include "Win/WinTypes.h"

inline constexpr size_t kAcquireSyncTemplateUnits = 256, kAcquireSyncFolderUnits = 256,
                        kAcquireSyncSubfolderUnits = 300;

// Destination modes, delete modes, delete choices, policies and age units of the record.
inline constexpr int32_t kAcquireDestinationAsk = 0, kAcquireDestinationMyPictures = 1, kAcquireDestinationStored = 2;
inline constexpr int32_t kAcquireDeleteAsk = 0, kAcquireDeleteAll = 1, kAcquireDeleteByChoice = 2;
inline constexpr int32_t kAcquireKeepAndRemember = 0, kAcquireChooseToDelete = 1, kAcquireDeleteEvery = 2,
                         kAcquireDeleteByPolicy = 3;
inline constexpr int32_t kAcquirePolicyFreePercent = 0, kAcquirePolicyRoomForPictures = 1, kAcquirePolicyOlderThan = 2;
inline constexpr int32_t kAcquireAgeDays = 0, kAcquireAgeWeeks = 1, kAcquireAgeMonths = 2, kAcquireAgeYears = 3;

struct AcquireSyncSettings {
    int32_t Rename = 0;
    int32_t AutoRotate = 1;
    int32_t ExtraChoice = 0;
    // 0 takes only the new items without showing them; 1 shows the files on every run.
    int32_t ChooseImages = 1;
    int32_t DestinationMode = kAcquireDestinationAsk;
    int32_t DeleteMode = kAcquireDeleteAsk;
    int32_t DeleteChoice = kAcquireKeepAndRemember;
    int32_t Policy = kAcquirePolicyFreePercent;
    int32_t AgeUnit = kAcquireAgeMonths;
    // 0 a subfolder named after the day of the acquisition, 1 none.
    int32_t SubfolderChoice = 0;
    int32_t KeepFreePercent = 10;
    int32_t KeepRoomPictures = 100;
    int32_t AgeCount = 6;
    // The texts keep the units as stored, also past their zero, so a block read and written back
    // is the same block.
    char16_t Template[kAcquireSyncTemplateUnits] = {};
    char16_t DestinationFolder[kAcquireSyncFolderUnits] = {};
    char16_t SubfolderName[kAcquireSyncSubfolderUnits] = {};
};
static_assert(sizeof(AcquireSyncSettings) == kCardSettingsSize, "a card's block is stored whole");
static_assert(offsetof(AcquireSyncSettings, Template) == 52 && offsetof(AcquireSyncSettings, DestinationFolder) == 564 &&
              offsetof(AcquireSyncSettings, SubfolderName) == 1076);

// A fixed field's text up to its first zero (or its end), and the text put in: cut to the field's
// width less the zero on a character boundary, the rest of the field zeroed.
template <size_t N>
std::wstring AcquireSyncText(const char16_t (&field)[N]);
template <size_t N>
void SetAcquireSyncText(char16_t (&field)[N], const std::wstring& text);

// The record of a card's block. ERROR_SUCCESS; ERROR_INVALID_DATA for a block that is not
// kCardSettingsSize bytes, when `out` holds the defaults and nothing of the block.
DWORD ReadAcquireSyncSettings(const uint8_t* data, size_t size, AcquireSyncSettings& out);
// The block of kCardSettingsSize bytes.
std::vector<uint8_t> WriteAcquireSyncSettings(const AcquireSyncSettings& settings);

extern template std::wstring AcquireSyncText(const char16_t (&)[kAcquireSyncTemplateUnits]);
extern template std::wstring AcquireSyncText(const char16_t (&)[kAcquireSyncSubfolderUnits]);
extern template void SetAcquireSyncText(char16_t (&)[kAcquireSyncTemplateUnits], const std::wstring&);
extern template void SetAcquireSyncText(char16_t (&)[kAcquireSyncSubfolderUnits], const std::wstring&);
