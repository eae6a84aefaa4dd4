#include "EditUI/ExposureFilterPages.h"

#include "Edit/FilterPageFactory.h"
#include "EditUI/CurvesDlg.h"
#include "EditUI/ExposureAutoDlg.h"
#include "EditUI/ExposureBrightnessDlg.h"
#include "EditUI/ExposureLevelsDlg.h"

void RegisterExposureFilterPages() {
    RegisterFilterPage("CCurvesDlg", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CCurvesDlg>();
    });
    RegisterFilterPage("CExposureLevelsDlg", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CExposureLevelsDlg>();
    });
}

void RegisterExposureBrightnessAutoPages() {
    RegisterFilterPage("CExposureBrightnessDlg", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CExposureBrightnessDlg>();
    });
    RegisterFilterPage("CExposureAutoDlg", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CExposureAutoDlg>();
    });
}
