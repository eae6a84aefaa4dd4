// Every described slider page of the program: the eight group dialogs' page lists in tab order
// (with their own pages standing where they are listed) and the description of each slider page,
// found by its title string id.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Edit/SliderPageDescription.h"

struct CataloguePage {
    UINT titleId = 0;
    bool onlyIfAvailable = false;  // added only when the sheet's availability check accepts the title
    bool sliderPage = true;        // false: one of the group dialog's own pages
};

struct CatalogueGroup {
    const char* key;  // "DistortCorrect", "Light", "Effects Color", "Artistic", "Edges", ...
    std::vector<CataloguePage> pages;
};

const std::vector<CatalogueGroup>& SliderPageCatalogue();

// Captions come from the language resources by id.
using CaptionLoader = std::function<std::wstring(UINT id)>;
// Describes the slider page titled `titleId` into `out`; false for a title the catalogue lacks.
bool DescribeSliderPage(UINT titleId, const CaptionLoader& load, SliderPageDescription& out);
