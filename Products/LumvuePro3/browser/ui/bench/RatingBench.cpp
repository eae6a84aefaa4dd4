// Rating 1,000 selected pictures from the frame's command until the list has repainted its
// overlays, beside one UpdateAssets request for the same 1,000 rows through the request layer in
// the same run (goal: the frame adds at most 20 %). Both write the catalogue of a temporary
// folder through the request layer. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "BenchToolkit.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserOrganiseCommands.h"
#include "../tests/FrameListing.h"
#include "Catalog/records/AssetRecords.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/RequestLayerCatalog.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListController.h"
#include "RealCatalog.h"
#include "Registry/RegistryStore.h"

namespace fs = std::filesystem;

namespace {

// Both benchmarks build the same temporary catalogue and must call Catalogued first, since it
// gives every picture a record and collects the ids. The frame benchmark selects all pictures in a
// real browser window, sends the rating command and forces a repaint, then reads one rating back.
// The other prepares full records once and sends them in a single request each round. Both
// alternate between two ratings, so each round writes a value different from the one before.
constexpr int kPictures = 1000;
const std::wstring kKey = L"Software\\Vyk Systems\\RatingBench";

struct Catalogue {
    Catalogue() {
        // Clears what an earlier process with the same id may have left, so the run starts from an
        // empty folder.
        fs::remove_all(folder);
        fs::create_directories(folder / "pictures");
        ::setenv("LUMVUE_REGISTRY_DIR", folder.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        // Shortcuts only: the catalogue helper keeps ownership, and the pointers are valid as long
        // as it lives.
        manager = real.manager.get();
        catalog = real.catalog.get();
        manager->SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        for (int i = 0; i < kPictures; ++i) {
            const fs::path path = folder / "pictures" / ("p" + std::to_string(i) + ".jpg");
            std::ofstream(path) << "x";
            items.Add(manager->GetDirEntry(path.wstring()));
        }
    }
    ~Catalogue() {
        // Releases the entries while hives and files are still there; left to member destruction,
        // they would go after both.
        items = CDirRefTable();
        registry::CloseHives();
        // With an error code a failed removal is ignored instead of throwing, which would end the
        // program inside a destructor.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // Every picture gets its record; false when one has none.
    bool Catalogued() {
        // A repeated call starts afresh instead of appending. The ids follow the order of the
        // items; after a false return the list is incomplete.
        ids.clear();
        for (int i = 0; i < items.GetCount(); ++i) {
            const std::shared_ptr<CAsset> asset = items.GetAt(i)->GetAsset();
            if (!asset) return false;
            const int64_t id = asset->GetAssetID(2);  // added to the catalogue when missing
            if (id == 0) return false;
            ids.push_back(id);
        }
        return true;
    }

    fs::path folder = fs::temp_directory_path() / ("lumvue-rating-bench-" + std::to_string(::getpid()));
    RealCatalog real;
    CRequestLayerCatalog* catalog = nullptr;
    CDataManager* manager = nullptr;
    CDirRefTable items;
    std::vector<int64_t> ids;
};

void BM_RateThousand_Frame(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Catalogue c;
    if (!c.Catalogued()) return state.SkipWithError("the pictures have no records");
    auto* browser = new CBrowser("bench", kKey);
    browser->SetSize(wxSize(1024, 700));
    // The frame gets its data manager before it is shown and filled.
    browser->AttachData(c.manager, nullptr, 0, nullptr);
    browser->Show();
    ShowListing(*browser, c.items);
    std::vector<int32_t> all;
    for (int i = 0; i < c.items.GetCount(); ++i) all.push_back(c.items.GetAt(i)->GetUniqueID());
    // Selection goes by the entries' unique ids, so the list must already show them.
    browser->GetFileListController()->SelectIdentifiers(all);
    SettleOnScreen(browser);
    int rating = 3;
    for (auto _ : state) {
        // Odd rounds write 4 and even rounds 3, so the tenth and last leaves 3, which the check
        // below expects.
        rating = rating == 3 ? 4 : 3;
        browser->Commands<COrganiseCommands>().RateSelection(rating);
        browser->GetFileList()->Refresh();
        // Refresh only marks the list as dirty; Update paints it at once, which brings the repaint
        // into the measured time.
        browser->GetFileList()->Update();
    }
    // Zero is neither of the two ratings, so a read that leaves it untouched counts as a failure.
    // The last picture, index 999, stands for the whole selection.
    int32_t stored = 0;
    c.items.GetAt(kPictures - 1)->GetAsset()->GetRating(stored, 2);
    if (stored != rating) state.SkipWithError("the catalogue does not hold the rating");
    // The frame lets go of the catalogue's data before the catalogue goes.
    browser->AttachData(nullptr, nullptr, 0, nullptr);
    browser->Destroy();
    // The deferred deletion is carried out while events and idle work are processed. The limit of
    // 20 rounds keeps a window that stays open from blocking the run.
    for (int i = 0; i < 20 && wxTopLevelWindows.GetCount() > 0; ++i) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
    }
}

void BM_RateThousand_UpdateAssets(benchmark::State& state) {
    Catalogue c;
    if (!c.Catalogued()) return state.SkipWithError("the pictures have no records");
    // Sized once and never grown, because the pointers collected below refer to its elements.
    std::vector<CDBAssetRec> records(c.ids.size());
    std::vector<CDBAssetRec*> pointers;
    for (size_t i = 0; i < records.size(); ++i) {
        // The records as the catalogue holds them, the rating to be written.
        if (c.catalog->GetAssetRecord(c.ids[i], records[i]) != CDBR_SUCCESS) return state.SkipWithError("no record");
        // All change marks are dropped before the rating's is set, so the rating is the only field
        // marked as changed. The presence marks that were read stay.
        records[i].ChangedMask[0] = records[i].ChangedMask[1] = 0;
        records[i].PresentMask[0] |= AssetMask1::Rating;
        records[i].ChangedMask[0] |= AssetMask1::Rating;
        pointers.push_back(&records[i]);
    }
    int rating = 3;
    for (auto _ : state) {
        rating = rating == 3 ? 4 : 3;
        // The pointers refer to these same records, so changing them in place is enough for the
        // next request.
        for (CDBAssetRec& r : records) r.Rating = rating;
        if (c.catalog->UpdateAssets(pointers, false) != CDBR_SUCCESS) state.SkipWithError("the request failed");
    }
}

BENCHMARK(BM_RateThousand_Frame)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RateThousand_UpdateAssets)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
