// The pane's own pages over real files that exiftool tagged: the EXIF, IPTC and file tabs show what
// exiftool reads; saved header states, the IPTC list buttons, the pictures of the summary and the
// image page; damaged metadata blocks refresh without harm.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/mediactrl.h>
#include <wx/uiaction.h>

#include "Browser/IBrowser.h"
#include "Catalog/tables/CatalogStrings.h"
#include "ChromeUI/UiDrawing.h"
#include "CodecPlugIns.h"
#include "Data/Asset.h"
#include "Data/DirEntry.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"
#include "LooksRight.h"
#include "Metadata/MetadataStrings.h"
#include "Notify/ViewerUpdates.h"
#include "Options/Options.h"
#include "Options/PropertiesOptions.h"
#include "PinnedColours.h"
#include "Properties/PropertyPaneRules.h"
#include "PropertiesUI/PropertyBar2.h"
#include "PropertiesUI/PropertyEditors.h"
#include "PropertiesUI/PropertyList.h"
#include "PropertiesUI/PropertyTabCtrl.h"
#include "PropertiesUI/DBDateEdit.h"
#include "PropertiesUI/PropsAudioDlg.h"
#include "PropertiesUI/PropsFileDlg.h"
#include "PropertiesUI/PropsInfoPages.h"
#include "PropertiesUI/PropsMetadataPages.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"
#include "SchemeCatalog.h"
#include "ScratchFolder.h"
#include "ScreenCapture.h"
#include "ToolOutput.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"

namespace PropsPagesWindowTest_cpp {
namespace {
namespace {

namespace fs = std::filesystem;

const std::wstring kKey = L"Software\\Test\\LumvuePages";
constexpr int32_t kMakeField = 54, kModelField = 55, kArtistField = 62, kExposureField = 69;

std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

// A frame that hands out the selection it holds and the data manager and options it was given.
class PagesFrame : public IBrowser {
public:
    PagesFrame(wxWindow* window, CDataManager* manager, COptions* options)
        : m_window(window), m_manager(manager), m_options(options) {}
    void GetItems(int source, CDirRefTable& items, bool) override {
        const CDirRefTable& from = source == kSourceViewFilter ? view : selection;
        for (int i = 0; i < from.GetCount(); ++i) items.Add(from.GetAt(i));
    }
    wxWindow* GetFrameWnd() override { return m_window; }
    COptions* GetOptions() override { return m_options; }
    CDataManager* GetDataManager() override { return m_manager; }
    CDirRefTable selection, view;

private:
    wxWindow* m_window;
    CDataManager* m_manager;
    COptions* m_options;
};

class PropsPagesWindow : public testing::Test {
protected:
    void SetUp() override {
        CodecPlugIns();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        SetUiSystemColorProvider(PinnedSystemColour);
        FillUiColorSchemeTable();
        ApplyUiColorScheme(2);
        setenv("LUMVUE_REGISTRY_DIR", (m_folder.path() / "hives").c_str(), 1);
        fs::create_directories(m_folder.path() / "hives");
        registry::CloseHives();
        std::wstring error;
        ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", m_bundle, error));
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, m_bundle, error));
        AddMetadataStrings(m_bundle);  // the field names, as the program adds them
        AddCatalogStrings(m_bundle);
        SetDefaultResourceModule(&m_bundle);
        m_data = std::make_unique<SchemeManager>();
        m_data->manager.UsePlugInTests(&CodecPlugIns());
        m_data->manager.SetImageTest([](const std::wstring&) { return true; });
    }
    void TearDown() override {
        m_data.reset();
        SetDefaultResourceModule(nullptr);
        registry::CloseHives();
        unsetenv("LUMVUE_REGISTRY_DIR");
        SetUiSystemColorProvider(nullptr);
        SetUiColorScheme(2);
    }
    // A small picture made by ImageMagick and tagged by exiftool.
    fs::path Tagged(const std::string& name, const std::string& tags) {
        const fs::path photo = m_folder.path() / name;
        EXPECT_EQ(std::system(("convert -size 64x48 gradient:red-blue " + Quote(photo)).c_str()), 0);
        EXPECT_EQ(std::system(("exiftool -q -q -overwrite_original " + tags + " " + Quote(photo)).c_str()), 0);
        // The file's image type, as a catalog lists it (field 43, named by the decoder's format
        // number): without it the file would count as no image once its image was read.
        CDBLookupListItemRec type;
        type.ID = int64_t(m_types.size()) + 1, type.ListID = 7043;
        type.Value = std::to_wstring(Image(photo.wstring().c_str()).GetFormatID());
        type.Key = win::WideToUtf8(type.Value);
        m_types.push_back(type);
        MetadataField* types = m_data->handler->GetField(CMetadataHandler::kImageTypeField);
        if (!types->IsListKind()) types->SetKind(MetadataField::kClosedList);
        types->SetLinkedDBID(7043);
        types->FillLookupList(m_types);
        return photo;
    }
    DirEntryRefCountPtr ItemOf(const fs::path& photo) {
        return m_data->manager.GetDirEntry(win::Utf8ToWide(photo.string()));
    }

