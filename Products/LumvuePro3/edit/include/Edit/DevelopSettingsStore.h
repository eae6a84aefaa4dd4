// Where develop settings travel besides the image: the "Lumvue Develop Settings" clipboard block
// (UTF-16LE text with its terminator) and the develop key of the current user, which holds the
// last used settings and the presets of the whole settings, of one tab and of one group. The
// block is outside input: its decoding never reads past it. Presets are written by develop mode.
//
// A read that fails (no data, an empty block, a missing key or value, a text that does not parse)
// answers 0 and leaves the caller's record and selection as they were: everything is read into a
// temporary first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Develop/DevelopSettingsDocument.h"
#include "ImageLib/DevelopParams.h"

inline constexpr wchar_t kDevelopSettingsKey[] = L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\Develop";
inline constexpr wchar_t kGlobalDevelopPresetsKey[] =
    L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\Develop\\Presets\\Global";
inline constexpr wchar_t kTabDevelopPresetsKey[] =
    L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\Develop\\Presets\\Tab";
inline constexpr wchar_t kGroupDevelopPresetsKey[] =
    L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\Develop\\Presets\\Group";
// The name of the value that keeps the last used settings (and of the presets' first entry).
inline constexpr unsigned kLastDevelopSettingsTextID = 27408;
// The clipboard format, registered by name.
inline constexpr const char* kDevelopSettingsClipboardFormat = "Lumvue Develop Settings";

enum DevelopPresetKind : int { kGlobalDevelopPreset = 0, kTabDevelopPreset = 1, kGroupDevelopPreset = 2 };

// Text 27408, or its English text when the bundle lacks it.
std::wstring LastDevelopSettingsValueName();

// The clipboard block of a settings text: its UTF-16LE units and one zero unit.
std::vector<uint8_t> EncodeDevelopSettingsBlock(const std::wstring& text);
// The text of a block: none (false) for a block of 0 bytes; otherwise the last whole 16-bit unit
// counts as the terminator whatever it holds, and the text ends at the first zero unit.
bool DecodeDevelopSettingsBlock(const void* block, size_t size, std::wstring& text);
// The block decoded and parsed into `settings`, with the groups it held in `groups`; 1 or 0.
int ReadDevelopSettingsBlock(const void* block, size_t size, CDevelopParams* settings, DevelopGroupSelection* groups);

// The key that holds the presets of `kind` (a DevelopPresetKind; `owner` names the tab or the
// group), and the names of its presets (its subkeys) in the registry's order.
std::wstring DevelopPresetsKey(int kind, const std::wstring& owner);
std::vector<std::wstring> DevelopPresetNames(int kind, const std::wstring& owner);
std::vector<std::wstring> DevelopPresetNamesUnder(const std::wstring& presetsKey);
// The names of the global presets (the subkeys of "Presets\Global") in the registry's order.
std::vector<std::wstring> GlobalDevelopPresetNames();

// The last used settings, every group taken; 1 or 0 (no value, or it does not parse).
int ReadLastDevelopSettings(CDevelopParams* settings);
// A preset of `kind` (a DevelopPresetKind): `owner` names the tab or the group and is ignored for
// a global preset. 1, or 0 when the key or the value is missing or it does not parse.
int ReadDevelopPreset(int kind, const std::wstring& owner, const std::wstring& preset, CDevelopParams* settings,
                      DevelopGroupSelection* groups);
int ReadGlobalDevelopPreset(const std::wstring& preset, CDevelopParams* settings, DevelopGroupSelection* groups);
int ReadTabDevelopPreset(const std::wstring& tab, const std::wstring& preset, CDevelopParams* settings,
                         DevelopGroupSelection* groups);
int ReadGroupDevelopPreset(const std::wstring& group, const std::wstring& preset, CDevelopParams* settings,
                           DevelopGroupSelection* groups);
// 1 when applying the preset's groups that `groups` also chooses would leave `current` as it is
// (so a preset sharing no group matches); 0 when it would change it or cannot be read.
int DevelopPresetMatches(int kind, const std::wstring& owner, const std::wstring& preset, const CDevelopParams* current,
                         const DevelopGroupSelection* groups);
