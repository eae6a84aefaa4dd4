// The batch operations the viewers offer: the batch wizard, the colour-profile conversion and the
// batch RAW processing on the picture on show. The wizard runs only on a table of exactly one item; its result flag tells
// the viewer to reload.
#pragma once

#include "Viewer/HandOffs.h"

class CBatchWizardOperations : public IBatchOperations {
public:
    bool Offers(BatchOperation operation) const override {
        return operation == BatchOperation::wizard || operation == BatchOperation::iccProfile ||
               operation == BatchOperation::rawProcessing;
    }
    // `owner` is the viewer frame, whose frame interface the wizard works for.
    bool Run(BatchOperation operation, void* owner, const CDirRefTable& input, CDirRefTable& processed,
             CDirRefTable& added, CDirRefTable& failed, bool& completed) override;
};
