// Moving the shown file into the catalog's private folder, as steps over what the frame and the
// data layer answer, so that every way out (a cancelled warning, a folder that stays locked, a
// failed move) is decided in one place and leaves the item, the list and the catalog alone.
#pragma once

#include <cstdint>

inline constexpr int kMoveToPrivateFolderCommand = 21857;
// Shown with the private folder's path for a failure the data layer did not report itself.
inline constexpr unsigned kPrivateMoveFailedMessage = 973;

// What the move asks of the frame and the data layer.
class IPrivateFolderMoveHost {
public:
    virtual ~IPrivateFolderMoveHost() = default;
    virtual bool HasBrowserFrame() = 0;
    virtual bool HasCurrentItem() = 0;
    virtual bool HasPrivateRoot() = 0;
    virtual bool PrivateFoldersAllowed() = 0;
    virtual bool ShowsWarning() = 0;  // "ShowMoveToPrivateFolderWarning"
    // The OK/Cancel warning; `dontShowAgain` is the state of its check box.
    virtual bool ConfirmWarning(bool& dontShowAgain) = 0;
    virtual void TurnWarningOff() = 0;
    virtual bool IsRootAvailable() = 0;
    virtual void MakeRootAvailable() = 0;
    // The folder kind of the item's parent folder; -1 without one.
    virtual int ParentFolderKind() = 0;
    // Runs the request (1 move, 0 copy) with the items one; the data layer's code (0 success).
    virtual int32_t Run(int operation) = 0;
    // After success: the frames hear of the added, moved and changed items, the item leaves the list.
    virtual void Finish(int operation) = 0;
    virtual void ShowFailure(unsigned messageId) = 0;
};

enum class PrivateMoveOutcome { notAvailable, cancelled, locked, failedQuietly, failed, moved, copied };
// The failure codes the data layer has answered with its own message already.
bool IsQuietPrivateMoveFailure(int32_t code);
PrivateMoveOutcome MoveToPrivateFolder(IPrivateFolderMoveHost& host);