    ScratchFolder m_folder;
    ResourceModule m_bundle;
    std::vector<CDBLookupListItemRec> m_types;
    std::unique_ptr<SchemeManager> m_data;
};

// The pane with its own pages docked on the right of a frame.
struct Docked {
    wxFrame* frame;
    wxAuiManager manager;
    COptions options{kKey};
    PagesFrame browser;
    CPropertyBar2* pane;
    explicit Docked(CDataManager* data, wxSize size = wxSize(760, 560))
        : frame(new wxFrame(nullptr, wxID_ANY, "pages", wxPoint(0, 0), size)), browser(frame, data, &options) {
        manager.SetManagedWindow(frame);
        manager.AddPane(new wxWindow(frame, wxID_ANY), wxAuiPaneInfo().CenterPane());
        pane = new CPropertyBar2(frame, nullptr, &browser);
        manager.AddPane(pane, pane->MakePaneInfo("Properties").Right().BestSize(420, 540).MinSize(420, 300));
        manager.Update();
        browser.AddObserver(pane);
        frame->Show();
        Settle(10);
    }
    ~Docked() {
        browser.RemoveAllObservers();
        manager.UnInit();
        frame->Destroy();
        Settle(2);
    }
    void Select(std::vector<DirEntryRefCountPtr> items) {
        browser.selection.RemoveAll();
        for (const DirEntryRefCountPtr& item : items) browser.selection.Add(item);
        UpdateType update(kUpdateCurrentItemChanged);
        browser.NotifyObservers(&update);
        Settle(8);
    }
    void ShowTab(int tab) {
        pane->GetTabCtrl()->ActivateTabById(tab);
        Settle(5);
    }
    lumvue::CPropertyList* ListOf(PageSlot slot) const {
        auto* page = dynamic_cast<CPropsListPage*>(pane->GetPage(slot));
        return page ? page->GetList() : nullptr;
    }
};

const CPropertyListItem* RowOf(const lumvue::CPropertyList* list, int32_t field) {
    for (int i = 0; i < list->m_items->GetCount(); ++i) {
        const CPropertyListItem* row = list->m_items->GetItem(i);
        if (!row->IsHeader() && row->GetFieldIndex() == field) return row;
    }
    return nullptr;
}

std::wstring Wide(const std::string& text) { return win::Utf8ToWide(text); }

std::string Tag(const fs::path& photo, const std::string& tag) {
    std::string out = ToolOutput("exiftool -s3 " + tag + " " + Quote(photo));
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

}  // namespace

class PropsPagesFile : public PropsPagesWindow, public testing::WithParamInterface<const char*> {};

// What exiftool reads of the tags it wrote is what the pages show (exposure times with the unit the
// metadata tables add, list values joined by ", ").
TEST_P(PropsPagesFile, PagesShowWhatExiftoolReads) {
    const fs::path photo = Tagged(std::string("photo.") + GetParam(),
                                  "-Make=Acme -Model=Z7 '-Artist=Kari Nordmann' -ExposureTime=1/250 -IPTC:City=Oslo "
                                  "-IPTC:Keywords=north -IPTC:Keywords=gulls");
    const DirEntryRefCountPtr item = ItemOf(photo);
    ASSERT_TRUE(item && item->GetAsset());
    Docked d(&m_data->manager);
    d.Select({item});
    const std::vector<int> tabs = [&] {
        std::vector<int> ids;
        for (int i = 0; i < d.pane->GetTabCtrl()->GetTabCount(); ++i) ids.push_back(d.pane->GetTabCtrl()->Model().Tab(i).GetId());
        return ids;
    }();
    EXPECT_EQ(tabs, (std::vector<int>{kTabCatalog, kTabFile, kTabExif, kTabIptc, kTabCustom}));

    d.ShowTab(kTabExif);
    const lumvue::CPropertyList* exif = d.ListOf(PageSlot::Exif);
    ASSERT_NE(exif, nullptr);
    for (const auto& [field, tag] : {std::pair{kMakeField, "-IFD0:Make"}, std::pair{kModelField, "-IFD0:Model"},
                                        std::pair{kArtistField, "-IFD0:Artist"}}) {
        const CPropertyListItem* row = RowOf(exif, field);
        ASSERT_NE(row, nullptr) << tag;
        EXPECT_EQ(row->GetValueText(), Wide(Tag(photo, tag))) << tag;
        EXPECT_TRUE(row->IsEditable()) << tag;
    }
    ASSERT_NE(RowOf(exif, kExposureField), nullptr);
    EXPECT_EQ(RowOf(exif, kExposureField)->GetValueText(), Wide(Tag(photo, "-ExposureTime") + " s"));

    d.ShowTab(kTabIptc);
    const lumvue::CPropertyList* iptc = d.ListOf(PageSlot::Iptc);
    ASSERT_NE(iptc, nullptr);
    EXPECT_EQ(RowOf(iptc, 366)->GetValueText(), Wide(Tag(photo, "-IPTC:City")));
    EXPECT_EQ(RowOf(iptc, 358)->GetValueText(), Wide(Tag(photo, "-IPTC:Keywords")));
    // The list buttons of the two list fields sit on their rows.
    for (int i = 0; i < 2; ++i) {
        const lumvue::CListButton* button = iptc->GetListButton(i);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->IsShown());
        EXPECT_TRUE(button->m_fieldIndex == 358 || button->m_fieldIndex == 356) << button->m_fieldIndex;
    }

