// Which pages a filter group dialog shows, decided without windows. Each group has its pages in
// the order of its tabs; a page is added when it passes, in this order, the group's selector (the
// one tab asked for, or -1 for all), its own pixel-format test, and, for the groups that consult
// the edit manager's filter registry, that registry's availability of its filter. A page that
// fails is still made with its group, so that its dialog's members are the same whatever the
// image; it only gets no tab.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Edit/FilterGroupKeys.h"
#include "Win/WinTypes.h"

// The slider pages' class (one class, described by its filter's title string).
inline constexpr const char* kSliderPageClass = "CSliderTabFilterPage";

// How a group dialog's constructor takes its second argument.
enum class GroupArgument { Selector, Manager, Mode, None, ModeThenSelector };

// The pixel formats a page's own test accepts.
enum PageFormats : unsigned {
    kFormat40 = 0x1,
    kFormat48 = 0x2,
    kFormat72 = 0x4,
    kFormat80 = 0x8,
    kAnyFormat = ~0u,
};

struct GroupPageDescription {
    const char* className;
    int selector;                     // the tab value that asks for this page alone; -1: none
    unsigned formats;                 // PageFormats
    UINT titleId = 0;                 // the slider page's filter, or the registry entry consulted
    bool onlyWhenAvailable = false;   // added only when the registry offers titleId
    bool needsSwitch = false;         // made only when the switch value exists (colour temperature)
};

struct FilterGroupDescription {
    FilterGroupType type;
    const wchar_t* sheetName;  // also the value name of the group's last used tab
    GroupArgument argument;
    std::vector<GroupPageDescription> pages;  // in the order of the tabs
};

// The group of a group key (compared with case); null for any other text.
const FilterGroupDescription* FindFilterGroup(std::wstring_view key);
// The 25 group dialogs, in the group types' order.
const std::vector<FilterGroupDescription>& FilterGroupDescriptions();

// Whether a page's own test accepts the pixel format.
bool PageAcceptsFormat(unsigned formats, int pixelFormat);

struct PlannedPage {
    std::string className;
    int selector = -1;
    UINT titleId = 0;
    bool added = false;
};
using GroupPagePlan = std::vector<PlannedPage>;

// The filter registry's answer whether the filter titled by a string id may be shown.
using FilterAvailability = std::function<bool(UINT titleId)>;

// The pages of the group of `key` that its dialog makes, in the order of its tabs, each with
// whether it is added: for the image's `pixelFormat`, the requested `selector` (-1: every page),
// the registry's availability (none: nothing optional is available) and whether the colour
// temperature switch exists. Empty for an unknown key.
GroupPagePlan PlanGroup(std::wstring_view key, int pixelFormat, int selector, const FilterAvailability& isAvailable,
                        bool switchExists);

// Whether opening the group of `key` at `page` shows the page asked for: a group that takes a
// selector must add one page for it whose class a page library has registered; in the others the
// tab `page` is the page-th added page, which is the right one only when every added page up to
// it is registered (-1: any registered page). The colour temperature page counts only when its
// switch exists (`switchExists`).
bool GroupOffersPage(std::wstring_view key, int pixelFormat, int page, const FilterAvailability& isAvailable,
                     bool switchExists);

// The colour temperature page's switch: HKEY_CURRENT_USER "Software\Vyk Systems\Lumvue" holds a
// value "EasterEgg1" of any type. A key that cannot be opened reads as no switch.
bool ColorTemperatureSwitchExists();
inline constexpr const wchar_t* kColorTemperatureSwitchKey = L"Software\\Vyk Systems\\Lumvue";
inline constexpr const wchar_t* kColorTemperatureSwitchValue = L"EasterEgg1";
