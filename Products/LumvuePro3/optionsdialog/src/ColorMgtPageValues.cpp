/*
 * Describes colour profiles as text, picks the list entry for each profile box, and moves colour
 * settings between the page and an options instance. ProfileSelections turns stored paths into
 * list positions, and ReadColorMgtControls turns the chosen positions back into paths.
 * CColorMgtPageValues loads a current and a loaded copy, and Save writes the differences one lock
 * at a time. Index -1 means the page's own instance, and only that one can trigger the colour
 * management hook.
 */
#include "OptionsDialog/ColorMgtPageValues.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "Browser/ProfileDescription.h"
#include "Foundation/ResourceModule.h"
#include "Options/AppHooks.h"
#include "Options/DisplayOptions.h"
#include "Options/Options.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"

namespace {

std::wstring Label(UINT id) { return LoadResourceString(nullptr, id); }

// Intents 0 to 3 have consecutive string ids, so intent 2 loads kIntentNames + 2; anything higher
// gets the unknown text.
std::wstring IntentName(uint32_t intent) { return Label(intent <= 3 ? kIntentNames + intent : kUnknownText); }

std::wstring ClassName(uint32_t signature) {
    struct Row {
        uint32_t signature;
        UINT name;
    };
    static constexpr Row kClasses[] = {{0x73636E72, 896}, {0x6D6E7472, 897}, {0x70727472, 898}, {0x6C696E6B, 899},
                                       {0x61627374, 900}, {0x73706163, 901}, {0x6E6D636C, 902}};
    for (const Row& row : kClasses)
        if (row.signature == signature) return Label(row.name);
    return Label(kUnknownText);
}

std::wstring SpaceName(uint32_t signature) {
    struct Row {
        uint32_t signature;
        const wchar_t* name;
    };
    static constexpr Row kSpaces[] = {{0x434D5920, L"CMY"}, {0x434D594B, L"CMYK"}, {0x47524159, L"Gray"},
                                      {0x484C5320, L"Hls"}, {0x48535620, L"Hsv"},  {0x4C616220, L"Lab"},
                                      {0x4C757620, L"Luv"}, {0x52474220, L"RGB"},  {0x58595A20, L"XYZ"},
                                      {0x59436272, L"YCbCr"}, {0x59787920, L"Yxy"}};
    for (const Row& row : kSpaces)
        if (row.signature == signature) return row.name;
    return Label(kUnknownText);
}

// The index of the entry of `path`: that exact path, else the first of that file name (no case).
int EntryOfPath(const std::vector<std::wstring>& list, const std::wstring& path) {
    // The exact path gets a full pass of its own, so an exact match late in the list beats an
    // earlier entry that merely shares the file name. The second pass still finds a profile whose
    // folder has changed.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == path) return int(i);
    const std::wstring name = ProfileFileName(path);
    for (size_t i = 0; i < list.size(); ++i)
        if (win::EqualsNoCase(ProfileFileName(list[i]), name)) return int(i);
    return -1;
}

}  // namespace

// Order is priority: the first folder that exists wins, and an empty string means none does.
std::wstring FirstExistingFolder(const std::vector<std::wstring>& folders) {
    for (const std::wstring& folder : folders) {
        std::error_code error;
        // The error_code overload reports a failed check as false instead of throwing, so an
        // unreadable folder is skipped and the search goes on.
        if (std::filesystem::is_directory(std::filesystem::path(win::WideToUtf8(folder)), error)) return folder;
    }
    return {};
}

void DescribeColorProfile(const std::wstring& path, std::wstring& description) {
    // Cleared before the read, so a profile that cannot be read leaves an empty text and not the
    // previous one.
    description.clear();
    ProfileInfo info;
    if (!ReadProfileInfo(path, info)) return;
    const std::wstring desc = info.hasDescription ? info.description : Label(kUnknownText);
    std::wstring device;
    // The model is shown only behind a manufacturer. Without a manufacturer the description stands
    // in for the device, even if a model is present.
    if (info.hasManufacturer) {
        device = info.manufacturer;
        if (info.hasModel) device += L" - " + info.model;
    } else {
        device = desc;
    }
    description = Label(904) + L":\t\t" + path + L"\r\n";
    description += Label(905) + L":\t\t" + device + L"\r\n";
    description += Label(906) + L"\t" + desc + L"\r\n";
    description += Label(907) + L":\t\t" + IntentName(info.intent) + L"\r\n";
    description += Label(908) + L":\t\t" + ClassName(info.deviceClass) + L"\r\n";
    // String 901 serves twice: as the heading here and as one of the class names in ClassName. The
    // last line has no line break, because ProfileListText adds its own separator.
    description += Label(901) + L":\t" + SpaceName(info.colorSpace);
}

