/*
 * Two recorders behind one interface, and the time estimates for erasing. The first has no engine
 * and is what MakeBurnerWrapper hands out; it refuses the work but answers the harmless questions.
 * The second records into folders: it takes its discs from a list of media, AddFile gathers files
 * in an image, Record puts that image into a numbered folder, and ReleaseMedium can move on to the
 * next medium. Its queries act on the medium at m_medium, which runs out when the list ends. An
 * erase can be held and let go from another thread.
 */
#include "Maintenance/BurnerWrapper.h"

#include <thread>

#include "Maintenance/FolderBurner.h"
#include "Shell/FileOperations.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {

// No recording engine: nothing to set up, no recorder to list.
class CNoRecordingEngine : public CBurnerWrapper {
public:
    int Init() override { return Fail(kBurnerNoEngine); }
    int ListRecorders(std::vector<CRecorderInfo>& recorders) override {
        // Listing succeeds with an empty list, so a caller sees that there is no recorder and not
        // that something failed.
        recorders.clear();
        return 1;
    }
    int OpenDevice(int32_t) override { return Fail(kBurnerNoEngine); }
    void CloseDevice() override {}
    int DetectMedium() override { return Fail(kBurnerNoMedium); }
    int IsBlank(bool&) override { return Fail(kBurnerNoEngine); }
    int IsErasable(bool&) override { return Fail(kBurnerNoEngine); }
    int IsDVD(bool&) override { return Fail(kBurnerNoEngine); }
    int HasDataSession() override { return 0; }
    int HasOpenSession(bool&) override { return Fail(kBurnerNoEngine); }
    int FindFolder(const std::wstring&, bool&) override { return Fail(kBurnerNoEngine); }
    int FileExists(const std::wstring&, bool&) override { return Fail(kBurnerNoEngine); }
    int GetCapacity(int64_t&) override { return Fail(kBurnerNoEngine); }
    int GetFreeSectors(int64_t&) override { return Fail(kBurnerNoFreeSectors); }
    int GetVolumeLabel(std::wstring&) override { return Fail(kBurnerNoEngine); }
    int GetWriteSpeedRange(int, int) override { return 0; }
    int ListWriteSpeeds(std::vector<int>&) override { return Fail(kBurnerNoSpeeds); }
    int SetWriteSpeed(int) override { return Fail(kBurnerNoEngine); }
    int NewImage() override { return Fail(kBurnerNoEngine); }
    // There is no image to clear, so this succeeds where making one fails.
    int ClearImage() override { return 1; }
    int GetImageSize(int64_t&) override { return Fail(kBurnerNoEngine); }
    int AddFile(const std::wstring&, const std::wstring&, int64_t) override { return Fail(kBurnerNoEngine); }
    int ImportSession() override { return Fail(kBurnerNoEngine); }
    int PrepareRecording(const std::wstring&, bool) override { return Fail(kBurnerNoEngine); }
    int Record(const BurnProgress&) override { return Fail(kBurnerRecordFailed); }
    int ReleaseMedium() override { return 1; }
    bool EraseMedium(bool) override { return false; }
};

}  // namespace

std::unique_ptr<CBurnerWrapper> MakeBurnerWrapper() { return std::make_unique<CNoRecordingEngine>(); }

// A speed of 0 or below, or from 80 up, is taken as 1 and gives the longest estimate. A quick
// erase at 4 is 480 / 4 = 120 seconds, a full one at 8 is 9600 / 8 = 1200.
int EraseEstimateSeconds(bool quick, int speedFigure) {
    const int figure = speedFigure <= 0 || speedFigure >= 80 ? 1 : speedFigure;
    return (quick ? 480 : 9600) / figure;
}

// The estimate grows by half each time the elapsed time has passed it: 480 stays at 480 seconds
// and becomes 720 at 481.
int GrowEraseEstimate(int elapsed, int estimate) { return elapsed > estimate ? int(estimate * 1.5) : estimate; }

// ---- the recorder of folders ----

CFolderBurner::CFolderBurner(fs::path root, std::vector<CFolderBurnerMedium> media)
    : m_root(std::move(root)), m_media(std::move(media)) {}

