/*
 * Carries the current item into the private folders through a host interface that supplies every
 * question and action. The order is fixed: availability, warning, access to the root, the
 * operation itself, then the finishing step, and each stage can end the run with its own outcome.
 */
#include "Viewer/PrivateFolderMove.h"

namespace {
// Folders whose files stay where they are: the catalogued disc's and the offline medium's.
bool CopiesInstead(int parentKind) { return parentKind == 2 || parentKind == 5; }
constexpr int kOperationCopy = 0, kOperationMove = 1;
}  // namespace

bool IsQuietPrivateMoveFailure(int32_t code) { return code == -18 || code == -16 || code == -11 || code == -7; }

PrivateMoveOutcome MoveToPrivateFolder(IPrivateFolderMoveHost& host) {
    if (!host.HasBrowserFrame() || !host.HasCurrentItem() || !host.HasPrivateRoot() || !host.PrivateFoldersAllowed())
        return PrivateMoveOutcome::notAvailable;
    if (host.ShowsWarning()) {
        bool dontShowAgain = false;
        const bool ok = host.ConfirmWarning(dontShowAgain);
        // The check box counts even when the answer is Cancel.
        if (dontShowAgain) host.TurnWarningOff();
        if (!ok) return PrivateMoveOutcome::cancelled;
    }
    if (!host.IsRootAvailable()) {
        // Availability is asked again afterwards, because the attempt returns nothing that is used
        // here.
        host.MakeRootAvailable();
        if (!host.IsRootAvailable()) return PrivateMoveOutcome::locked;
    }
    const int operation = CopiesInstead(host.ParentFolderKind()) ? kOperationCopy : kOperationMove;
    const int32_t code = host.Run(operation);
    // Any code but 0 is a failure and skips Finish; the quiet codes also skip the message.
    if (code != 0) {
        if (IsQuietPrivateMoveFailure(code)) return PrivateMoveOutcome::failedQuietly;
        host.ShowFailure(kPrivateMoveFailedMessage);
        return PrivateMoveOutcome::failed;
    }
    host.Finish(operation);
    return operation == kOperationCopy ? PrivateMoveOutcome::copied : PrivateMoveOutcome::moved;
}
