// The offline pane's single record of ten values copied into the records of 5,000 marked files
// of a listed folder (ApplySingleRecord at Import), beside copying the same ten values into 5,000
// vectors: the least any copy into every file could do. Run under xvfb-run.
#include "ImportUI/OfflinePropertyPane.h"
#include "BenchToolkit.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/ImportTestFrame.h"
#include "Import/ImportFileListModel.h"
#include "Import/ImportFileMetadata.h"
#include "Import/ImportSession.h"
#include "PropsFixture.h"
#include "Win/TextCodec.h"

namespace {

namespace fs = std::filesystem;

// Two benchmarks share one Card, which is built once with its files, import session and values.
// The first fills the pane's single record and times ApplySingleRecord over the listed files; the
// second times plain vector copies of the same values. Both keep clearing and freeing outside the
// timer and count files as items, so their rates can be compared directly.
constexpr int kFiles = 5000;
// The list drives the catalog's kinds, the card's values and the expected counts, which use
// std::size.
constexpr int32_t kTextFields[] = {17, 19, 20, 62, 68, 376, 377, 364, 366, 367};

// The base is constructed first, so these entries replace any kinds it gave the same fields.
struct TextCatalog : PropsCatalog {
    TextCatalog() {
        for (const int32_t field : kTextFields) kinds[field] = MetadataField::kText;
    }
};

// A folder of 5,000 small JPEGs listed by an import session, every file marked, and the ten
// values of the single record.
struct Card {
    // The files and the image test are in place before the session that lists them is created. The
    // test looks at the name alone, so the four bytes "jpeg" are enough content.
    Card() {
        char templ[] = "/tmp/lumvue-offline-single-bench-XXXXXX";
        // mkdtemp writes the chosen name over the X's, hence a writable array and not a literal.
        if (!mkdtemp(templ)) abort();
        dir = templ;
        for (int i = 0; i < kFiles; ++i) {
            wchar_t name[32];
            std::swprintf(name, 32, L"IMG_%05d.jpg", i);
            std::ofstream(dir / win::WideToUtf8(name)) << "jpeg";
        }
        data.manager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        session = std::make_unique<CImportSession>(&frame, win::Utf8ToWide(dir.string()).c_str(),
                                                   CImportFileListModel::Factory());
        session->SetSourceKind(17);
        // Null if the session's controller is of another class; the benchmark checks this before
        // using the list.
        list = dynamic_cast<CImportFileListModel*>(session->GetFileListController());
        if (list) list->SetAllChecked(1);
        for (const int32_t field : kTextFields)
            values.emplace_back().SetString(data.handler->GetField(field), L"the text of field " + std::to_wstring(field));
    }
    // Members would be destroyed only after this body, so the session is ended by hand before its
    // folder is deleted.
    ~Card() {
        session.reset();
        fs::remove_all(dir);
    }
    void ClearRecords() {
        for (int i = 0; i < kFiles; ++i) list->GetItemMetadata(i)->RemoveAllValues();
    }

    fs::path dir;
    BasicPropsManager<TextCatalog> data;
    // Declared after data because it takes the manager's address; destruction in reverse order
    // then ends the frame before the manager.
    ImportTestFrame frame{&data.manager};
    std::unique_ptr<CImportSession> session;
    CImportFileListModel* list = nullptr;
    std::vector<MetadataValue> values;
};

// Built on the first call and destroyed at program exit, which also removes the folder.
Card& Shared() {
    static Card card;
    return card;
}

void BM_OfflineApplySingleRecord(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Card& card = Shared();
    if (!card.list || card.list->GetItemCount(1) != kFiles) return state.SkipWithError("the folder is not listed");
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* pane = new COfflinePropertyPane(nullptr, frame, wxID_ANY);
    pane->SetSingleRecordMode(true, card.session.get());
    for (const MetadataValue& value : card.values) pane->GetSingleRecord()->SetValue(value);
    // SkipWithError does not leave the function: the loop below makes no pass, yet the frame is
    // still destroyed at the end.
    if (pane->GetSingleRecord()->GetValues().GetCount() != int(std::size(kTextFields)))
        state.SkipWithError("the record should hold ten values");
    for (auto _ : state) {
        state.PauseTiming();
        // Each timed pass must start from empty records; otherwise later passes would replace
        // values instead of adding them.
        card.ClearRecords();
        state.ResumeTiming();
        pane->ApplySingleRecord();
    }
    // Checked before the final clearing, on the last file, to show that the copying reached the
    // end of the list.
    if (card.list->GetItemMetadata(kFiles - 1)->GetValues().GetCount() != int(std::size(kTextFields)))
        state.SkipWithError("the last file should hold the ten values");
    state.SetItemsProcessed(state.iterations() * kFiles);
    card.ClearRecords();
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_OfflineApplySingleRecord)->Unit(benchmark::kMillisecond);

// The peer: the same values copied into one vector per file.
void BM_CopyValuesIntoVectors(benchmark::State& state) {
    Card& card = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        // The 5,000 empty vectors are made untimed, so the timer sees only the allocation and
        // copying of their contents.
        auto copies = std::make_unique<std::vector<std::vector<MetadataValue>>>(kFiles);
        state.ResumeTiming();
        for (std::vector<MetadataValue>& copy : *copies) copy.assign(card.values.begin(), card.values.end());
        benchmark::DoNotOptimize(copies->back().data());
        state.PauseTiming();
        copies.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_CopyValuesIntoVectors)->Unit(benchmark::kMillisecond);

}  // namespace
