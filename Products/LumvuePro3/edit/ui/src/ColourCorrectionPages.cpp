/*
 * Registers a factory for each colour correction page under its class name, so that pages can be
 * created from a string. RegisterColourCorrectionPages has to run before a page is asked for by
 * name.
 */
#include "EditUI/ColourCorrectionPages.h"

#include "Edit/FilterPageFactory.h"
#include "EditUI/AdvancedHSLDlg.h"
#include "EditUI/ChannelMixerDlg.h"
#include "EditUI/ColorAutoDlg.h"
#include "EditUI/ColorCastDlg.h"
#include "EditUI/ColorHSLDlg.h"
#include "EditUI/ColorTemperatureDlg.h"
#include "EditUI/ColorRGBDlg.h"

namespace {

// The factory ignores its arguments and makes a new page at each call, owned by the caller.
template <class Page>
void Register(const char* pageClass) {
    RegisterFilterPage(pageClass, [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<Page>();
    });
}

}  // namespace

void RegisterColourCorrectionPages() {
    // The string must match the page's own: CColorAutoDlg also passes it to ColourPage.
    Register<CColorAutoDlg>("CColorAutoDlg");
    Register<CColorCastDlg>("CColorCastDlg");
    Register<CColorHSLDlg>("CColorHSLDlg");
    Register<CColorRGBDlg>("CColorRGBDlg");
    Register<CChannelMixerDlg>("CChannelMixerDlg");
    Register<CAdvancedHSLDlg>("CAdvancedHSLDlg");
    Register<CColorTemperatureDlg>("CColorTemperatureDlg");
}
