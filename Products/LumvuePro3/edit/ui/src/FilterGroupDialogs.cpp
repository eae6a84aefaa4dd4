/*
 * Builds the tabbed dialogs that group related filter pages, and makes one from a class name on
 * request. MakeFilterGroupDialog looks the name up in a table whose entries pass the matching
 * constructor the request fields it takes. The CFilterGroupDialog constructor gets a page plan
 * from PlanGroup, creates the planned pages and gives the sheet those marked as added. m_members
 * owns the pages while the sheet's m_pages refers to them by pointer, so a page destroyed early
 * has to leave m_pages first. Derived dialogs reach their pages by class name through FindMember
 * and forward calls to them.
 */
#include "EditUI/FilterGroupDialogs.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "Edit/DevelopGroupPage.h"
#include "Edit/FilterPageFactory.h"
#include "EditManager/EditMgr.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"

namespace {

// The type must have a row in FilterGroupDescriptions(), because the search result is dereferenced
// directly. The constructor relies on this twice, first for the sheet name that the base class
// needs.
const FilterGroupDescription& DescriptionOf(FilterGroupType type) {
    const std::vector<FilterGroupDescription>& descriptions = FilterGroupDescriptions();
    return *std::find_if(descriptions.begin(), descriptions.end(),
                         [&](const FilterGroupDescription& group) { return group.type == type; });
}

}  // namespace

CFilterGroupDialog::CFilterGroupDialog(FilterGroupType type, int pixelFormat, int selector, IFilterCB* manager, int mode,
                                       bool switchExists)
    : CTabFilterSheet(DescriptionOf(type).sheetName), m_type(type) {
    const FilterGroupDescription& group = DescriptionOf(type);
    // Groups that take another kind of argument get no manager at all: m_host is not set here and
    // their pages receive a null manager.
    const bool takesManager = group.argument == GroupArgument::Manager;
    // The registry is the manager's: it has to be the host before the first page is asked about.
    if (takesManager) m_host = manager;
    // The plan decides which pages exist and which of them become tabs. IsFilterAvailable is asked
    // through the callback while this constructor runs. switchExists is just passed on; for
    // CColorDlg it can be true only with selector -1 or 4, and with a selector of 2, say, the
    // switch is not even looked up.
    const GroupPagePlan plan =
        PlanGroup(TypeToKey(type), pixelFormat, selector, [this](UINT titleId) { return IsFilterAvailable(titleId) != 0; },
                  switchExists);
    m_members.reserve(plan.size());
    // A planned page is created even when it is not added as a tab. FindMember can therefore
    // return a page that the user sees no tab for.
    for (const PlannedPage& planned : plan) {
        const FilterPageArgs args{pixelFormat, takesManager ? manager : nullptr, mode, planned.titleId};
        m_members.push_back({planned, CreateFilterPage(planned.className, args)});
        // The sheet gets a bare pointer and ownership stays in m_members. The pointer is to the
        // page itself, so it would stay good even if the vector moved its elements.
        if (planned.added) AddPage(m_members.back().page.get());
    }
}

CFilterGroupDialog::~CFilterGroupDialog() {
    // The pages' windows go before the sheet's.
    for (Member& member : m_members) member.page.reset();
}

// Creates the sheet through the base class first, so that the test event reports the final page
// and tab counts. The result is returned unchanged whether or not test events are on.
int CFilterGroupDialog::CreateSheet(wxWindow* parent, wxWindow** window) {
    const int created = CTabFilterSheet::CreateSheet(parent, window);
    if (test_events::Enabled()) {
        const std::wstring& name = m_name;
        // The sheet name is narrowed one character at a time, which keeps plain ASCII names intact
        // but is no general text conversion.
        test_events::Event("filter group window")
            .Add("sheet", std::string(name.begin(), name.end()))
            .Add("created", created != 0)
            .Add("pages", GetPageCount())
            .Add("tabs", GetPageTabs() ? GetPageTabs()->GetItemCount() : 0);
    }
    return created;
}

// Returns the first live page planned under this class name, or null when there is none or
// DestroyMember has already removed it. The dialog keeps ownership, so callers must not delete the
// result or keep it beyond the page's life.
CFilterPageBase* CFilterGroupDialog::FindMember(const std::string& className) const {
    for (const Member& member : m_members)
        if (member.plan.className == className && member.page) return member.page.get();
    return nullptr;
}

