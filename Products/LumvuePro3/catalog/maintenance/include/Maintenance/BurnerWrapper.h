// The disc recording engine as the backup uses it: the recorders, the medium in one of them,
// an image of files and its recording. Int results are nonzero on success; a failure leaves its
// code in LastError(). No recording engine is installed yet: the production wrapper lists no
// recorder, so that no disc unit can be chosen; tests record discs into folders (CFolderBurner).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The codes a failure leaves.
enum BurnerError : int {
    kBurnerNoEngine = 2, kBurnerNoDevices = 3, kBurnerNoMedium = 7, kBurnerUnreadableMedium = 8,
    kBurnerNotOpened = 10, kBurnerLabel = 11, kBurnerRecordFailed = 12, kBurnerNotRecordable = 13,
    kBurnerNoFreeSectors = 20, kBurnerVerify = 21, kBurnerNoSpeeds = 22, kBurnerDestinationExists = 27,
    kBurnerDiscFull = 28,
};

struct CRecorderInfo {
    int32_t ID = 0;  // the engine's device number
    std::wstring Name;
    int32_t Drive = 0;  // 0 for A
};

// Called with what was written of how much and the phase ("BURN2" writing, "BURN3" verifying);
// 0 stops the recording.
using BurnProgress = std::function<int(int64_t done, int64_t total, const char* phase)>;

class CBurnerWrapper {
public:
    virtual ~CBurnerWrapper() = default;

    virtual int Init() = 0;
    virtual int ListRecorders(std::vector<CRecorderInfo>& recorders) = 0;
    virtual int OpenDevice(int32_t id) = 0;
    virtual void CloseDevice() = 0;

    virtual int DetectMedium() = 0;
    virtual int IsBlank(bool& blank) = 0;
    virtual int IsErasable(bool& erasable) = 0;
    virtual int IsDVD(bool& dvd) = 0;
    virtual int HasDataSession() = 0;
    virtual int HasOpenSession(bool& open) = 0;
    virtual int FindFolder(const std::wstring& nameStart, bool& found) = 0;
    virtual int FileExists(const std::wstring& path, bool& exists) = 0;
    virtual int GetCapacity(int64_t& sectors) = 0;
    virtual int GetFreeSectors(int64_t& sectors) = 0;
    virtual int GetVolumeLabel(std::wstring& label) = 0;
    // The write-speed figure of the medium kind ("x" units); 0 when no recorder is open.
    virtual int GetWriteSpeedRange(int first, int second) = 0;
    virtual int ListWriteSpeeds(std::vector<int>& speeds) = 0;
    virtual int SetWriteSpeed(int speed) = 0;

    virtual int NewImage() = 0;
    virtual int ClearImage() = 0;
    virtual int GetImageSize(int64_t& sectors) = 0;
    // Adds the file under `destination` ("/folder/name" on the disc): 28 when the image and the
    // reserve would pass the medium's capacity, 27 when the destination is taken.
    virtual int AddFile(const std::wstring& source, const std::wstring& destination, int64_t reserveSectors) = 0;
    virtual int ImportSession() = 0;
    virtual int PrepareRecording(const std::wstring& label, bool verify) = 0;
    virtual int Record(const BurnProgress& progress) = 0;
    // Releases the medium; with the eject flag set the tray opens.
    virtual int ReleaseMedium() = 0;
    // True at once for a blank medium, false for one that cannot be erased. Runs on the erase
    // dialog's thread: it touches nothing but the wrapper.
    virtual bool EraseMedium(bool quick) = 0;

    bool Eject = false;
    int LastError() const { return m_lastError; }

protected:
    int Fail(int code) {
        m_lastError = code;
        return 0;
    }
    int m_lastError = 0;
};

// The wrapper of the program: no recording engine is installed, so it lists no recorder and
// every other operation fails with 2.
std::unique_ptr<CBurnerWrapper> MakeBurnerWrapper();

inline constexpr int64_t kDiscSectorBytes = 2048;

// The erase dialog's estimate in seconds: 480 (quick) or 9600 (full) over the recorder's speed
// figure, where 0 and figures of 80 and more count as 1.
int EraseEstimateSeconds(bool quick, int speedFigure);
// The estimate after `elapsed` seconds: once passed it grows by half (truncated), so that the bar
// slows instead of reaching its end before the erase does.
int GrowEraseEstimate(int elapsed, int estimate);
