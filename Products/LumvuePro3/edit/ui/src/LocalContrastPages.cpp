#include "EditUI/LocalContrastPages.h"

#include "Edit/FilterPageFactory.h"
#include "EditUI/LCESimple2Dlg.h"

void RegisterLocalContrastPages() {
    RegisterFilterPage("CLCESimple2Dlg", [](const FilterPageArgs& args) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CLCESimple2Dlg>(args.pixelFormat);
    });
}
