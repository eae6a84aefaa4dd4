/*
 * Tests the common base of the filter pages through a minimal page, a fake host and preset
 * controls that log their calls. The page receives its host in GetTabInfo and attaches to the
 * host's tool in Observe, so a test has to call GetTabInfo, CreateTool and Observe in this order.
 * What deactivation and destruction do is then read from the host's log and its count of living
 * tools. The other tests call the base directly for its defaults, stored settings, remembered
 * render request and preset hooks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Edit/EditMaskBuffer.h"
#include "Edit/FilterPageBase.h"
#include "FakeFilterHost.h"

namespace FilterPageBaseTest_cpp {
namespace {
namespace {

class Page : public CFilterPageBase {
public:
    int CreatePage(wxWindow*) override { return 1; }
    // Keeps the host for the base, whose teardown works through m_host; the comma expression then
    // returns 1.
    int GetTabInfo(FilterTabInfo*, IFilterCB* host) override { return m_host = host, 1; }
    int RenderFilteredImage(const CDIBPtr&, CDIBPtr*, RECT, int, int, PixelProgressFunc, void*, int) override { return 1; }
    std::wstring GetTitle(int) override { return L"Vignette"; }
    void GetSettings(std::wstring& text) override { text = L"<plain/>"; }
    // The flag is written into the text, so a test can tell which of the two getters the base has
    // called.
    void GetSettingsText(std::wstring& text, int flag) override { text = L"<for " + std::to_wstring(flag) + L"/>"; }
    int HasPresets() override { return presets; }
    // Needs the host and an existing tool. Attaching makes the page one of the tool's observers,
    // which is how it learns that the tool has gone.
    void Observe() { m_tool = static_cast<CSubject*>(m_host->GetTool()), m_tool->Attach(this); }
    // Read at each HasPresets call, so a test can turn presets off while the controls remain
    // connected.
    int presets = 1;
};

// Preset controls that count what the page asked.
struct Presets : IPagePresets {
    std::vector<std::string> calls;
    bool current = false;
    int LoadPresets(const std::wstring&) override { return calls.push_back("Load"), 1; }
    int SavePresets() override { return calls.push_back("Save"), 1; }
    int AddDefaultPresets() override { return calls.push_back("Defaults"), 1; }
    int StoreLastUsed() override { return calls.push_back("StoreLastUsed"), 1; }
    int SelectLastUsed() override { return calls.push_back("SelectLastUsed"), 1; }
    bool HasCurrentEntry() const override { return current; }
    void ClearSelection() override { calls.push_back("ClearSelection"); }
};

}  // namespace

TEST(FilterPageBase, DefaultsOfTheOperations) {
    Page page;
    FakeFilterHost host;
    EXPECT_EQ(page.GetDescription(), L"Vignette");
    EXPECT_EQ(page.HasEffect(0), 1);
    EXPECT_EQ(page.IsModified(), 1);
    EXPECT_EQ(page.GetRenderMode(), 3);
    EXPECT_EQ(page.HasPresets(), 1);
    EXPECT_EQ(page.HandlesEKey(), 0);
    EXPECT_EQ(page.OnHostKey(27), 0);
    EXPECT_EQ(page.QueryPageFlag(), 0);
    EXPECT_EQ(page.GetHelpId(), 0);
    EXPECT_EQ(page.IsThemed(), 1);
    page.SetThemed(0);
    EXPECT_EQ(page.IsThemed(), 0);
    // The base deletes the mask it is given (the sanitizer build sees a leak otherwise).
    page.SetSelectionMask(new EditMaskBuffer(8, 8));
    page.SetSelectionMask(nullptr);
}

// The item's data is the text and one zero character; a flag asks for the text of its purpose.
TEST(FilterPageBase, StoreSettingsPutsTheTextAndAZeroIntoTheItem) {
    Page page;
    CPresetItem item;
    EXPECT_EQ(page.StoreSettings(&item, 0), 1);
    EXPECT_EQ(std::wstring(item.data.data()), L"<plain/>");
    // Eight characters and the zero make nine elements; the size includes the terminator.
    EXPECT_EQ(item.data.size(), std::wstring(L"<plain/>").size() + 1);
    EXPECT_EQ(item.data.back(), L'\0');
    // Storing into the same item replaces the earlier text instead of adding to it.
    EXPECT_EQ(page.StoreSettings(&item, 2), 1);
    EXPECT_EQ(std::wstring(item.data.data()), L"<for 2/>");
    // A null item is not reported as a failure.
    EXPECT_EQ(page.StoreSettings(nullptr, 0), 1);
}

TEST(FilterPageBase, RenderRequestIsTheSameOnlyWhenEveryValueIs) {
    Page page;
    const RECT r{1, 2, 30, 40};
    // A new page remembers zeros, so an all-zero request counts as a repeat before anything has
    // been remembered.
    EXPECT_TRUE(page.IsSameRenderRequest(0, 0, RECT{}, 0));  // as constructed
    page.RememberRenderRequest(1, 3, r, 40);
    EXPECT_TRUE(page.IsSameRenderRequest(1, 3, r, 40));
    struct Case {
        int a, b;
        RECT rect;
        int c;
    } differing[] = {{2, 3, r, 40}, {1, 4, r, 40}, {1, 3, {0, 2, 30, 40}, 40}, {1, 3, {1, 3, 30, 40}, 40},
                     {1, 3, {1, 2, 31, 40}, 40}, {1, 3, {1, 2, 30, 41}, 40}, {1, 3, r, 48}};
    // Each case differs from the remembered request in exactly one value, with the four edges of
    // the rectangle taken one at a time, so a comparison that skipped a value would fail here.
    for (const Case& c : differing) EXPECT_FALSE(page.IsSameRenderRequest(c.a, c.b, c.rect, c.c));
}

TEST(FilterPageBase, PresetHooksOnlyWithPresets) {
    Page page;
    Presets presets;
    EXPECT_EQ(page.LoadPresetSet(L"Vignette"), 0);  // no controls yet
    page.SetPresetControls(&presets);
    EXPECT_EQ(page.LoadPresetSet(L"Vignette"), 1);
    EXPECT_EQ(page.SavePresetSet(), 1);
    EXPECT_EQ(page.AddDefaultPresetsToControls(), 1);
    EXPECT_EQ(page.StoreLastUsedPreset(), 1);
    EXPECT_EQ(page.SelectLastUsedPreset(), 1);
    page.ClearPresetSelection();  // no current entry: cleared
    presets.current = true;
    page.ClearPresetSelection();  // an entry is selected: kept
    // Two calls of ClearPresetSelection leave one ClearSelection in the log, since the second
    // found a current entry.
    EXPECT_EQ(presets.calls, (std::vector<std::string>{"Load", "Save", "Defaults", "StoreLastUsed", "SelectLastUsed",
                                                       "ClearSelection"}));
    presets.calls.clear();
    // With no current entry the selection could be cleared, so the empty log below is owed to
    // presets being 0 and to nothing else.
    presets.current = false;
    page.presets = 0;
    EXPECT_EQ(page.LoadPresetSet(L"Vignette"), 0);
    EXPECT_EQ(page.SavePresetSet(), 0);
    EXPECT_EQ(page.AddDefaultPresetsToControls(), 0);
    EXPECT_EQ(page.StoreLastUsedPreset(), 0);
    EXPECT_EQ(page.SelectLastUsedPreset(), 0);
    page.ClearPresetSelection();
    EXPECT_TRUE(presets.calls.empty());
}

// Deactivating, like destroying, lets go of the host's tool and grid; without a host nothing.
TEST(FilterPageBase, DeactivateAndDestructionEndTheToolAndGrid) {
    // Declared outside the block so that it outlives the page, whose destructor still calls it.
    FakeFilterHost host;
    {
        Page page;
        page.OnDeactivate();  // no host yet
        FilterTabInfo info{};
        page.GetTabInfo(&info, &host);
        host.CreateTool({}, nullptr);
        page.Observe();
        ASSERT_EQ(host.tool->GetObservers().size(), 1u);
        // Emptying the log here leaves in it just what the deactivation does: first the tool, then
        // the grid.
        host.Clear();
        page.OnDeactivate();
        EXPECT_EQ(host.log, (std::vector<std::string>{"DeleteTool", "DeleteFilterGrid"}));
        EXPECT_EQ(host.tools, 0);
        // A second tool after the deactivation lets the destructor show the same two calls by
        // itself.
        host.CreateTool({}, nullptr);
        page.Observe();
        host.Clear();
    }
    EXPECT_EQ(host.log, (std::vector<std::string>{"DeleteTool", "DeleteFilterGrid"}));
    EXPECT_EQ(host.tools, 0);
}

// A tool deleted while the page observes it leaves the page nothing to touch later.
TEST(FilterPageBase, ToolDeletedUnderThePageIsForgotten) {
    FakeFilterHost host;
    Page page;
    FilterTabInfo info{};
    page.GetTabInfo(&info, &host);
    host.CreateTool({}, nullptr);
    page.Observe();
    EXPECT_EQ(page.GetTool(), host.tool);
    host.CreateTool({}, nullptr);  // the host replaces the tool: the old one dies
    EXPECT_EQ(host.tools, 1);
    // The page forgets the old tool but does not move over to the new one, which therefore has no
    // observers until Observe is called again.
    EXPECT_EQ(page.GetTool(), nullptr);
    EXPECT_TRUE(host.tool->GetObservers().empty());
    page.OnDeactivate();
    // The new tool is deleted although the page never attached to it, because the page asks the
    // host to delete whatever tool it has.
    EXPECT_EQ(host.tools, 0);
}

}  // namespace
}  // namespace FilterPageBaseTest_cpp