    // The summary on the file tab: its fixed fields, no headers.
    d.ShowTab(kTabFile);
    const lumvue::CPropertyList* summary = d.ListOf(PageSlot::ExifSummary);
    ASSERT_NE(summary, nullptr);
    ASSERT_NE(RowOf(summary, kModelField), nullptr);
    EXPECT_EQ(RowOf(summary, kModelField)->GetValueText(), L"Z7");
    EXPECT_EQ(RowOf(summary, kArtistField), nullptr);
    for (int i = 0; i < summary->m_items->GetCount(); ++i) EXPECT_FALSE(summary->m_items->GetItem(i)->IsHeader());
    auto* image = dynamic_cast<CPropsImageDlg*>(d.pane->GetPage(PageSlot::Image));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetValue(CPropsImageDlg::kDimensions), "64 x 48 pixels (0.0 MP)");
    EXPECT_EQ(image->GetValue(CPropsImageDlg::kPages), "1");
}

INSTANTIATE_TEST_SUITE_P(Formats, PropsPagesFile, testing::Values("jpg", "tif"));

// The Custom page of a picture that exiftool dates 2024 in a file last written in 2019: its "Date
// Taken" row shows what exiftool reads, and the file's times are named for what they are (the
// modified time was once labelled "Taken").
TEST_F(PropsPagesWindow, CustomPageShowsTheDateTakenAndNamesTheFileTimes) {
    const fs::path photo = Tagged("harbour.jpg", "'-DateTimeOriginal=2024:05:03 10:13:00'");
    ASSERT_EQ(std::system(("touch -d '2019-11-20 16:45:00' " + Quote(photo)).c_str()), 0);
    ASSERT_EQ(Tag(photo, "-DateTimeOriginal"), "2024:05:03 10:13:00");
    const DirEntryRefCountPtr item = ItemOf(photo);
    ASSERT_TRUE(item && item->GetAsset());
    Docked d(&m_data->manager);
    d.Select({item});
    d.ShowTab(kTabCustom);
    const lumvue::CPropertyList* custom = d.ListOf(PageSlot::Custom);
    ASSERT_NE(custom, nullptr);
    const CPropertyListItem* taken = RowOf(custom, 76);
    ASSERT_NE(taken, nullptr) << "the date taken is on the page";
    EXPECT_EQ(taken->GetLabel(), L"Date taken");
    const std::wstring takenText = taken->GetValueText();
    EXPECT_NE(takenText.find(L"2024"), std::wstring::npos) << win::WideToUtf8(takenText);
    EXPECT_NE(takenText.find(L"10:13"), std::wstring::npos) << win::WideToUtf8(takenText);
    const struct {
        int32_t field;
        const wchar_t* label;
    } fileTimes[] = {{10, L"Date Modified"}, {11, L"Date Created"}};
    for (const auto& time : fileTimes) {
        const CPropertyListItem* row = RowOf(custom, time.field);
        ASSERT_NE(row, nullptr) << time.field;
        EXPECT_EQ(row->GetLabel(), time.label) << time.field;
        EXPECT_EQ(row->GetLabel().find(L"Taken"), std::wstring::npos) << time.field;
    }
}

