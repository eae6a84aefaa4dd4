/*
 * Registers three filter pages with the page factory, each under a name string and with a function
 * that builds a new page and hands its ownership to the caller, taking only the pixel format from
 * the arguments.
 */
#include "EditUI/LocalContrastPages.h"

#include "Edit/FilterPageFactory.h"
#include "EditUI/LCELightCurveDlg.h"
#include "EditUI/LCELightEQDlg.h"
#include "EditUI/LCESimple2Dlg.h"

void RegisterLocalContrastPages() {
    RegisterFilterPage("CLCESimple2Dlg", [](const FilterPageArgs& args) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CLCESimple2Dlg>(args.pixelFormat);
    });
    RegisterFilterPage("CLCELightEQDlg", [](const FilterPageArgs& args) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CLCELightEQDlg>(args.pixelFormat);
    });
    RegisterFilterPage("CLCELightCurveDlg", [](const FilterPageArgs& args) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CLCELightCurveDlg>(args.pixelFormat);
    });
}
