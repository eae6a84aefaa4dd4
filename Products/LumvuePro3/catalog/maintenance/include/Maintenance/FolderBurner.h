// A recorder that writes each disc into a numbered folder ("disc-1", "disc-2", ... below its
// root), for the disc road's tests and the dialogs' window tests: a scripted sequence of media,
// each with its capacity, kind and state; opening the tray (an eject) puts the next one in.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>

#include "Maintenance/BurnerWrapper.h"

struct CFolderBurnerMedium {
    int64_t CapacitySectors = 0;
    bool DVD = true;
    bool Blank = true;
    bool Rewritable = false;
    bool Appendable = false;  // its last session is open
    std::vector<std::wstring> Folders;  // what an earlier backup left on it
    std::wstring Label;
};

class CFolderBurner : public CBurnerWrapper {
public:
    CFolderBurner(std::filesystem::path root, std::vector<CFolderBurnerMedium> media);

    int Init() override { return 1; }
    int ListRecorders(std::vector<CRecorderInfo>& recorders) override;
    int OpenDevice(int32_t id) override;
    void CloseDevice() override { m_open = false; }
    int DetectMedium() override;
    int IsBlank(bool& blank) override;
    int IsErasable(bool& erasable) override;
    int IsDVD(bool& dvd) override;
    int HasDataSession() override;
    int HasOpenSession(bool& open) override;
    int FindFolder(const std::wstring& nameStart, bool& found) override;
    int FileExists(const std::wstring& path, bool& exists) override;
    int GetCapacity(int64_t& sectors) override;
    int GetFreeSectors(int64_t& sectors) override;
    int GetVolumeLabel(std::wstring& label) override;
    int GetWriteSpeedRange(int, int) override { return m_open ? m_speedFigure : 0; }
    int ListWriteSpeeds(std::vector<int>& speeds) override;
    int SetWriteSpeed(int) override { return 1; }
    int NewImage() override;
    int ClearImage() override;
    int GetImageSize(int64_t& sectors) override;
    int AddFile(const std::wstring& source, const std::wstring& destination, int64_t reserveSectors) override;
    int ImportSession() override;
    int PrepareRecording(const std::wstring& label, bool verify) override;
    int Record(const BurnProgress& progress) override;
    int ReleaseMedium() override;
    bool EraseMedium(bool quick) override;

    // The folders of the discs written so far, in order.
    const std::vector<std::filesystem::path>& Discs() const { return m_discs; }
    std::vector<std::wstring> Labels() const { return m_labels; }
    int Ejects() const { return m_ejects; }
    // The write-speed figure the recorder reports, and how long an erase takes.
    void SetSpeedFigure(int figure) { m_speedFigure = figure; }
    void SetEraseTime(std::chrono::milliseconds time) { m_eraseTime = time; }
    bool EraseStarted() const { return m_eraseStarted; }
    // While held, an erase that has taken its time goes on until it is let go.
    void HoldErase(bool hold);

private:
    CFolderBurnerMedium* Medium();
    int Flag(bool& out, bool CFolderBurnerMedium::*flag);
    static int64_t Sectors(uintmax_t bytes) { return int64_t((bytes + kDiscSectorBytes - 1) / kDiscSectorBytes); }

    std::filesystem::path m_root;
    std::vector<CFolderBurnerMedium> m_media;
    size_t m_medium = 0;
    bool m_open = false;
    std::map<std::wstring, std::filesystem::path> m_image;  // disc path -> source
    int64_t m_imageSectors = 0;
    std::wstring m_label;
    std::vector<std::filesystem::path> m_discs;
    std::vector<std::wstring> m_labels;
    int m_ejects = 0;
    int m_speedFigure = 4;
    std::chrono::milliseconds m_eraseTime{0};
    std::atomic<bool> m_eraseStarted{false};
    std::mutex m_eraseLock;
    std::condition_variable m_eraseReleased;
    bool m_eraseHeld = false;
};