// Destroys the pages of this class ahead of the others. The m_members entry stays, with an empty
// page pointer, which is why FindMember tests the pointer as well as the name.
void CFilterGroupDialog::DestroyMember(const std::string& className) {
    for (Member& member : m_members)
        if (member.plan.className == className && member.page) {
            const CFilterPageBase* page = member.page.get();
            // The sheet has to forget the page before it is deleted, or m_pages would be left with
            // a dangling pointer.
            m_pages.erase(std::remove(m_pages.begin(), m_pages.end(), page), m_pages.end());
            member.page.reset();
        }
}

std::wstring CFilterGroupDialog::FixedTitle(UINT titleId) const {
    return LimitTitle(LoadResourceString(m_module, titleId));
}

// The temperature page is read for only when it may be shown.
CColorDlg::CColorDlg(int pixelFormat, int selector)
    : CFilterGroupDialog(kGroupColor, pixelFormat, selector, nullptr, 0,
                         (selector == -1 || selector == 4) && ColorTemperatureSwitchExists()) {}

// A derived destructor body runs before the base destructor, so the temperature page is gone
// before the remaining pages are destroyed in plan order.
CColorDlg::~CColorDlg() { DestroyMember("CColorTemperatureDlg"); }

// The base call comes first and the tool bits are then added with OR, so whatever flags it left
// are kept. A null info adds nothing here.
void CSelectionsDlg::GetFilterInfo(FilterInfo* info, IFilterCB* host) {
    CFilterGroupDialog::GetFilterInfo(info, host);
    if (info) info->flags |= kToolGroupInfoFlags;
}

void CRedEyeDlgParent::GetFilterInfo(FilterInfo* info, IFilterCB* host) {
    CFilterGroupDialog::GetFilterInfo(info, host);
    if (info) info->flags |= kToolGroupInfoFlags;
}

// Hands the theme on to the pages named here after the sheet has taken it. A page that this dialog
// does not hold is skipped.
void CExposureDlg::SetThemed(int themed) {
    CTabFilterSheet::SetThemed(themed);
    for (const char* page : {"CExposureBrightnessDlg", "CExposureAutoDlg", "CExposureLevelsDlg", "CCurvesDlg"})
        if (CFilterPageBase* member = FindMember(page)) member->SetThemed(themed);
}

// Null when the page is absent or does not implement the interface, since dynamic_cast also passes
// a null pointer through. The callers below test for it.
IDevelopGroupPage* CDevelopDlg::DevelopPage() const { return dynamic_cast<IDevelopGroupPage*>(FindMember("CDevelopPage")); }

// Unlike the tool groups above, this fills info itself without calling the base, so it has to
// store the host too. The host is stored and handed to the page even when info is null.
void CDevelopDlg::GetFilterInfo(FilterInfo* info, IFilterCB* host) {
    m_host = host;
    if (info) {
        info->flags = kDevelopFlags;
        info->runFlags = kDevelopKind;
        SetTabTitle(*info, L"Develop");
    }
    if (IDevelopGroupPage* page = DevelopPage()) page->SetDevelopHost(m_host);
}

// Without a develop page this returns 0 and leaves text as the caller passed it.
int CDevelopDlg::GetDevelopUndoText(std::wstring& text) {
    IDevelopGroupPage* page = DevelopPage();
    return page ? page->GetDevelopUndoText(text) : 0;
}

void CDevelopDlg::CopyDevelopSettings() {
    if (IDevelopGroupPage* page = DevelopPage()) page->CopyDevelopSettings();
}

// Returns the page's own result, or 0 when there is no page to paste into.
int CDevelopDlg::PasteDevelopSettings() {
    IDevelopGroupPage* page = DevelopPage();
    return page ? page->PasteDevelopSettings() : 0;
}

void CDevelopDlg::ResetDevelopSettings() {
    if (IDevelopGroupPage* page = DevelopPage()) page->ResetDevelopSettings();
}

