// The main page's decisions that need no window: which preset it selects at start, which new
// preset names it refuses, what Next hands on to the run, and the Z key that shows the other
// preview view while it is held.
#pragma once

#include <string>
#include <vector>

#include "Data/DirRefTable.h"
#include "Win/WinTypes.h"

class CBatchProfile;

// Messages of the main page.
inline constexpr UINT kNoFilesMessage = 12009, kDeletePresetQuestion = 12010, kDeletePresetFailed = 12011,
                      kSavePresetFailed = 12012, kPresetNameTaken = 12014, kEmptyPresetName = 10961;

// The preset that the page selects at start: the one whose name equals the last used one,
// ignoring case; else the first; -1 without presets.
int SelectStartPreset(const std::vector<std::wstring>& names, const std::wstring& lastUsed);

// Whether the preset box already finds `name`: presets are found by the beginning of their names
// in any case, so a new name that begins an existing one ("Web" beside "Web large") could never
// be picked by typing and is refused.
bool IsPresetNameTaken(const std::vector<std::wstring>& names, const std::wstring& name);

// The last used preset, the string value "LastUsedProfile" of the application key (the key is
// made when it is missing); empty when there is none. At most 253 bytes are read, as the finish
// page writes it.
std::wstring ReadLastUsedPreset(const std::wstring& appKey);
bool WriteLastUsedPreset(const std::wstring& appKey, const std::wstring& name);

// Next: the files left in the list go to the run's item table in list order, and the vignette,
// exposure and local contrast records forget that a tab edited them, so the outputs carry no
// exposure warning. kNoFilesMessage, with nothing changed, when the list is empty; else 0.
UINT PrepareBatchRun(CBatchProfile& operations, const CDirRefTable& listed, CDirRefTable& items);

// Z held shows the other preview view: the first press toggles, repeats of the held key do
// nothing, the release toggles back. Each call answers whether the view toggles now.
class CHeldKeyToggle {
public:
    bool KeyDown() {
        if (m_held) return false;
        return m_held = true;
    }
    bool KeyUp() {
        if (!m_held) return false;
        m_held = false;
        return true;
    }
    bool IsHeld() const { return m_held; }

private:
    bool m_held = false;
};
