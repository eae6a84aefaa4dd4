#include "EditUI/ExposureFilterPages.h"

#include "Edit/FilterPageFactory.h"
#include "EditUI/CurvesDlg.h"
#include "EditUI/ExposureLevelsDlg.h"

void RegisterExposureFilterPages() {
    RegisterFilterPage("CCurvesDlg", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CCurvesDlg>();
    });
    RegisterFilterPage("CExposureLevelsDlg", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CExposureLevelsDlg>();
    });
}