// The pointer to member lets the yes-or-no queries share one test for a medium. Without a medium,
// out is left untouched.
int CFolderBurner::Flag(bool& out, bool CFolderBurnerMedium::*flag) {
    if (!Medium()) return Fail(kBurnerNoMedium);
    out = Medium()->*flag;
    return 1;
}

// Gives null once m_medium has passed the last entry, which is how an empty drive looks, so
// callers test it first. The pointer leads into m_media and lasts only as long as that vector
// keeps its storage.
CFolderBurnerMedium* CFolderBurner::Medium() { return m_medium < m_media.size() ? &m_media[m_medium] : nullptr; }

int CFolderBurner::ListRecorders(std::vector<CRecorderInfo>& recorders) {
    recorders = {CRecorderInfo{1, L"Folder recorder", 3}};
    return 1;
}

int CFolderBurner::OpenDevice(int32_t id) {
    // 1 is the id of the one recorder that ListRecorders gives.
    if (id != 1) return Fail(kBurnerNotOpened);
    m_open = true;
    return 1;
}

int CFolderBurner::DetectMedium() { return Medium() ? 1 : Fail(kBurnerNoMedium); }

int CFolderBurner::IsBlank(bool& blank) { return Flag(blank, &CFolderBurnerMedium::Blank); }

int CFolderBurner::IsErasable(bool& erasable) { return Flag(erasable, &CFolderBurnerMedium::Rewritable); }

int CFolderBurner::IsDVD(bool& dvd) { return Flag(dvd, &CFolderBurnerMedium::DVD); }

// A written medium without any folder listed has no data session either.
int CFolderBurner::HasDataSession() { return Medium() && !Medium()->Blank && !Medium()->Folders.empty(); }

int CFolderBurner::HasOpenSession(bool& open) {
    if (!Medium()) return Fail(kBurnerNoMedium);
    // A blank medium counts as open, as a first session can still be written to it.
    open = Medium()->Blank || Medium()->Appendable;
    return 1;
}

int CFolderBurner::FindFolder(const std::wstring& nameStart, bool& found) {
    if (!Medium()) return Fail(kBurnerNoMedium);
    found = false;
    // A match at the start is enough: "Back" finds "Backup1". Case matters, and an empty start
    // matches any folder.
    for (const std::wstring& folder : Medium()->Folders) found = found || folder.rfind(nameStart, 0) == 0;
    return 1;
}

int CFolderBurner::FileExists(const std::wstring& path, bool& exists) {
    if (!Medium()) return Fail(kBurnerNoMedium);
    // The medium's folders are listed without a leading slash, so it is taken off for that
    // comparison; the image's destinations are compared with the path as given.
    const std::wstring name = path.empty() || path[0] != L'/' ? path : path.substr(1);
    exists = false;
    for (const std::wstring& folder : Medium()->Folders) exists = exists || folder == name;
    // A folder exists in the image as soon as a file is queued below it: "/Set" is found through
    // "/Set/a.jpg". The added slash keeps "/Set1/a.jpg" from matching.
    for (const auto& [destination, source] : m_image)
        exists = exists || destination == path || destination.rfind(path + L"/", 0) == 0;
    return 1;
}

int CFolderBurner::GetCapacity(int64_t& sectors) {
    if (!Medium()) return Fail(kBurnerNoMedium);
    sectors = Medium()->CapacitySectors;
    return 1;
}

int CFolderBurner::GetFreeSectors(int64_t& sectors) {
    if (!Medium()) return Fail(kBurnerNoMedium);
    sectors = Medium()->CapacitySectors - m_imageSectors;
    // The number is handed out even when this fails; nothing left or less than nothing is the
    // failure.
    return sectors > 0 ? 1 : Fail(kBurnerNoFreeSectors);
}

int CFolderBurner::GetVolumeLabel(std::wstring& label) {
    if (!Medium()) return Fail(kBurnerNoMedium);
    label = Medium()->Label;
    return 1;
}

int CFolderBurner::ListWriteSpeeds(std::vector<int>& speeds) {
    speeds = {4, 8, 16};
    return 1;
}

int CFolderBurner::NewImage() {
    // The map and the sector count describe the same image and have to be reset together, or the
    // space tests would count files that are gone.
    m_image.clear();
    m_imageSectors = 0;
    return 1;
}

int CFolderBurner::ClearImage() { return NewImage(); }

