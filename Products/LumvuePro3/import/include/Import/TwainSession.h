// The acquire wizard's connection to scanners: it loads the TWAIN source manager, lists and opens
// its sources, negotiates how images come, enables the source's dialog, takes the source's events
// from the wizard's event filter, transfers every image (native or memory), fixes its pixels,
// saves it through an encoder, names it by the template and the counter and moves it into the
// destination folder without replacing anything there.
//
// Threads: every call comes from the user-interface thread, transfers included; a source's own
// worker stays inside the source manager.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Import/AcquireNaming.h"
#include "ImageLib/DIB.h"
#include "Options/OptionsPtr.h"
#include "Twain/SourceManager.h"
#include "Twain/TwainTypes.h"

class CBrowserOptions;
class CDataManager;

// The window that owns the source's dialogs: its handle goes to the source manager as it is, and
// it is disabled while the source is enabled.
class ITwainParentWindow {
public:
    virtual ~ITwainParentWindow() = default;
    virtual void* GetHandle() = 0;
    virtual void EnableWindow(bool enable) = 0;
};

// What the owner hears of the source.
class CTwainCallback {
public:
    virtual ~CTwainCallback() = default;
    // The source asked to be closed (its dialog's Close); it is disabled already.
    virtual void OnTwainSourceClosed(int imagesReceived) = 0;
};

class CTwainSession {
public:
    // `entry`, when given, is the source manager to call in place of loading one (a test's).
    CTwainSession(CDataManager* dataManager, OptionsPtr<CBrowserOptions> browserOptions,
                  DSMENTRYPROC entry = nullptr);
    ~CTwainSession();
    CTwainSession(const CTwainSession&) = delete;
    CTwainSession& operator=(const CTwainSession&) = delete;

    // The source manager built as a shared library to load instead of the linked one; empty for
    // the linked one. Read at the next load.
    void SetManagerPath(const std::wstring& path) { m_managerPath = path; }

    bool OpenSourceManager(ITwainParentWindow* parent);
    void GetSourceNames(std::vector<std::wstring>& names);
    int GetSourceCount() const { return int(m_sources.size()); }
    bool OpenSource(int index);
    bool CloseSource();
    bool EnableSource();
    bool DisableSource();
    // True exactly when the message was the source's.
    bool ProcessEvent(const TW_WINMSG& message, CTwainCallback* callback);
    void Shutdown();

    // The transfer's settings.
    void SetFolder(const std::wstring& folder) { m_folder = folder; }
    void SetNameTemplate(const std::wstring& nameTemplate) { m_nameTemplate = nameTemplate; }
    void SetFormat(uint32_t formatId) { m_format = formatId; }
    void SetCounter(int counter) { m_counter = counter; }
    int GetCounter() const { return m_counter; }
    // Takes the block over (from malloc); the previous one is freed.
    void SetEncodeParams(void* block);
    void* GetEncodeParams() const { return m_encodeParams; }
    // The files made so far become `files`; the session's own list is emptied.
    void TakeAcquiredFiles(std::vector<std::wstring>& files);
    // The duplicate-name question; without one a clash the policy leaves open cancels the image.
    void SetClashQuestion(IAcquireClashQuestion* question) { m_clashQuestion = question; }

    int GetState() const { return m_state; }
    const TW_IDENTITY& GetAppIdentity() const { return m_app; }
    // The negotiated values, in the order they are negotiated.
    TW_UINT16 GetCompression() const { return m_compression; }
    TW_UINT16 GetPixelType() const { return m_pixelType; }
    TW_UINT16 GetBitDepth() const { return m_bitDepth; }
    TW_UINT16 GetBitOrder() const { return m_bitOrder; }
    int GetTransferMechanism() const { return m_xferMech; }

    // One capability: the source's container met with the candidates (see the docs page).
    bool NegotiateCapability(TW_UINT16 cap, const std::vector<TW_UINT16>& candidates, int preferred,
                             TW_UINT16& out);

private:
    TW_UINT16 Manager(TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);
    TW_UINT16 Source(TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);
    void NegotiateCapabilities();
    void TransferImages();
    CDIBPtr NativeTransfer(const TW_IMAGEINFO& info, bool& ended);
    CDIBPtr MemoryTransfer(const TW_IMAGEINFO& info);
    bool SaveImage(const CDIBPtr& image, int& policy);
    bool EndTransfer(TW_UINT16& pending);
    bool EndPendingTransfers();
    void FreeManager();

    int m_state = 1;
    twain::LoadedManager m_loaded;
    DSMENTRYPROC m_entry = nullptr;
    DSMENTRYPROC m_givenEntry = nullptr;
    std::wstring m_managerPath;
    ITwainParentWindow* m_parent = nullptr;
    void* m_parentHandle = nullptr;
    int m_sourceIndex = -1;
    TW_IDENTITY m_app{};
    int m_sourcesLoaded = 0;
    std::vector<TW_IDENTITY> m_sources;
    std::wstring m_folder;
    std::wstring m_nameTemplate;
    uint32_t m_format = 0;
    CDataManager* m_dataManager;
    OptionsPtr<CBrowserOptions> m_browserOptions;
    int m_imagesReceived = 0;
    std::vector<std::wstring> m_acquired;
    int m_counter = 0;
    void* m_encodeParams = nullptr;
    TW_UINT16 m_compression = TWCP_NONE;
    TW_UINT16 m_invert = 0;
    TW_UINT16 m_pixelType = TWPT_RGB;
    TW_UINT16 m_bitDepth = 8;
    TW_UINT16 m_bitOrderDone = 1;
    TW_UINT16 m_bitOrder = TWBO_LSBFIRST;
    int m_xferMech = TWSX_NATIVE;
    IAcquireClashQuestion* m_clashQuestion = nullptr;
};