TEST_F(PropsPagesWindow, SavedHeaderStateCollapsesItsGroupOnly) {
    const fs::path photo = Tagged("photo.jpg", "-Make=Acme '-Artist=Kari Nordmann'");
    Docked d(&m_data->manager);
    {
        auto lock = d.options.GetPropertiesOptions().Lock();
        lock->m_exifStates[0] = {7, 1};
    }
    d.Select({ItemOf(photo)});
    d.ShowTab(kTabExif);
    const lumvue::CPropertyList* exif = d.ListOf(PageSlot::Exif);
    std::map<int, bool> collapsed;
    for (int i = 0; i < exif->m_items->GetCount(); ++i)
        if (const CPropertyListItem* row = exif->m_items->GetItem(i); row->IsHeader()) collapsed[row->GetGroupID()] = row->IsCollapsed();
    EXPECT_EQ(collapsed, (std::map<int, bool>{{7, true}, {8, false}}));
    EXPECT_TRUE(RowOf(exif, kMakeField)->IsHidden());
    EXPECT_FALSE(RowOf(exif, kArtistField)->IsHidden());
}

TEST_F(PropsPagesWindow, NoSelectionCountsTheViewsFoldersAndFiles) {
    Docked d(&m_data->manager);
    d.Select({});
    auto* page = dynamic_cast<CPropsNoSel*>(d.pane->GetPage(PageSlot::NoSelection));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetValue(CPropsNoSel::kFolders), "0");
    EXPECT_EQ(page->GetValue(CPropsNoSel::kFiles), "0");
    fs::create_directories(m_folder.path() / "sub");
    const fs::path photo = Tagged("photo.jpg", "-Make=Acme");
    d.browser.view.Add(ItemOf(photo));
    d.browser.view.Add(ItemOf(m_folder.path() / "sub"));
    d.Select({});
    EXPECT_EQ(page->GetValue(CPropsNoSel::kFolders), "1");
    EXPECT_EQ(page->GetValue(CPropsNoSel::kFiles), "1");
}