std::wstring ProfileTipText(const std::wstring& description) {
    std::wstring tip = description;
    // Each tab becomes one space, so the length and the line breaks stay the same.
    for (wchar_t& c : tip)
        if (c == L'\t') c = L' ';
    return tip;
}

std::wstring ProfileListText(const std::wstring& folder, const std::vector<std::wstring>& profiles) {
    // The label is the page's own; the folder is the one the list was taken from first.
    std::wstring text = L"Windows Color Directory:\r\n" + folder + L"\r\n\r\n";
    for (const std::wstring& path : profiles) {
        std::wstring description;
        DescribeColorProfile(path, description);
        text += description;
        // Added for an unreadable profile too, which therefore shows up as a blank gap.
        text += L"\r\n\r\n";
    }
    return text;
}

// Gives each box a position in the list, or -1 for all of them when the list is empty. Otherwise a
// box gets its stored profile if that is found, and the common starting entry if it is not.
std::array<int, kProfileBoxes> ProfileSelections(const std::vector<std::wstring>& list,
                                                 const std::array<std::wstring, kProfileBoxes>& stored) {
    std::array<int, kProfileBoxes> selections{-1, -1, -1, -1};
    if (list.empty()) return selections;
    // The last file name that starts with "sRGB" exactly; each box takes the first entry that
    // starts with that name, ignoring case.
    std::wstring srgb;
    for (const std::wstring& path : list) {
        const std::wstring name = ProfileFileName(path);
        if (name.compare(0, 4, L"sRGB") == 0) srgb = name;
    }
    // Entry 0 is the fallback when no name starts with "sRGB". With /a/SRGB.icm and /b/sRGB.icm
    // the loop above keeps "sRGB.icm" from the second, but the search below ignores case and so
    // settles on position 0.
    int start = 0;
    if (!srgb.empty())
        for (size_t i = 0; i < list.size(); ++i) {
            const std::wstring name = ProfileFileName(list[i]);
            if (name.size() >= srgb.size() && win::EqualsNoCase(std::wstring_view(name).substr(0, srgb.size()), srgb)) {
                start = int(i);
                break;
            }
        }
    for (int box = 0; box < kProfileBoxes; ++box) {
        selections[size_t(box)] = start;
        // An empty stored path is skipped so that it does not go through the file name search.
        if (stored[size_t(box)].empty()) continue;
        if (const int at = EntryOfPath(list, stored[size_t(box)]); at >= 0) selections[size_t(box)] = at;
    }
    return selections;
}

// Takes over what the controls show. A box or intent list with nothing selected (-1) keeps the
// value already in `values`, so a stored profile missing from the list is not wiped.
void ReadColorMgtControls(const std::vector<std::wstring>& list, const ColorMgtControls& controls,
                          ColorMgtValues& values) {
    for (int box = 0; box < kProfileBoxes; ++box) {
        const int at = controls.selections[size_t(box)];
        if (at >= 0 && size_t(at) < list.size()) values.profiles[size_t(box)] = list[size_t(at)];
    }
    if (controls.basicIntent >= 0) values.basicIntent = controls.basicIntent;
    if (controls.proofIntent >= 0) values.proofIntent = controls.proofIntent;
    values.enabled = controls.enabled ? 1 : 0;
    values.useEmbedded = controls.useEmbedded ? 1 : 0;
    // The control is the "off" button, so its state is inverted.
    values.proof = controls.proofOff ? 0 : 1;
}

namespace {

OptionsPtr<CColorMgtOptions> Instance(COptions& options, int index) {
    return index < 0 ? options.GetColorMgtOptions() : options.GetColorMgtOptionsAt(index);
}

// One value of the instance: a read or write under its lock, released at once.
template <class T>
T ReadOne(COptions& options, int index, T CColorMgtOptions::*member) {
    OptionsPtr<CColorMgtOptions> group = Instance(options, index);
    auto lock = group.Lock();
    // Without an object the result is T{}: 0 for a number, an empty string for a path.
    return lock.Get() ? lock.Get()->*member : T{};
}

template <class T>
void WriteOne(COptions& options, int index, T CColorMgtOptions::*member, const T& value) {
    OptionsPtr<CColorMgtOptions> group = Instance(options, index);
    auto lock = group.Lock();
    if (CColorMgtOptions* object = lock.Get()) object->*member = value;
}

}  // namespace

