/*
 * Gathers the picture files of a folder, sorts them and plays them as slides through a host that
 * draws and runs the timers. StartScan reads up to a limit on the calling thread; if that is not
 * enough, a worker thread reads the folder anew into the second list and posts the switch to it to
 * the window's thread. The worker must be joined before the lists are cleared. NextSlide loads a
 * picture and trades the slide timer for the transition timer; TransitionTick counts the steps
 * until StopTransition trades back.
 */
#include "FramoriaWindows/FrameSlides.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <cwctype>

#include "FramoriaWindows/FramePlacement.h"
#include "ImageDocument/Image.h"
#include "PlugIns/PlugInManager.h"
#include "Win/CrtRandom.h"
#include "Win/TextCodec.h"

namespace framoria {
namespace {

std::wstring Lowered(const wchar_t* text) {
    std::wstring lower(text);
    for (wchar_t& c : lower) c = wchar_t(std::towlower(wint_t(c)));
    return lower;
}

// The user's collation of two texts without case.
int CollateNoCase(const wchar_t* first, const wchar_t* second) {
    return std::wcscoll(Lowered(first).c_str(), Lowered(second).c_str());
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The digit run at `text` as a number, `text` moved past it; false past the 32-bit range.
bool ReadRun(const wchar_t*& text, int64_t& value) {
    value = 0;
    bool inRange = true;
    for (; IsDigit(*text); ++text) {
        // A run past the range is still consumed to its end but no longer added up, so the value
        // stays within 64 bits.
        if (inRange) value = value * 10 + (*text - L'0');
        if (value > INT32_MAX) inRange = false;
    }
    return inRange;
}

}  // namespace

// Orders "img9" before "img10": the equal letters are passed, then 9 - 10 gives -1. Numbers that
// differ only in leading zeros, as in "a01" and "a1", tie, and the rest of the text decides.
int NaturalCompare(const wchar_t* first, const wchar_t* second) {
    const wchar_t* a = first;
    const wchar_t* b = second;
    while (*a && *b) {
        if (IsDigit(*a) && IsDigit(*b)) {
            int64_t x = 0, y = 0;
            const bool inRangeA = ReadRun(a, x);
            const bool inRangeB = ReadRun(b, y);
            // One number out of range gives up on numbers and collates both whole texts from their
            // start.
            if (!inRangeA || !inRangeB) return CollateNoCase(first, second);
            if (x != y) return int(x - y);
            continue;
        }
        if (*a != *b) {
            const wchar_t one[2] = {*a, 0}, other[2] = {*b, 0};
            // Letters that differ in case alone collate as equal, and the walk goes on.
            if (const int order = CollateNoCase(one, other)) return order;
        }
        ++a;
        ++b;
    }
    // At least one text has ended here, and its 0 sorts the shorter one first; two ended texts
    // give 0.
    return int(*a) - int(*b);
}

// FALSE means that the limit was hit, and it travels up through the recursion. A folder that
// cannot be opened counts as read, so it does not end the scan of its parent; a stop request also
// returns TRUE.
BOOL CFrameSlides::ScanFolder(const std::wstring& folder, BOOL includeSubfolders, int limit, BOOL limited) {
    const std::string path = win::WideToUtf8(folder);
    DIR* listing = ::opendir(path.c_str());
    if (!listing) return TRUE;
    BOOL result = TRUE;
    while (!m_stopScan) {
        const dirent* entry = ::readdir(listing);
        if (!entry) break;
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // Tested before the entry is looked at: exactly `limit` pictures with no further entry
        // still count as a whole folder, while one more entry of whatever kind gives FALSE. The
        // recursion shares the list, so the limit spans subfolders.
        if (limited && int(m_firstList.size()) >= limit) {
            result = FALSE;
            break;
        }
        const std::wstring child = folder + (folder.ends_with(L'/') ? L"" : L"/") + win::Utf8ToWide(name);
        // A link is never entered: one to an enclosing folder would make the scan endless. The
        // listing's own type saves a look-up where the file system gives one.
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status {};
            // AT_SYMLINK_NOFOLLOW keeps a link from being reported as the folder it points to.
            isFolder = ::fstatat(::dirfd(listing), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISDIR(status.st_mode);
        }
        if (isFolder && includeSubfolders) {
            if (!ScanFolder(child, includeSubfolders, limit, limited)) {
                result = FALSE;
                break;
            }
            continue;
        }
        AddFile(child, limit, limited);
    }
    ::closedir(listing);
    return result;
}

// `limited` chooses the list. The worker passes FALSE and so stays out of the list filled by the
// quick scan.
void CFrameSlides::AddFile(const std::wstring& path, int limit, BOOL limited) {
    if (!IsShowableFile(path)) return;
    (limited ? m_firstList : m_fullList).push_back(std::make_unique<_FileItem>(_FileItem{path}));
}

BOOL CFrameSlides::IsShowableFile(const std::wstring& path) {
    // Searched for in the whole path and in either case, not just at the end.
    if (Lowered(path.c_str()).find(L".thm") != std::wstring::npos) return FALSE;
    const CPlugInManager* manager = GetImagePlugInManager();
    if (!manager) return FALSE;
    const uint32_t format = manager->GetFormatByPath(path.c_str());
    if (format == PI_FORMAT_UNKNOWN) return FALSE;
    int index = -1;
    const ID_PlugIn* decoder = manager->FindDecoderByFormat(format, &index);
    // The decoder's own entry for the format can rule it out by either of two flag bits. A known
    // format for which no decoder is found passes.
    if (decoder && index >= 0 && index < decoder->GetFormatCount() &&
        (decoder->GetFormats()[size_t(index)].flags & (0x04 | 0x08)))
        return FALSE;
    return TRUE;
}

void CFrameSlides::SortList(BOOL fullList) {
    auto& list = fullList ? m_fullList : m_firstList;
    // Stable, so paths that compare equal keep the order in which the folder gave them.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return NaturalCompare(a->path.c_str(), b->path.c_str()) < 0;
    });
}

