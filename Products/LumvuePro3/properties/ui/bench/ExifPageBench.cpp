// A refresh of the EXIF page for a JPEG that exiftool tagged with many EXIF fields: the file's
// metadata read, the rows built and the list refreshed (the pane hidden), beside exiftool -fast -j
// parsing the same file as a subprocess. Two copies of the file take turns, so every refresh reads
// its file again. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/aui/framemanager.h>

#include "BenchToolkit.h"
#include "Browser/IBrowser.h"
#include "CodecPlugIns.h"
#include "Data/DirEntry.h"
#include "Notify/UpdateKinds.h"
#include "PropertiesUI/PropertyBar2.h"
#include "PropertiesUI/PropertyList.h"
#include "PropertiesUI/PropsMetadataPages.h"
#include "SchemeCatalog.h"
#include "Win/TextCodec.h"

namespace {

namespace fs = std::filesystem;

// The tagged picture and its copy, made once for the binary.
const fs::path& Fixture() {
    static const fs::path folder = [] {
        char pattern[] = "/tmp/lumvue-exif-bench-XXXXXX";
        const fs::path made = mkdtemp(pattern);
        const std::string photo = (made / "a.jpg").string();
        std::string tags;
        for (const char* tag : {"-Make=Acme", "-Model=Z7", "-Artist=Kari", "-Copyright=Kari", "-Software=Lumvue",
                                "-ImageDescription=Harbour", "-ExposureTime=1/250", "-FNumber=5.6", "-ISO=200",
                                "-FocalLength=35", "-ExposureProgram=1", "-MeteringMode=5", "-Flash=16",
                                "-WhiteBalance=0", "-ExposureCompensation=0", "-MaxApertureValue=2",
                                "-DateTimeOriginal=2024:05:01 10:00:00", "-CreateDate=2024:05:01 10:00:00",
                                "-LightSource=1", "-SceneCaptureType=0", "-Contrast=0", "-Saturation=0",
                                "-Sharpness=0", "-DigitalZoomRatio=1", "-FocalLengthIn35mmFormat=50",
                                "-GPSLatitude=59.9", "-GPSLatitudeRef=N", "-GPSLongitude=10.7", "-GPSLongitudeRef=E",
                                "-GPSAltitude=12", "-UserComment=bench", "-SubjectDistance=3", "-ExposureMode=0",
                                "-GainControl=0", "-SensingMethod=2", "-CustomRendered=0", "-ColorSpace=1"})
            tags += std::string(" '") + tag + "'";
        if (std::system(("convert -size 640x480 gradient:red-blue " + photo + " && exiftool -q -q -overwrite_original" +
                         tags + " " + photo + " && cp " + photo + " " + (made / "b.jpg").string()).c_str()) != 0)
            return fs::path();
        return made;
    }();
    return folder;
}

class OneItemFrame : public IBrowser {
public:
    explicit OneItemFrame(CDataManager* manager) : m_manager(manager) {}
    void GetItems(int, CDirRefTable& items, bool) override {
        if (item) items.Add(item);
    }
    CDataManager* GetDataManager() override { return m_manager; }
    DirEntryRefCountPtr item;

private:
    CDataManager* m_manager;
};

void BM_ExifPageRefresh(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    if (Fixture().empty()) return state.SkipWithError("convert or exiftool failed");
    CodecPlugIns();
    SchemeManager data;
    data.manager.UsePlugInTests(&CodecPlugIns());
    data.manager.SetImageTest([](const std::wstring&) { return true; });
    OneItemFrame browser(&data.manager);
    wxFrame* frame = ShownFrame(wxSize(500, 700));
    wxAuiManager manager(frame);
    // The EXIF page alone, so that the refresh is that page's.
    auto* pane = new CPropertyBar2(frame, nullptr, &browser,
                                   [](PageSlot slot, CPropertyBar2* p, IBrowser* f, wxWindow* host) -> CPropertyDialog* {
                                       return slot == PageSlot::Exif ? new CPropsExifDlg(p, f, host, false) : nullptr;
                                   });
    manager.AddPane(pane, pane->MakePaneInfo("Properties").CenterPane());
    manager.Update();
    SettleOnScreen(pane);
    const DirEntryRefCountPtr items[2] = {data.manager.GetDirEntry(win::Utf8ToWide((Fixture() / "a.jpg").string())),
                                          data.manager.GetDirEntry(win::Utf8ToWide((Fixture() / "b.jpg").string()))};
    auto* page = dynamic_cast<CPropsExifDlg*>(pane->GetPage(PageSlot::Exif));
    if (!page) return state.SkipWithError("no EXIF page");
    UpdateType update(kUpdateCurrentItemChanged);
    int n = 0, rows = 0;
    for (auto _ : state) {
        browser.item = items[++n % 2];
        pane->Update(nullptr, &update);
        wxTheApp->ProcessPendingEvents();  // the pane's posted refresh
        rows = page->GetList()->m_items->GetCount();
    }
    if (rows < 20) state.SkipWithError("the page has too few rows");
    state.counters["rows"] = rows;
    manager.UnInit();
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_ExifPageRefresh)->Unit(benchmark::kMillisecond);

// The peer: exiftool -fast -j over the same file, as a subprocess.
void BM_ExiftoolFastJson(benchmark::State& state) {
    if (Fixture().empty()) return state.SkipWithError("convert or exiftool failed");
    const std::string command = "exiftool -fast -j " + (Fixture() / "a.jpg").string() + " > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) return state.SkipWithError("exiftool failed");
}
BENCHMARK(BM_ExiftoolFastJson)->Unit(benchmark::kMillisecond);

}  // namespace