// Valid indexes run from -1 to kColorMgtInstances - 1. Load and Save both check this before any
// access, since the index goes straight into GetColorMgtOptionsAt.
bool CColorMgtPageValues::InRange() const { return m_index >= -1 && m_index < COptions::kColorMgtInstances; }

// An index out of range only resets displayChanged and leaves both copies as they were. Each value
// is read under its own lock, so the set is not one snapshot if another thread writes in between.
void CColorMgtPageValues::Load(COptions& options) {
    displayChanged = false;
    if (!InRange()) return;
    ColorMgtValues& v = current;
    v.profiles[kInputProfileBox] = ReadOne(options, m_index, &CColorMgtOptions::m_inputProfile);
    v.profiles[kMonitorProfileBox] = ReadOne(options, m_index, &CColorMgtOptions::m_monitorProfile);
    v.profiles[kPrinterProfileBox] = ReadOne(options, m_index, &CColorMgtOptions::m_printerProfile);
    v.profiles[kProofProfileBox] = ReadOne(options, m_index, &CColorMgtOptions::m_proofProfile);
    v.basicIntent = ReadOne(options, m_index, &CColorMgtOptions::m_basicIntent);
    v.proofIntent = ReadOne(options, m_index, &CColorMgtOptions::m_proofIntent);
    v.enabled = ReadOne(options, m_index, &CColorMgtOptions::m_enabled);
    v.proof = ReadOne(options, m_index, &CColorMgtOptions::m_proof);
    v.useEmbedded = ReadOne(options, m_index, &CColorMgtOptions::m_useEmbedded);
    v.enabledPreview = ReadOne(options, m_index, &CColorMgtOptions::m_enabledPreview);
    loaded = current;
}

// Returns whether any value differed. displayChanged is narrower: it is set only for the page's
// own instance and only by values passed with `true` below. Changing just the proof intent, for
// example, returns true but leaves displayChanged alone. Only Load clears the flag.
bool CColorMgtPageValues::Save(COptions& options) {
    if (!InRange()) return false;
    bool modified = false;
    const bool page = m_index < 0;
    auto put = [&](auto member, const auto& value, const auto& was, bool display) {
        if (value == was) return;
        WriteOne(options, m_index, member, value);
        modified = true;
        if (display && page) displayChanged = true;
    };
    const ColorMgtValues& v = current;
    const ColorMgtValues& l = loaded;
    put(&CColorMgtOptions::m_inputProfile, v.profiles[kInputProfileBox], l.profiles[kInputProfileBox], true);
    put(&CColorMgtOptions::m_enabled, v.enabled, l.enabled, true);
    put(&CColorMgtOptions::m_proof, v.proof, l.proof, false);
    put(&CColorMgtOptions::m_monitorProfile, v.profiles[kMonitorProfileBox], l.profiles[kMonitorProfileBox], true);
    put(&CColorMgtOptions::m_printerProfile, v.profiles[kPrinterProfileBox], l.profiles[kPrinterProfileBox], false);
    put(&CColorMgtOptions::m_basicIntent, v.basicIntent, l.basicIntent, true);
    put(&CColorMgtOptions::m_proofProfile, v.profiles[kProofProfileBox], l.profiles[kProofProfileBox], false);
    put(&CColorMgtOptions::m_proofIntent, v.proofIntent, l.proofIntent, false);
    put(&CColorMgtOptions::m_useEmbedded, v.useEmbedded, l.useEmbedded, true);
    put(&CColorMgtOptions::m_enabledPreview, v.enabledPreview, l.enabledPreview, true);
    // Called once after all the writes, with the complete current set, so several changes give a
    // single call. Colour management counts as on only if both the main and the preview switch are
    // set.
    if (page && displayChanged)
        CallColorManagementHook(v.profiles[kInputProfileBox], v.profiles[kMonitorProfileBox], v.basicIntent,
                                v.enabled && v.enabledPreview, v.useEmbedded);
    return modified;
}
