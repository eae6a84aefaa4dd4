// A SANE scanner as a data source. SANE is called only on the source's own worker thread; the
// user-interface thread hands it settings and gets back finished images, so a slow scanner never
// blocks a window and nothing on the worker touches one.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Twain/DataSource.h"
#include "Twain/SaneLibrary.h"
#include "Twain/SourceManager.h"

namespace twain {

// What the device offers, read once when the source opens.
struct SaneOptions {
    std::vector<std::string> modes;  // "Lineart", "Gray", "Color", ... as the device names them
    std::vector<int> depths;         // bits per sample
    int minResolution = 0, maxResolution = 0;
    double maxWidth = 0, maxHeight = 0;  // the scan area's extent, in millimetres
};

struct ScanSettings {
    std::string mode;
    int depth = 8;
    int resolution = 75;
    double left = 0, top = 0, right = 0, bottom = 0;  // millimetres; right and bottom 0: the whole area
    bool operator==(const ScanSettings&) const = default;
};

enum class ScanKind { Image, Preview };

struct ScanOutcome {
    ScanKind kind = ScanKind::Image;
    bool ok = false;
    bool cancelled = false;
    std::string error;                          // SANE's status text on a failure
    std::shared_ptr<ScannedImage> image;  // a preview's pixels; null for images
};

// The largest image read from a device whose height is not known before the end (hand scanners).
inline constexpr uint64_t kMaxScanBytes = uint64_t(1) << 30;

// Checks a device's frame layout before any buffer is sized; `bytes` is the frame's size, 0 for a
// frame whose height comes only with its end. False for a layout that cannot be read.
struct FrameLayout {
    int32_t bytesPerLine = 0, pixelsPerLine = 0, lines = 0, depth = 0, channels = 1;
};
bool CheckFrameLayout(const FrameLayout& layout, uint64_t& bytes);

class SaneSource : public DataSource {
public:
    SaneSource(const TW_IDENTITY& identity, std::string device);
    ~SaneSource() override;

    TW_UINT16 Open() override;
    void Close() override;

    // For the dialog, on the user-interface thread.
    const SaneOptions& Options() const { return m_options; }
    const ScanSettings& Settings() const { return m_settings; }
    void SetSettings(const ScanSettings& settings);
    // Starts a scan on the worker; XFERREADY follows a finished image. False while one runs, or
    // while the image before is not yet ended.
    bool Scan(ScanKind kind = ScanKind::Image);
    bool Busy() const { return m_busy.load(); }
    // Asks the application to close the source (CLOSEDSREQ).
    void RequestClose() { PostEvent(MSG_CLOSEDSREQ); }
    // Called on the worker when a scan ends; cleared (waiting for a running call) with null.
    void SetScanListener(std::function<void(const ScanOutcome&)> listener);

protected:
    TW_UINT16 Enable(const TW_USERINTERFACE& ui) override;
    void Disable() override;
    std::vector<TW_UINT32> Offered(TW_UINT16 cap) const override;
    TW_UINT16 Capability(TW_UINT16 msg, TW_CAPABILITY& cap) override;

private:
    struct Device;
    void Run(std::function<void()> job);
    void Work();
    ScanOutcome ScanOnWorker(ScanKind kind, const ScanSettings& settings, const CapabilitySet& caps);
    void Report(const ScanOutcome& outcome);
    std::string ModeFor(TW_UINT16 pixelType) const;

    std::string m_name;
    SaneUse m_sane;
    SaneOptions m_options;
    ScanSettings m_settings;
    std::unique_ptr<ISourceDialog> m_dialog;

    std::atomic<bool> m_showsDialog{false};
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_cancel{false};
    std::mutex m_jobsLock;
    std::condition_variable m_jobsChanged;
    std::deque<std::function<void()>> m_jobs;
    bool m_stop = false;
    std::mutex m_listenerLock;
    std::function<void(const ScanOutcome&)> m_listener;
    std::unique_ptr<Device> m_device;  // worker only
    std::thread m_worker;
};

}  // namespace twain