namespace {

using Request = FilterDialogRequest;
using GroupMaker = std::function<std::unique_ptr<IFilterBase>(const Request&)>;

// Gives the table's lambdas one common return type. The arguments are passed by value and must
// match a constructor of Group in number and order.
template <class Group, class... Args> std::unique_ptr<IFilterBase> Make(Args... args) {
    return std::make_unique<Group>(args...);
}

// One row of the lookup table. The view does not own its characters, so className has to refer to
// text that lives as long as the table, as the literals below do.
struct GroupClass {
    std::wstring_view className;
    GroupMaker make;
};

// Each class with the arguments its constructor takes: the tab as selector, the manager, the
// manager's mode value, or nothing besides the format.
const GroupClass kGroupClasses[] = {
    {L"CColorDlg", [](const Request& r) { return Make<CColorDlg>(r.pixelFormat, r.argument); }},
    {L"CSelectionsDlg", [](const Request& r) { return Make<CSelectionsDlg>(r.pixelFormat, r.argument); }},
    {L"CExposureDlg", [](const Request& r) { return Make<CExposureDlg>(r.pixelFormat, r.argument); }},
    {L"CSharpnessDlg", [](const Request& r) { return Make<CSharpnessDlg>(r.pixelFormat, r.argument); }},
    {L"CNoiseDlg", [](const Request& r) { return Make<CNoiseDlg>(r.pixelFormat, r.argument); }},
    {L"CEffectsBrowserDlgParent", [](const Request& r) { return Make<CEffectsBrowserDlgParent>(r.pixelFormat, r.manager); }},
    {L"CRotateDlg", [](const Request& r) { return Make<CRotateDlg>(r.pixelFormat, r.argument); }},
    {L"CResizeDlgParent", [](const Request& r) { return Make<CResizeDlgParent>(r.pixelFormat, r.dialogArgument); }},
    {L"CFramesAndBordersDlgParent",
     [](const Request& r) { return Make<CFramesAndBordersDlgParent>(r.pixelFormat, r.argument); }},
    {L"CRedEyeDlgParent", [](const Request& r) { return Make<CRedEyeDlgParent>(r.pixelFormat); }},
    {L"CCropDlgParent", [](const Request& r) { return Make<CCropDlgParent>(r.pixelFormat, r.dialogArgument); }},
    {L"CBubbleTextDlgParent", [](const Request& r) { return Make<CBubbleTextDlgParent>(r.pixelFormat, r.argument); }},
    {L"CWatermarkDlgParent", [](const Request& r) { return Make<CWatermarkDlgParent>(r.pixelFormat, r.argument); }},
    {L"CDistortDlg", [](const Request& r) { return Make<CDistortDlg>(r.pixelFormat, r.manager); }},
    {L"CNatureDlg", [](const Request& r) { return Make<CNatureDlg>(r.pixelFormat); }},
    {L"CPaintingDlg", [](const Request& r) { return Make<CPaintingDlg>(r.pixelFormat, r.manager); }},
    {L"CEdgesDlg", [](const Request& r) { return Make<CEdgesDlg>(r.pixelFormat, r.manager); }},
    {L"CArtisticDlg", [](const Request& r) { return Make<CArtisticDlg>(r.pixelFormat, r.manager); }},
    {L"CUserDefinedDlg", [](const Request& r) { return Make<CUserDefinedDlg>(r.pixelFormat); }},
    {L"CEffectsColorDlg", [](const Request& r) { return Make<CEffectsColorDlg>(r.pixelFormat, r.manager); }},
    {L"CLightDlg", [](const Request& r) { return Make<CLightDlg>(r.pixelFormat); }},
    {L"CDrawingToolDlgParent",
     [](const Request& r) { return Make<CDrawingToolDlgParent>(r.pixelFormat, r.dialogArgument, r.argument); }},
    {L"CDistortPerspectiveCorrectDlg",
     [](const Request& r) { return Make<CDistortPerspectiveCorrectDlg>(r.pixelFormat, r.argument); }},
    {L"CDevelopDlg", [](const Request& r) { return Make<CDevelopDlg>(r.pixelFormat, r.argument); }},
    {L"CLCEDlg", [](const Request& r) { return Make<CLCEDlg>(r.pixelFormat, r.argument); }},
};

}  // namespace

// Matches the whole class name, case included, and returns null for a missing or unknown name. The
// caller owns the dialog it gets.
std::unique_ptr<IFilterBase> MakeFilterGroupDialog(const FilterDialogRequest& request) {
    // The test has to come before the loop, because comparing a string view with a null pointer is
    // undefined.
    if (!request.className) return nullptr;
    for (const GroupClass& group : kGroupClasses)
        if (group.className == request.className) return group.make(request);
    return nullptr;
}
