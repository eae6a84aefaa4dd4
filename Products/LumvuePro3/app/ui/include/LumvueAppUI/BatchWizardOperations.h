// The batch operations the viewers offer: the batch wizard, the colour-profile conversion, the
// batch RAW processing, the conversion, the resize, the rotation, the exposure filter, the time
// stamps, the metadata and the rename on the picture on show. The wizard runs only on a table of
// exactly one item; its result flag tells the viewer to reload.
#pragma once

#include "Viewer/HandOffs.h"

class CDataManager;
class wxWindow;

// The data manager a batch over `items` works with: the browser's, or, for a viewer (no
// browser), the one its picture's item belongs to, which stores the settings, makes the proxies
// and takes the outputs into the catalog with the source's information.
CDataManager* BatchDataManager(wxWindow* owner, const CDirRefTable& items);

class CBatchWizardOperations : public IBatchOperations {
public:
    bool Offers(BatchOperation operation) const override {
        return operation == BatchOperation::wizard || operation == BatchOperation::iccProfile ||
               operation == BatchOperation::rawProcessing || operation == BatchOperation::convert ||
               operation == BatchOperation::rename || operation == BatchOperation::resize ||
               operation == BatchOperation::timeStamp || operation == BatchOperation::rotate ||
               operation == BatchOperation::filter || operation == BatchOperation::setMetadata;
    }
    // `owner` is the viewer frame, whose frame interface the wizard works for.
    bool Run(BatchOperation operation, void* owner, const CDirRefTable& input, CDirRefTable& processed,
             CDirRefTable& added, CDirRefTable& failed, bool& completed) override;
};