void CFrameSlides::ClearList(BOOL fullList) { (fullList ? m_fullList : m_firstList).clear(); }

// Also moves the current index, even to one past the list's end. A negative index changes nothing
// and gives an empty path, which LoadImage turns down.
std::wstring CFrameSlides::GetFileAt(int index) {
    if (index < 0) return {};
    m_currentIndex = index;
    const auto& list = ActiveList();
    return index < int(list.size()) ? list[size_t(index)]->path : std::wstring();
}

void CFrameSlides::StopWorker() {
    if (!m_worker.joinable()) return;
    // The flag must stay up until the join, or the worker could miss it, and must be down
    // afterwards, or the next scan would end at once.
    m_stopScan = true;
    m_worker.join();
    m_stopScan = false;
    m_scanRunning = false;
}

void CFrameSlides::Destroy() { StopWorker(); }

void CFrameSlides::StartScan(const std::wstring& folder, BOOL includeSubfolders) {
    m_stopScan = false;
    StopWorker();
    // Makes closures posted by an earlier worker stale, since each compares its own number with
    // this one.
    ++m_generation;
    ClearList(TRUE);
    ClearList(FALSE);
    m_useFullList = FALSE;
    if (ScanFolder(folder, includeSubfolders, kQuickScanLimit, TRUE)) {
        // The quick scan saw the whole folder.
        SortList(FALSE);
        // -1 lets NextIndex begin with entry 0 when the order is not random.
        m_currentIndex = -1;
        LoadImage(GetFileAt(NextIndex()));
        if (m_host) m_host->RenderAutomatic();
        return;
    }
    // Raised before the thread starts; set afterwards, it could overwrite the FALSE of a worker
    // that had already finished.
    m_scanRunning = true;
    m_worker = std::thread(&CFrameSlides::ScanThreadProc, this, folder, includeSubfolders, m_generation);
}

void CFrameSlides::ScanThreadProc(std::wstring folder, BOOL includeSubfolders, int generation) {
    ScanFolder(folder, includeSubfolders, -1, FALSE);
    SortList(TRUE);
    // The window's thread switches to the full list, which this thread no longer touches; a scan
    // stopped or replaced meanwhile hands nothing over.
    if (!m_stopScan && m_host) {
        m_host->RunOnUiThread([this, generation, alive = std::weak_ptr<int>(m_alive)] {
            // `alive` is asked first: once it has expired the object is gone, and m_generation may
            // no longer be read.
            if (alive.expired() || generation != m_generation) return;
            m_useFullList = TRUE;
            m_currentIndex = -1;
            LoadImage(GetFileAt(NextIndex()));
            m_host->RenderAutomatic();
        });
    }
    m_scanRunning = false;
}

