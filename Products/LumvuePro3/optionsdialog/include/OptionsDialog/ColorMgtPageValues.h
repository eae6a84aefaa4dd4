// What the colour management page of the options dialog decides without a window: the profile
// files of the colour-profile folders and their order, the profile descriptions of its tips and of
// the list of all profiles, which entry each profile box selects, what the boxes give back, and
// which of the ten values a save writes (and whether that changes the display).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "ImageDocument/ColorProfileFiles.h"
#include "Win/WinTypes.h"

class COptions;

// The first of `folders` that exists (empty when none does): the one the list of profiles names.
std::wstring FirstExistingFolder(const std::vector<std::wstring>& folders);

// The strings of the descriptions and the intent lists.
inline constexpr UINT kIntentNames = 892;  // 892 to 895: intents 0 to 3
inline constexpr UINT kUnknownText = 903;

// The six lines of a profile's description (labels from the string table, tab-separated); empty
// for a file that cannot be opened or that Little CMS cannot read.
void DescribeColorProfile(const std::wstring& path, std::wstring& description);
// A profile box's tip: the description with every tab a space.
std::wstring ProfileTipText(const std::wstring& description);
// The text of the list of all profiles: the folder, then each description and a blank line.
std::wstring ProfileListText(const std::wstring& folder, const std::vector<std::wstring>& profiles);

// The four profile boxes, in the order the page fills and saves them.
enum ColorProfileBox : int { kInputProfileBox, kMonitorProfileBox, kPrinterProfileBox, kProofProfileBox, kProfileBoxes };

// The page's ten values.
struct ColorMgtValues {
    std::array<std::wstring, kProfileBoxes> profiles;
    int basicIntent = 0, proofIntent = 1, enabled = 0, proof = 0, useEmbedded = 0, enabledPreview = 0;
};

// What the four boxes select after filling (-1: none); the boxes hold the list's file names in
// list order, so that position i is entry i. Each box starts at its entry of the last sRGB name
// (entry 0 without one) and then shows its stored profile: the entry of that exact path, else
// the first entry of that file name (no case).
std::array<int, kProfileBoxes> ProfileSelections(const std::vector<std::wstring>& list,
                                                 const std::array<std::wstring, kProfileBoxes>& stored);

// What the controls give back: the path of each box's selected position (a box without one keeps
// its value), the intents of the two lists (no selection keeps the value), the two switches and
// soft proofing on when its off button is not checked.
struct ColorMgtControls {
    std::array<int, kProfileBoxes> selections{-1, -1, -1, -1};
    int basicIntent = -1, proofIntent = -1;
    bool enabled = false, useEmbedded = false, proofOff = true;
};
void ReadColorMgtControls(const std::vector<std::wstring>& list, const ColorMgtControls& controls,
                          ColorMgtValues& values);

// The values of the default instance (index -1) or of comparison instance 0 to 3, read one lock
// per value; loaded and written by the page and its comparison subclass.
class CColorMgtPageValues {
public:
    // An index outside -1 to 3 reads and writes nothing.
    explicit CColorMgtPageValues(int index = -1) : m_index(index) {}

    bool InRange() const;
    // Reads the ten values into the current and the loaded copy.
    void Load(COptions& options);
    // Writes each value that differs from its loaded copy, one lock per value, in the page's
    // order; true when one was written. For the default instance a written display value (input,
    // monitor, intent, on, embedded, preview) sets the display-changed flag, and the application's
    // colour management gets the new settings once; the comparison instances set no flag and
    // call nothing.
    bool Save(COptions& options);

    ColorMgtValues current, loaded;
    bool displayChanged = false;

private:
    int m_index;
};
