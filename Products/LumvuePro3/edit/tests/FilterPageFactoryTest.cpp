/*
 * Tests the table that makes filter pages from class names. A maker registered under a name is
 * called with the page arguments, and a test page that keeps them shows what arrived. The
 * registrations are global, so the test clears them before it starts and after it ends.
 */
#include <gtest/gtest.h>

#include "Edit/FilterPageBase.h"
#include "Edit/FilterPageFactory.h"

namespace FilterPageFactoryTest_cpp {
namespace {
namespace {

// A page that shows the arguments it was made with.
class ArgsPage : public CFilterPageBase {
public:
    explicit ArgsPage(const FilterPageArgs& args) : args(args) {}
    int CreatePage(wxWindow*) override { return 1; }
    int GetTabInfo(FilterTabInfo*, IFilterCB*) override { return 1; }
    int RenderFilteredImage(const CDIBPtr&, CDIBPtr*, RECT, int, int, PixelProgressFunc, void*, int) override { return 1; }
    std::wstring GetTitle(int) override { return L"Args"; }
    void GetSettings(std::wstring&) override {}
    FilterPageArgs args;
};

}  // namespace

TEST(FilterPageFactory, RegisteredClassesAreMadeWithTheirArgumentsAndOthersAreNot) {
    ClearFilterPageRegistrations();
    EXPECT_FALSE(IsFilterPageRegistered("CWindDlg"));
    // An unknown name yields null, so callers have to check the result.
    EXPECT_EQ(CreateFilterPage("CWindDlg", {}), nullptr);

    RegisterFilterPage("CWindDlg", [](const FilterPageArgs& a) { return std::make_unique<ArgsPage>(a); });
    // A maker that refuses the arguments makes nothing.
    RegisterFilterPage("CSliderTabFilterPage", [](const FilterPageArgs& a) -> std::unique_ptr<CFilterPageBase> {
        // Default arguments have a title id of 0 and get null from this maker, although its name
        // is registered; 26781 gets a page.
        return a.sliderTitleId ? std::make_unique<ArgsPage>(a) : nullptr;
    });
    auto page = CreateFilterPage("CWindDlg", {40, nullptr, 2, 0});
    ASSERT_NE(page, nullptr);
    // The cast holds because the maker registered above builds an ArgsPage.
    EXPECT_EQ(static_cast<ArgsPage&>(*page).args.pixelFormat, 40);
    EXPECT_EQ(static_cast<ArgsPage&>(*page).args.mode, 2);
    EXPECT_EQ(CreateFilterPage("CSliderTabFilterPage", {}), nullptr);
    EXPECT_NE(CreateFilterPage("CSliderTabFilterPage", {.sliderTitleId = 26781}), nullptr);
    // Names are matched exactly; an empty maker takes a registration back.
    EXPECT_EQ(CreateFilterPage("cwinddlg", {}), nullptr);
    RegisterFilterPage("CWindDlg", nullptr);
    EXPECT_FALSE(IsFilterPageRegistered("CWindDlg"));
    ClearFilterPageRegistrations();
}

}  // namespace
}  // namespace FilterPageFactoryTest_cpp
