#include "EditUI/ColourCorrectionPages.h"

#include "Edit/FilterPageFactory.h"
#include "EditUI/ColorAutoDlg.h"
#include "EditUI/ColorCastDlg.h"

void RegisterColourCorrectionPages() {
    RegisterFilterPage("CColorAutoDlg", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CColorAutoDlg>();
    });
    RegisterFilterPage("CColorCastDlg", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CColorCastDlg>();
    });
}
