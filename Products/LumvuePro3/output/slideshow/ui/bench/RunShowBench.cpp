// Starting a show over a folder of 1,000 small JPEGs: the dialog's RunShow lists the folder and
// makes the 1,000 items with a header (the file's name) and a footer (its modified date) expanded
// per file, on an engine that makes no window; beside the bare listing of the same folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Data/BrowseAndScanManager.h"
#include "Data/BrowseParams.h"
#include "Data/CatalogSeam.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataField.h"
#include "Data/MetadataUtility.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "SlideShow/SlideShowItem.h"
#include "SlideShowRunUI/SlideShowDlg.h"
#include "SlideShowUI/SlideShow.h"
#include "Win/TextCodec.h"
#include "WinTesting/ScratchRegistry.h"

namespace {

namespace fs = std::filesystem;

// The catalog's fields of the templates: the name (4) and the file's modified date (9).
struct FieldsCatalog : CNullCatalog {
    int32_t CreateCatalog(const std::wstring&) override { return kCatalogCreated; }
    int32_t GetFieldSetFieldIDsOrderByClientID(ClientID2DBFSFMap& fields, vClientID2LookupListID&) override {
        fields[4] = {4, MetadataField::kText};
        fields[9] = {9, MetadataField::kDateTime};
        return kCatalogCreated;
    }
};

struct Folder {
    Folder() {
        // The metadata groups and fields take their names from the program's bundle.
        std::wstring error;
        LoadStringTableFile(std::string(LUMVUE_SOURCE_ROOT) + "/Resources/1033/strings.txt", bundle, error);
        SetDefaultResourceModule(&bundle);
        char templ[] = "/tmp/lumvue-slide-show-bench-XXXXXX";
        if (!mkdtemp(templ)) abort();
        dir = templ;
        for (int i = 0; i < 1000; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
            std::ofstream(dir / name) << "jpeg";
        }
        DataManagerHooks hooks{};
        hooks.CanOpenCatalog = [] { return true; };
        SetDataManagerHooks(hooks);
        manager.OpenDatabase();
        manager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    }
    ~Folder() { fs::remove_all(dir); }
    DirEntryRefCountPtr Entry() { return manager.GetDirEntry(win::Utf8ToWide(dir.string())); }
    CDirRefTable List() {
        CDirRefTable items;
        CBrowseAndScanManager::BrowseEntry(Entry(), &items, {}, CBrowseParam(), true);
        return items;
    }
    // "<Group:Field>" of a field of the data manager's handler.
    std::wstring Token(int32_t field) {
        CMetadataHandler& handler = *manager.GetMetadataHandler();
        std::wstring token;
        for (int32_t group = 0; group < CMetadataHandler::kGroupCount && token.empty(); ++group)
            if (handler.FindFieldByNames(handler.GetGroupName(group), handler.GetFieldName(field)) == field)
                CMetadataUtility::FormatFieldToken(token, handler, group, field);
        return token;
    }

    wintest::ScratchRegistry registry;
    ResourceModule bundle;
    fs::path dir;
    FieldsCatalog catalog;
    CDataManager manager{&catalog};
};

// Takes the items and starts, as the GL engine does before its window exists.
class ItemsOnly : public CSlideShow {
public:
    BOOL CreateInWindow(wxWindow*, RECT, UINT, BOOL, void*) override { return 0; }
    BOOL CreateFullScreen(wxWindow*, BOOL) override { return 1; }
    BOOL AddItem(CSlideShowItem* item) override {
        items.emplace_back(item);
        return 1;
    }
    int GetItemCount() override { return static_cast<int>(items.size()); }
    BOOL Start() override { return 1; }
    std::vector<std::unique_ptr<CSlideShowItem>> items;
};

void BM_RunShowOverAFolder(benchmark::State& state) {
    static Folder folder;
    CSlideShowOptions options(L"Software\\LumvueBench", kSlideShowValuePrefix);
    options.SetUseHeader(1);
    options.SetHeaderText(L"Picture " + folder.Token(4));
    options.SetUseFooter(1);
    options.SetFooterText(L"Modified " + folder.Token(9));
    CDirRefTable selection;
    selection.Add(folder.Entry());
    for (auto _ : state) {
        auto engine = std::make_unique<ItemsOnly>();
        {
            CSlideShowDlg dialog(nullptr);
            dialog.SetOptions(&options, nullptr);
            dialog.SetDataManager(&folder.manager);
            dialog.SetShow(engine.get(), TRUE);
            dialog.SetSelection(selection, FALSE);  // a folder alone: its files
            dialog.RunShow();
        }
        if (engine->GetItemCount() != 1000) state.SkipWithError("not every picture became an item");
        const auto* first = engine->items.empty() ? nullptr : static_cast<const CSlideItemBody*>(engine->items[0].get());
        if (!first || first->GetHeaderText().find(L"IMG_") == std::wstring::npos)
            state.SkipWithError("the header was not expanded");
        // The show deletes its items when it ends, not while it starts.
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RunShowOverAFolder)->Unit(benchmark::kMillisecond);

// The peer: the listing alone.
void BM_BrowseFolderAlone(benchmark::State& state) {
    static Folder folder;
    for (auto _ : state) benchmark::DoNotOptimize(folder.List().GetCount());
}
BENCHMARK(BM_BrowseFolderAlone)->Unit(benchmark::kMillisecond);

}  // namespace
