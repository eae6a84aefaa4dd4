// The controller the acquire wizard's source page makes for the TWAIN source it opened: the mark
// of which source is open, handed out by the sheet. The wizard shows no list of it (the scan
// pages list what arrives in their own lists), so it keeps the frame and the main list's options
// that a list would take, and the kind query the pages ask.
#pragma once

#include "Options/FileListOptions.h"
#include "Options/OptionsPtr.h"

class CTwainSession;
class IBrowser;

class CAcquireFLController {
public:
    CAcquireFLController(IBrowser* frame, OptionsPtr<CFileListOptions> fileListOptions, int useDisplayThumbnail);
    virtual ~CAcquireFLController();
    CAcquireFLController(const CAcquireFLController&) = delete;
    CAcquireFLController& operator=(const CAcquireFLController&) = delete;

    virtual bool IsTwain() const { return false; }
    IBrowser* GetFrame() const { return m_frame; }
    int UsesDisplayThumbnail() const { return m_useDisplayThumbnail; }

private:
    IBrowser* m_frame;
    OptionsPtr<CFileListOptions> m_fileListOptions;
    int m_useDisplayThumbnail;
};

class CAcquireFLControllerTwain : public CAcquireFLController {
public:
    // `session` stays the wizard's.
    CAcquireFLControllerTwain(IBrowser* frame, CTwainSession* session);

    bool IsTwain() const override { return true; }
    CTwainSession* GetSession() const { return m_session; }

private:
    CTwainSession* m_session;
};