// Truncated and malformed EXIF and IPTC blocks: the pages refresh and stay usable.
TEST_F(PropsPagesWindow, DamagedMetadataRefreshesWithoutHarm) {
    const fs::path good = Tagged("good.jpg", "-Make=Acme '-Artist=Kari Nordmann' -IPTC:City=Oslo");
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t app1 = bytes.find("Exif");
    const size_t app13 = bytes.find("Photoshop 3.0");
    ASSERT_NE(app1, std::string::npos);
    ASSERT_NE(app13, std::string::npos);
    struct Damage {
        const char* name;
        std::string bytes;
    };
    std::vector<Damage> damaged;
    damaged.push_back({"cut.jpg", bytes.substr(0, app1 + 40)});
    std::string ifd = bytes;
    for (size_t i = app1 + 14; i < app1 + 30 && i < ifd.size(); ++i) ifd[i] = '\xff';  // the first directory's count
    damaged.push_back({"ifd.jpg", ifd});
    std::string iptc = bytes;
    for (size_t i = app13 + 14; i < app13 + 40 && i < iptc.size(); ++i) iptc[i] = '\x7f';
    damaged.push_back({"iptc.jpg", iptc});
    Docked d(&m_data->manager);
    for (const Damage& damage : damaged) {
        const fs::path path = m_folder.path() / damage.name;
        std::ofstream(path, std::ios::binary) << damage.bytes;
        d.Select({ItemOf(path)});
        for (int tab : {kTabFile, kTabExif, kTabIptc, kTabCustom}) d.ShowTab(tab);
        SCOPED_TRACE(damage.name);
        EXPECT_TRUE(d.pane->IsShown());
    }
    d.Select({ItemOf(good)});
    d.ShowTab(kTabExif);
    ASSERT_NE(RowOf(d.ListOf(PageSlot::Exif), kArtistField), nullptr);
    EXPECT_EQ(RowOf(d.ListOf(PageSlot::Exif), kArtistField)->GetValueText(), L"Kari Nordmann");
}

// The file tab's summary and image page in both schemes, against their references.
TEST_F(PropsPagesWindow, SummaryAndImagePageMatchTheirReferences) {
    const fs::path photo = Tagged("photo.jpg", "-Make=Acme -Model=Z7 -ExposureTime=1/250 -FNumber=5.6 -ISO=200 "
                                               "-XResolution=300 -YResolution=300 -ResolutionUnit=inches");
    // Tall enough for every page of the file tab, so that each is seen whole.
    Docked d(&m_data->manager, wxSize(760, 760));
    d.Select({ItemOf(photo)});
    d.ShowTab(kTabFile);
    auto* image = dynamic_cast<CPropsImageDlg*>(d.pane->GetPage(PageSlot::Image));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetValue(CPropsImageDlg::kResolution), "300 dpi");
    EXPECT_EQ(image->GetValue(CPropsImageDlg::kPrintSize), "0.21 x 0.16 inches");
    EXPECT_EQ(image->GetValue(CPropsImageDlg::kColourDepth), "24-bit colour");
    for (int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        Settle(10);
        for (const auto& [slot, name] : {std::pair{PageSlot::ExifSummary, "exif-summary-page"}, std::pair{PageSlot::Image, "image-page"}}) {
            wxWindow* page = d.pane->GetPage(slot);
            const wxImage shot = CaptureFromScreen(page);
            ASSERT_TRUE(shot.IsOk());
            if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
                shot.SaveFile(std::string(dir) + "/" + name + "-scheme" + std::to_string(scheme) + ".png", wxBITMAP_TYPE_PNG);
            EXPECT_TRUE(MatchesReference(shot, std::string(name) + "-scheme" + std::to_string(scheme)));
            EXPECT_TRUE(looks::ControlsInsideTheirWindows(page));
        }
    }
}

// A value typed into a row is written before the pane moves to the next picture, so moving on never
// loses it.
TEST_F(PropsPagesWindow, MovingToTheNextPictureWritesTheOpenEdit) {
    const fs::path first = Tagged("first.jpg", "'-Artist=Kari Nordmann'");
    const fs::path second = Tagged("second.jpg", "-Artist=Ola");
    Docked d(&m_data->manager);
    d.Select({ItemOf(first)});
    d.ShowTab(kTabExif);
    lumvue::CPropertyList* exif = d.ListOf(PageSlot::Exif);
    ASSERT_NE(exif, nullptr);
    const CPropertyListItem* artist = RowOf(exif, kArtistField);
    ASSERT_NE(artist, nullptr);
    exif->SelectItem(exif->m_items->IndexOf(artist));
    exif->BeginEdit();
    Settle(3);
    ASSERT_NE(exif->GetTextEditor(), nullptr);
    ASSERT_EQ(exif->GetOpenEditor(), exif->GetTextEditor());
    exif->GetTextEditor()->ChangeValue("Siri Nordmann");
    d.Select({ItemOf(second)});
    EXPECT_EQ(exif->GetOpenEditor(), nullptr);
    EXPECT_EQ(Tag(first, "-IFD0:Artist"), "Siri Nordmann");
    EXPECT_EQ(Tag(second, "-IFD0:Artist"), "Ola");
    ASSERT_NE(RowOf(exif, kArtistField), nullptr);
    EXPECT_EQ(RowOf(exif, kArtistField)->GetValueText(), L"Ola");
}

