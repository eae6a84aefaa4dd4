/*
 * Supplies the contents, stored settings and sliding motion of the contents pane beside the list.
 * BuildTocEntries turns groups into jump targets, and two registry functions load and save width
 * and auto-hide. TocPaneSlide is a state machine driven by timers: closed, opening, open, closing.
 * Its instances share one static pointer, so that only one pane slides at a time.
 */
#include "FileList/TocPaneModel.h"

#include <algorithm>

#include "Registry/Registry.h"
#include "FileList/WrapperLayout.h"

const TocPaneSlide* TocPaneSlide::s_sliding = nullptr;

std::vector<TocEntry> BuildTocEntries(const std::vector<TocGroup>& groups) {
    std::vector<TocEntry> entries;
    entries.reserve(groups.size());
    int row = 0;
    for (const TocGroup& group : groups) {
        entries.push_back({row, group.count, group.name});
        // The header takes a row of its own, hence the 1: groups of 3, 2 and 1 items start at rows
        // 0, 4 and 7.
        row += group.count + 1;
    }
    return entries;
}

namespace {

// Reads into a local first, so value keeps its content when the entry is missing or has another
// type or size.
bool ReadDword(HKEY key, const wchar_t* name, DWORD& value) {
    DWORD type = 0, size = sizeof(value), read = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(read))
        return false;
    value = read;
    return true;
}

}  // namespace

// Each value is read on its own; whatever can't be read keeps its default from TocPaneSettings.
TocPaneSettings ReadTocPaneSettings(const std::wstring& keyPath, const wchar_t* widthValue, const wchar_t* autoHideValue) {
    TocPaneSettings settings;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return settings;
    DWORD value = 0;
    // Read as the stored signed number: a huge DWORD is no wide pane.
    if (ReadDword(key, widthValue, value)) settings.width = std::max(int(int32_t(value)), kCollapsedPaneWidth);
    if (ReadDword(key, autoHideValue, value)) settings.autoHide = value != 0;
    RegCloseKey(key);
    return settings;
}

bool WriteTocPaneSettings(const std::wstring& keyPath, const TocPaneSettings& settings, const wchar_t* widthValue,
                          const wchar_t* autoHideValue) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const DWORD width = DWORD(settings.width), autoHide = settings.autoHide ? 1 : 0;
    // The && stops at the first failure: if the width can't be written, auto-hide isn't tried and
    // the result is false.
    const bool ok = RegSetValueExW(key, widthValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&width),
                                   sizeof(width)) == ERROR_SUCCESS &&
                    RegSetValueExW(key, autoHideValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&autoHide),
                                   sizeof(autoHide)) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

// Gives up the shared slot first, since a pane destroyed in mid-slide would otherwise leave a
// dangling pointer that blocks the others. Stopping the timers ends their ticks for this object.
TocPaneSlide::~TocPaneSlide() {
    Release();
    for (int id : {kWatchClosed, kOpening, kWatchOpen, kClosing}) m_timers.Stop(id);
}

void TocPaneSlide::Take() { s_sliding = this; }

void TocPaneSlide::Release() {
    // Another pane may hold the slot, so only the holder clears it.
    if (s_sliding == this) s_sliding = nullptr;
}

void TocPaneSlide::OnPointerOver() {
    // m_watching keeps repeated pointer moves from starting the timer again while it already runs.
    if (m_state != kClosed || m_watching) return;
    m_watching = true;
    m_timers.Start(kWatchClosed, kWatchClosedPeriod);
}

// True tells the caller to leave the relayout for now. The request is kept until the pane has
// closed, even if it was made while opening.
bool TocPaneSlide::DeferRelayout() {
    if (m_state == kClosed || m_state == kOpen) return false;
    m_relayoutPending = true;
    return true;
}

void TocPaneSlide::OnTimer(int id) {
    switch (id) {
        case kWatchClosed:
            // Returning without stopping the timer means the next tick tries again, so a pane
            // waits here until another's slide is over.
            if (!m_host.IsCursorInside() || AnySliding()) return;
            m_timers.Stop(kWatchClosed);
            m_watching = false;
            if (!m_autoHide) return;
            Take();
            m_state = kOpeningState;
            m_timers.Start(kOpening, kOpenPeriod);
            return;
        case kOpening: {
            const int width = m_host.CurrentWidth();
            // The last step is cut to what is left, so the edge doesn't overshoot: at 195 of 200
            // it moves by 5 at most. The width is then read back from the host, and the slide ends
            // in the same tick that reaches the target.
            if (width < m_pinned) {
                m_host.MoveRightEdge(width + std::min(kOpenStep, m_pinned - width));
                if (m_host.CurrentWidth() < m_pinned) return;
            }
            m_timers.Stop(kOpening);
            m_state = kOpen;
            Release();
            m_timers.Start(kWatchOpen, kWatchOpenPeriod);
            return;
        }
        case kWatchOpen:
            // The pane stays open while the pointer is inside, the grip is dragged or another pane
            // slides; the timer keeps asking.
            if (m_host.IsCursorInside() || m_host.IsGripDragged() || AnySliding()) return;
            m_timers.Stop(kWatchOpen);
            // With auto-hide off the pane remains open and no timer is left running.
            if (!m_autoHide) return;
            Take();
            m_state = kClosingState;
            m_timers.Start(kClosing, kClosePeriod);
            return;
        case kClosing: {
            const int width = m_host.CurrentWidth();
            if (width > kCollapsedPaneWidth) {
                m_host.MoveRightEdge(width - std::min(kCloseStep, width - kCollapsedPaneWidth));
                if (m_host.CurrentWidth() > kCollapsedPaneWidth) return;
            }
            m_timers.Stop(kClosing);
            m_state = kClosed;
            Release();
            // The state is kClosed and the slot free by now, so a DeferRelayout call made during
            // RelayoutOwner returns false and the layout can go ahead.
            if (m_relayoutPending) {
                m_relayoutPending = false;
                m_host.RelayoutOwner();
            }
            return;
        }
        default: return;
    }
}
