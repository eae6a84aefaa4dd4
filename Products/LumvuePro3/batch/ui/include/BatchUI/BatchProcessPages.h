// The wizard's pages after the output options page, as far as the run has them: each shows its
// header; the progress and the finish come with their own work. The finish page answers
// whether the frame must refresh: 0 while nothing was written.
#pragma once

#include <wx/wizard.h>

#include "Win/WinTypes.h"

class CBatchContext;
class CDirRefTable;
class IBrowser;

class CBatchProcessPage : public wxWizardPageSimple {
public:
    CBatchProcessPage(wxWizard* wizard, const char* name, UINT title, UINT subtitle, int templateId);
    int GetTemplateId() const { return m_templateId; }

private:
    int m_templateId;
};

class CBatchProcessProgress2 : public CBatchProcessPage {
public:
    CBatchProcessProgress2(wxWizard* wizard, IBrowser* frame, CBatchContext* context, CDirRefTable* items);
};

class CBatchProcessFinish : public CBatchProcessPage {
public:
    CBatchProcessFinish(wxWizard* wizard, IBrowser* frame, CBatchContext* context, CDirRefTable* items);
    // Whether an output folder of the run is one the frame shows.
    int GetRefreshAnswer() const { return 0; }
};