namespace {

// A real click on the box's mark, as the user makes it.
void Click(wxWindow* box) {
    wxUIActionSimulator sim;
    sim.MouseMove(box->ClientToScreen(wxPoint(8, box->GetClientSize().y / 2)));
    Settle(3);
    sim.MouseClick();
    Settle(8);
}

bool OwnerCanWrite(const fs::path& file) {
    return (fs::status(file).permissions() & fs::perms::owner_write) != fs::perms::none;
}

}  // namespace

// The file page for one picture: its name, folder, size and dates; for two of them, one read-only,
// the count and an indeterminate box, whose click makes both read-only (as stat tells) and whose
// next click gives the owner's write bit back.
TEST_F(PropsPagesWindow, FilePageShowsThePictureAndSetsReadOnlyOnEvery) {
    const fs::path first = Tagged("first.jpg", "-Make=Acme"), second = Tagged("second.jpg", "-Make=Acme");
    fs::permissions(second, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    Docked d(&m_data->manager);
    d.Select({ItemOf(first)});
    d.ShowTab(kTabFile);
    auto* page = dynamic_cast<CPropsFileDlg*>(d.pane->GetPage(PageSlot::File));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsShown());
    EXPECT_EQ(page->GetText(CPropsFileDlg::kName), "first.jpg");
    EXPECT_EQ(page->GetText(CPropsFileDlg::kLocation), wxString(m_folder.path().string()));
    EXPECT_EQ(page->GetText(CPropsFileDlg::kSize), wxString(FormatByteSize(nullptr, int64_t(fs::file_size(first)))));
    EXPECT_NE(page->GetText(CPropsFileDlg::kModified), "---");
    EXPECT_FALSE(page->GetText(CPropsFileDlg::kModified).empty());
    SYSTEMTIME modified;
    ASSERT_TRUE(page->GetDate(CPropsFileDlg::kModified)->GetDate(modified));
    EXPECT_GE(modified.wYear, 2024);
    EXPECT_TRUE(page->GetReadOnlyBox()->IsEnabled());
    EXPECT_FALSE(page->GetHiddenBox()->IsEnabled());
    EXPECT_EQ(page->GetReadOnlyBox()->Get3StateValue(), wxCHK_UNCHECKED);
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        CaptureFromScreen(page).SaveFile(std::string(dir) + "/file-page.png", wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(looks::ControlsInsideTheirWindows(page));

    d.Select({ItemOf(first), ItemOf(second)});
    EXPECT_EQ(page->GetText(CPropsFileDlg::kName), "2 files, 0 folders");
    EXPECT_EQ(page->GetText(CPropsFileDlg::kModified), "---");
    SYSTEMTIME none;
    EXPECT_FALSE(page->GetDate(CPropsFileDlg::kModified)->GetDate(none));
    EXPECT_FALSE(page->GetDate(CPropsFileDlg::kModified)->CopyDate()) << "no date: nothing is copied";
    ASSERT_EQ(page->GetReadOnlyBox()->Get3StateValue(), wxCHK_UNDETERMINED);
    Click(page->GetReadOnlyBox());
    Settle(5);
    EXPECT_FALSE(OwnerCanWrite(first));
    EXPECT_FALSE(OwnerCanWrite(second));
    EXPECT_EQ(page->GetReadOnlyBox()->Get3StateValue(), wxCHK_CHECKED);
    Click(page->GetReadOnlyBox());
    Settle(5);
    EXPECT_TRUE(OwnerCanWrite(first));
    EXPECT_TRUE(OwnerCanWrite(second));
    EXPECT_EQ(page->GetReadOnlyBox()->Get3StateValue(), wxCHK_UNCHECKED);
}

// The folder walk replaces the known size a second after the selection settles; the page's workers
// are gone once it has reported, and a new selection supersedes a running walk.
TEST_F(PropsPagesWindow, FilePageAddsUpAFolderAfterTheDelay) {
    ThreadLib::Init(0);  // the worker runs on the thread layer, as in the program
    const fs::path folder = m_folder.path() / "album";
    fs::create_directories(folder / "inner");
    std::ofstream(folder / "a.bin", std::ios::binary) << std::string(3000, 'a');
    std::ofstream(folder / "inner" / "b.bin", std::ios::binary) << std::string(5000, 'b');
    Docked d(&m_data->manager);
    d.Select({ItemOf(folder)});
    d.ShowTab(kTabFile);
    auto* page = dynamic_cast<CPropsFileDlg*>(d.pane->GetPage(PageSlot::File));
    ASSERT_NE(page, nullptr);
    const wxString known = page->GetText(CPropsFileDlg::kSize);
    const wxString walked(FormatByteSize(nullptr, 8000));
    EXPECT_NE(known, walked);
    for (int i = 0; i < 40 && page->GetText(CPropsFileDlg::kSize) != walked; ++i) Settle(5);
    EXPECT_EQ(page->GetText(CPropsFileDlg::kSize), walked);
    for (int i = 0; i < 40 && page->GetWorkerCount() != 0; ++i) Settle(2);
    EXPECT_EQ(page->GetWorkerCount(), 0u);
}

namespace {

// A short mono wave of silence, 8 kHz, 16 bits.
void WriteWave(const fs::path& path) {
    const uint32_t samples = 4000, data = samples * 2;
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + data);
    out << "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
    out << "data";
    u32(data);
    out << std::string(data, '\0');
}

}  // namespace