int CFolderBurner::GetImageSize(int64_t& sectors) {
    sectors = m_imageSectors;
    return 1;
}

// All tests come before the first change, so a refused file leaves the image as it was.
int CFolderBurner::AddFile(const std::wstring& source, const std::wstring& destination, int64_t reserveSectors) {
    if (!Medium()) return Fail(kBurnerNoMedium);
    std::error_code ec;
    const uintmax_t bytes = fs::file_size(win::PathOfWide(source), ec);
    if (ec) return Fail(kBurnerNotRecordable);
    if (m_image.count(destination)) return Fail(kBurnerDestinationExists);
    // The reserve counts in the test but isn't added to the image. With a capacity of 1000 and 600
    // in the image, a file of 300 with a reserve of 150 is refused, while a reserve of 100 lets it
    // in and the image grows to 900.
    if (m_imageSectors + Sectors(bytes) + reserveSectors > Medium()->CapacitySectors) return Fail(kBurnerDiscFull);
    m_image[destination] = win::PathOfWide(source);
    m_imageSectors += Sectors(bytes);
    return 1;
}

// There is nothing to load, since the medium's folders are known already; the answer only says
// whether a session is there.
int CFolderBurner::ImportSession() { return HasDataSession() ? 1 : 0; }

int CFolderBurner::PrepareRecording(const std::wstring& label, bool) {
    if (!Medium()) return Fail(kBurnerNoMedium);
    m_label = label;
    return 1;
}

int CFolderBurner::Record(const BurnProgress& progress) {
    if (!Medium()) return Fail(kBurnerNoMedium);
    // Numbered after the recordings that were completed. A failed one isn't added to m_discs, so
    // the next attempt goes into the same folder.
    const fs::path disc = m_root / ("disc-" + std::to_string(m_discs.size() + 1));
    std::error_code ec;
    fs::create_directories(disc, ec);
    int64_t done = 0;
    for (const auto& [destination, source] : m_image) {
        // relative_path takes the leading slash off. Joined with an absolute path, disc would be
        // dropped and the file would land at that path itself.
        const fs::path target = disc / win::PathOfWide(destination).relative_path();
        fs::create_directories(target.parent_path(), ec);
        // A link where it can be: a disc of large files costs no copy.
        fs::create_hard_link(source, target, ec);
        // A link fails across file systems, for instance, and then the file is copied. A linked
        // file shares its data with the source, so a later change made in place to the source
        // shows on the disc too.
        if (ec && shell::CopyFile(source, target) != 0) return Fail(kBurnerRecordFailed);
        done += Sectors(fs::file_size(source, ec));
        // The callback stops the recording by returning false; the files placed so far stay in the
        // folder.
        if (progress && !progress(done, m_imageSectors, "BURN2")) return Fail(kBurnerRecordFailed);
    }
    m_discs.push_back(disc);
    m_labels.push_back(m_label);
    Medium()->Blank = false;
    return 1;
}

int CFolderBurner::ReleaseMedium() {
    // Without Eject the same medium stays in, so the next recording goes to it again.
    if (Eject) {
        ++m_ejects;
        ++m_medium;
    }
    return 1;
}

bool CFolderBurner::EraseMedium(bool) {
    // Set before any test, so it tells that an erase was asked for and not that it went through.
    m_eraseStarted = true;
    CFolderBurnerMedium* medium = Medium();
    if (!medium) return false;
    // A blank medium is done at once, without the erase time or the hold.
    if (medium->Blank) return true;
    if (!medium->Rewritable) return false;
    std::this_thread::sleep_for(m_eraseTime);
    {
        std::unique_lock lock(m_eraseLock);
        // The condition is tested before waiting and after every wake-up, so a hold let go earlier
        // doesn't block and a stray wake-up doesn't end the wait.
        m_eraseReleased.wait(lock, [&] { return !m_eraseHeld; });
    }
    medium->Blank = true;
    medium->Folders.clear();
    return true;
}

void CFolderBurner::HoldErase(bool hold) {
    {
        // Changed under the lock, as otherwise the change could fall between the eraser's test and
        // its sleep, and the eraser would miss the notice.
        std::lock_guard lock(m_eraseLock);
        m_eraseHeld = hold;
    }
    m_eraseReleased.notify_all();
}
