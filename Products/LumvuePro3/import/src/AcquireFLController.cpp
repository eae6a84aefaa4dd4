/*
 * Sets up the file list controllers of the import: the base keeps the frame, list options and
 * thumbnail flag it is given, and the scanner variant takes its options from the frame and also
 * keeps its session.
 */
#include "Import/AcquireFLController.h"

#include "Browser/IBrowser.h"
#include "Options/Options.h"

CAcquireFLController::CAcquireFLController(IBrowser* frame, OptionsPtr<CFileListOptions> fileListOptions,
                                           int useDisplayThumbnail)
    : m_frame(frame), m_fileListOptions(std::move(fileListOptions)), m_useDisplayThumbnail(useDisplayThumbnail) {}

CAcquireFLController::~CAcquireFLController() = default;

namespace {

// A null frame, or one without options, gives an empty pointer instead of a crash.
OptionsPtr<CFileListOptions> FileListOptionsOf(IBrowser* frame) {
    COptions* options = frame ? frame->GetOptions() : nullptr;
    return options ? options->GetFileListOptions() : OptionsPtr<CFileListOptions>();
}

}  // namespace

CAcquireFLControllerTwain::CAcquireFLControllerTwain(IBrowser* frame, CTwainSession* session)
    : CAcquireFLController(frame, FileListOptionsOf(frame), 0), m_session(session) {}