// A picture with a ".wav" beside it shows the audio page, whose player gets a private copy (mode
// 0600) and loads it; without the ".wav", or for two items, the page goes and so does the copy.
TEST_F(PropsPagesWindow, AudioPagePlaysAPrivateCopyOfTheSoundBesideThePicture) {
    const fs::path photo = Tagged("voice.jpg", "-Make=Acme"), other = Tagged("other.jpg", "-Make=Acme");
    WriteWave(m_folder.path() / "voice.wav");
    Docked d(&m_data->manager);
    d.Select({ItemOf(photo)});
    d.ShowTab(kTabFile);
    auto* page = dynamic_cast<CPropsAudioDlg*>(d.pane->GetPage(PageSlot::AudioAnnotation));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsShown());
    ASSERT_NE(page->GetPlayer(), nullptr);
    const fs::path copy = page->GetSoundPath();
    ASSERT_FALSE(copy.empty());
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(fs::status(copy).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::file_size(copy), fs::file_size(m_folder.path() / "voice.wav"));
    EXPECT_EQ(copy.filename().string().rfind("LumvueAudio", 0), 0u);
    EXPECT_EQ(copy.extension(), ".wav");
    EXPECT_TRUE(page->GetPlayButton()->IsEnabled());
    // The player has loaded the copy (with no sound card GStreamer plays into a fake sink): it
    // knows the half second the sound lasts.
    for (int i = 0; i < 60 && page->GetPlayer()->Length() <= 0; ++i) Settle(5);
    EXPECT_NEAR(double(page->GetPlayer()->Length()), 500.0, 50.0);
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        CaptureFromScreen(page).SaveFile(std::string(dir) + "/audio-page.png", wxBITMAP_TYPE_PNG);

    // Two items: no audio page, and its copy is gone.
    d.Select({ItemOf(photo), ItemOf(other)});
    EXPECT_FALSE(page->IsShown());
    EXPECT_FALSE(fs::exists(copy));
    // The one picture again, then without its sound.
    d.Select({ItemOf(photo)});
    ASSERT_TRUE(page->IsShown());
    const fs::path second = page->GetSoundPath();
    EXPECT_TRUE(fs::exists(second));
    fs::remove(m_folder.path() / "voice.wav");
    d.Select({ItemOf(other)});
    d.Select({ItemOf(photo)});
    EXPECT_FALSE(page->IsShown());
    EXPECT_FALSE(fs::exists(second));
}

}  // namespace
}  // namespace PropsPagesWindowTest_cpp
