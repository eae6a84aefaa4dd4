// The filter pages the group dialogs can build, by class name. A group asks for its pages here
// instead of naming their classes, so that each page library registers its pages (at program
// start, or in a test) and the groups need no change when a page arrives: a page whose class is
// not registered is left out of its group as a page that refuses the image's format is.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Win/WinTypes.h"

class CFilterPageBase;
class IFilterCB;

// What a group hands to the page it asks for; a page reads only what its class needs.
struct FilterPageArgs {
    int pixelFormat = 0;        // the edited image's pixel-format code
    IFilterCB* host = nullptr;  // the edit manager, for the pages that consult its registry
    int mode = 0;               // the crop and resize pages' mode value
    UINT sliderTitleId = 0;     // which effect a described slider page shows (its title string)
};

using FilterPageMaker = std::function<std::unique_ptr<CFilterPageBase>(const FilterPageArgs&)>;

// Registers (or replaces) the maker of `className`, e.g. "CExposureLevelsDlg".
void RegisterFilterPage(const std::string& className, FilterPageMaker maker);
// Forgets every registration (tests).
void ClearFilterPageRegistrations();
bool IsFilterPageRegistered(const std::string& className);
// A new page of `className`, or null when no page library registered it or its maker refused.
std::unique_ptr<CFilterPageBase> CreateFilterPage(const std::string& className, const FilterPageArgs& args);