// Decodes for the size of the picture area. A failed load, an exception or a picture under 3
// pixels either way returns FALSE and leaves the current and previous pictures as they were.
BOOL CFrameSlides::LoadImage(const std::wstring& path) {
    if (path.empty()) return FALSE;
    const RECT area = m_host ? m_host->GetPictureRect() : RECT{};
    CDIBPtr picture;
    try {
        Image image(path.c_str());
        ImageLoadOptions options;
        options.width = area.right - area.left;
        options.height = area.bottom - area.top;
        if (!image.CanOpen() || !image.Decode(options)) return FALSE;
        picture = image.GetPageDIB(-1);
    } catch (...) {
        return FALSE;
    }
    if (picture.IsNull() || picture->GetWidth() < 3 || picture->GetHeight() < 3) return FALSE;
    m_previous.Release();
    m_previous = m_current;
    m_current = picture;
    // The new picture gets the whole duration.
    if (m_host && m_host->IsTimerRunning(kSlideTimer))
        m_host->StartTimer(kSlideTimer, SlidePeriod(m_host->GetSlideDuration()));
    return TRUE;
}

// The picture is loaded before the timers change, because LoadImage restarts a running slide
// timer, which the transition then has to stop.
void CFrameSlides::NextSlide() {
    m_currentIndex = NextIndex();
    if (m_currentIndex == -1) return;
    const std::wstring path = GetFileAt(m_currentIndex);
    if (path.empty()) return;
    LoadImage(path);
    m_transitionRunning = false;
    if (!m_host) return;
    if (m_transition != kTransitionNone) {
        // The slide timer waits for the transition's end.
        m_host->StopTimer(kTransitionTimer);
        m_transitionStep = kTransitionFirstStep;
        m_host->StartTimer(kTransitionTimer, kTransitionPeriod);
        m_transitionRunning = true;
        m_host->StopTimer(kSlideTimer);
    }
    m_host->RenderAutomatic();
}

void CFrameSlides::TransitionTick() {
    ++m_transitionStep;
    // The last step is drawn before the transition ends.
    if (m_host) m_host->RenderAutomatic();
    if (m_transitionStep >= kTransitionLastStep) StopTransition();
}

void CFrameSlides::StopTransition() {
    m_transitionRunning = false;
    if (!m_host) return;
    m_host->StopTimer(kTransitionTimer);
    if (!m_paused) m_host->StartTimer(kSlideTimer, SlidePeriod(m_host->GetSlideDuration()));
}

void CFrameSlides::ShowAt(int index) {
    const std::wstring path = GetFileAt(index);
    if (path.empty()) return;
    LoadImage(path);
    if (m_host) m_host->RenderAutomatic();
}

void CFrameSlides::ShowRandom() { ShowAt(NextIndex()); }

// A running transition is cut short and the move still happens, whereas ShowNext just ends the
// transition. Random play keeps no history, so going back also draws a new index.
void CFrameSlides::ShowPrevious() {
    if (!m_host) return;
    if (m_transitionRunning) StopTransition();
    if (GetCount() == 0) return m_host->Bell();
    if (m_random) return ShowRandom();
    if (m_currentIndex <= 0) return m_host->Bell();
    ShowAt(m_currentIndex - 1);
}

void CFrameSlides::ShowNext() {
    if (!m_host) return;
    if (m_transitionRunning) {
        // The picture the transition was bringing in stays.
        StopTransition();
        m_host->RenderAutomatic();
        return;
    }
    if (GetCount() == 0) return m_host->Bell();
    if (m_random) return ShowRandom();
    // Stepping by hand halts at the ends with a bell, while NextSlide wraps round.
    if (m_currentIndex >= GetCount() - 1) return m_host->Bell();
    ShowAt(m_currentIndex + 1);
}

void CFrameSlides::SetPaused(BOOL paused, BOOL redraw) {
    if (!m_host || !m_host->HasPlayPauseButtons()) return;
    // A running transition goes on; its end leaves the slide timer stopped while paused.
    m_host->StopTimer(kSlideTimer);
    if (!paused) m_host->StartTimer(kSlideTimer, SlidePeriod(m_host->GetSlideDuration()));
    m_host->ShowPlayButton(paused != FALSE);
    m_paused = paused;
    if (redraw) m_host->RenderAutomatic();
}

// In order, with 3 entries, -1 gives 0, 1 gives 2 and 2 gives 0. The empty list is ruled out
// first, as the remainder below would divide by zero.
int CFrameSlides::NextIndex() {
    const int count = GetCount();
    if (count == 0) return -1;
    if (m_random) return win::CrtRand() % count;
    return m_currentIndex == count - 1 ? 0 : m_currentIndex + 1;
}

}  // namespace framoria
