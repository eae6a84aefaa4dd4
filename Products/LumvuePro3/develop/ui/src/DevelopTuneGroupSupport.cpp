#include "DevelopTuneGroupSupport.h"

#include "DevelopMode/DevelopCallback.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"

namespace develop_tune {

void ReportUserChange(CDevelopGroup& group, int& active, bool always) {
    // The caption's switch shows the new state; the one change below records both.
    if ((always || group.IsRecording()) && !active) {
        active = 1;
        if (group.GetContainer()) group.GetContainer()->Refresh(false);
    }
    group.NotifyChanged(kApplyPreview);
}

}  // namespace develop_tune
