// The browser, folders, details view and user interface pages take every label from the language
// bundle: with the bundle's label texts replaced by marks, each label of the page shows a mark
// (a text written into the code would show as it is), and with the real bundle none is empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "Foundation/ResourceModule.h"
#include "OptionsDialogUI/OptionsDetailsDlg.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "OptionsDialogUI/OptionsFolderDlg.h"
#include "OptionsDialogUI/OptionsNewBrowserDlg.h"
#include "OptionsDialogUI/OptionsNewUIDlg.h"
#include "OptionsTestHelpers.h"
#include "ToolsOptions.h"
#include "WindowTesting.h"

namespace PageLabelsTest_cpp {
namespace {
namespace {

using namespace options_testing;

// The ids of the bundle's texts, read from its file.
std::vector<UINT> BundleIds() {
    std::vector<UINT> ids;
    std::ifstream file(std::string(LUMVUE_RESOURCES) + "/strings.txt");
    for (std::string line; std::getline(file, line);)
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) ids.push_back(UINT(std::stoul(line)));
    return ids;
}

wxString Mark(UINT id) { return wxString::Format("[%u]", id); }

// The texts a person reads on the page: labels of boxes, buttons, group frames and captions, and
// the entries of lists. Windows that show a value (the default folder) and the icon button have
// none of their own.
std::vector<wxString> Labels(wxWindow& window, const std::vector<int>& valueWindows) {
    std::vector<wxString> labels;
    for (wxWindow* child : window.GetChildren()) {
        const bool showsValue = std::find(valueWindows.begin(), valueWindows.end(), child->GetId()) != valueWindows.end();
        if (!showsValue) {
            if (auto* choice = dynamic_cast<wxChoice*>(child)) {
                for (unsigned i = 0; i < choice->GetCount(); ++i) labels.push_back(choice->GetString(i));
            } else if (dynamic_cast<wxCheckBox*>(child) || dynamic_cast<wxRadioButton*>(child) ||
                       dynamic_cast<wxButton*>(child) || dynamic_cast<wxStaticText*>(child) ||
                       dynamic_cast<wxStaticBox*>(child)) {
                labels.push_back(child->GetLabel());
            }
        }
        for (const wxString& label : Labels(*child, valueWindows)) labels.push_back(label);
    }
    return labels;
}

template <class Page>
void ExpectLabelsFromTheBundle(const wchar_t* key, const std::vector<int>& valueWindows) {
    const ResourceModule* bundle = GetDefaultResourceModule();
    ASSERT_NE(bundle, nullptr);
    ResourceModule marked = *bundle;
    const std::vector<UINT> ids = BundleIds();
    ASSERT_FALSE(ids.empty());
    for (UINT id : ids) marked.SetString(id, Mark(id).ToStdWstring());
    std::vector<wxString> shown;
    SetDefaultResourceModule(&marked);
    RunToolsOptions<Page>(key, nullptr, [&](COptionsDlg& dialog, Page& page) {
        shown = Labels(page, valueWindows);
        Click(&dialog, wxID_CANCEL);
    });
    SetDefaultResourceModule(bundle);
    ASSERT_FALSE(shown.empty());
    for (const wxString& label : shown) {
        unsigned long id = 0;
        EXPECT_TRUE(label.StartsWith("[") && label.EndsWith("]") && label.Mid(1, label.size() - 2).ToULong(&id))
            << "not from the bundle: \"" << label << "\"";
    }

    RunToolsOptions<Page>(key, nullptr, [&](COptionsDlg& dialog, Page& page) {
        shown = Labels(page, valueWindows);
        Click(&dialog, wxID_CANCEL);
    });
    for (const wxString& label : shown) EXPECT_FALSE(label.empty()) << "a label the bundle does not hold";
}

}  // namespace

TEST(PageLabels, TheBrowserPagesLabelsComeFromTheBundle) {
    UseTestResources();
    ExpectLabelsFromTheBundle<COptionsNewBrowserDlg>(
        L"Software\\Vyk Systems\\BrowserPageLabelsTest",
        {COptionsNewBrowserDlg::kDefaultFolder, COptionsNewBrowserDlg::kPickFolder});
}

TEST(PageLabels, TheFoldersPagesLabelsComeFromTheBundle) {
    UseTestResources();
    ExpectLabelsFromTheBundle<COptionsFolderDlg>(L"Software\\Vyk Systems\\FolderPageLabelsTest", {});
}

TEST(PageLabels, TheDetailsPagesLabelsComeFromTheBundle) {
    UseTestResources();
    ExpectLabelsFromTheBundle<COptionsDetailsDlg>(L"Software\\Vyk Systems\\DetailsPageLabelsTest", {});
}

TEST(PageLabels, TheUserInterfacePagesLabelsAndSizesComeFromTheBundle) {
    UseTestResources();
    ExpectLabelsFromTheBundle<COptionsNewUIDlg>(L"Software\\Vyk Systems\\UIPageLabelsTest", {});
}

}  // namespace
}  // namespace PageLabelsTest_cpp
