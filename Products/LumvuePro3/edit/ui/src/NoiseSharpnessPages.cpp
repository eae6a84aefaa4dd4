#include "EditUI/NoiseSharpnessPages.h"

#include "Edit/FilterPageFactory.h"
#include "EditUI/NoiseAddDlg.h"
#include "EditUI/NoiseRemoveDlg.h"

void RegisterNoiseSharpnessPages() {
    RegisterFilterPage("CNoiseRemoveDlg", [](const FilterPageArgs& args) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CNoiseRemoveDlg>(args.pixelFormat);
    });
    RegisterFilterPage("CNoiseAddDlg", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CNoiseAddDlg>();
    });
}
