#include "EditUI/NoiseSharpnessPages.h"

#include "Edit/FilterPageFactory.h"
#include "EditUI/NoiseAddDlg.h"
#include "EditUI/NoiseRemoveDlg.h"
#include "EditUI/SharpnessBlurDlg.h"
#include "EditUI/SharpnessSimpleDlg.h"
#include "EditUI/SharpnessUnsharpMaskDlg.h"

void RegisterNoiseSharpnessPages() {
    RegisterFilterPage("CNoiseRemoveDlg", [](const FilterPageArgs& args) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CNoiseRemoveDlg>(args.pixelFormat);
    });
    RegisterFilterPage("CNoiseAddDlg", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CNoiseAddDlg>();
    });
    RegisterFilterPage("CSharpnessSimpleDlg", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CSharpnessSimpleDlg>();
    });
    RegisterFilterPage("CSharpnessUnsharpMaskDlg", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CSharpnessUnsharpMaskDlg>();
    });
    RegisterFilterPage("CSharpnessBlurDlg", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CSharpnessBlurDlg>();
    });
}
