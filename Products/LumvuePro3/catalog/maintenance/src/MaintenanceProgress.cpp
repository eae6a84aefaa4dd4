#include "Maintenance/MaintenanceProgress.h"

#include <mutex>
#include <vector>

int ProgressRowMessage(int row, ProgressRowState state) {
    if (row < 0 || row >= kProgressRows) return 0;
    const int base = row == 6 ? kProgressWmUser + 28 : kProgressWmUser + 3 * row;
    return base + int(state);
}

namespace {

// The row and state of a row message; nothing for another message.
std::optional<std::pair<int, ProgressRowState>> RowOf(const ProgressMessage& message) {
    const int n = message.id - kProgressWmUser;
    if (n >= 0 && n < 18) return std::pair{n / 3, ProgressRowState(n % 3)};
    if (n >= 28 && n <= 30) return std::pair{6, ProgressRowState(n - 28)};
    if (n >= 20 && n <= 22 && message.row >= 0 && message.row < kProgressRows)
        return std::pair{message.row, ProgressRowState(n - 20)};
    return std::nullopt;
}

constexpr int kIconOf[] = {kStepRunningIcon, kStepDoneIcon, kStepFailedIcon};

}  // namespace

void CProgressPageModel::LayOut(const MaintenanceWizardState& state, std::map<unsigned, int>* phases) {
    std::vector<unsigned> labels;
    switch (state.kind) {
    case kExportWizard: labels = {6122, 6103}; break;
    case kImportWizard:
        labels = {6104};
        if (state.optimize) labels.push_back(6114);
        break;
    case kOptimizeWizard:
        if (phases) phases->clear();
        if (state.orphans) labels = {6152, 6147, 6148};
        if (state.optimize) labels.insert(labels.end(), {6292, 6150, 6151, 6321});
        if (phases)
            for (size_t row = 0; row < labels.size(); ++row) (*phases)[labels[row]] = int(row);
        break;
    case kConvertWizard:
        labels = {6143, 6144, 6145, 6146};
        if (state.rescan) labels.push_back(6200);
        if (state.optimize) labels.push_back(6114);
        if (state.sourceKind != 3) labels.push_back(6153);
        break;
    default: break;
    }
    for (int row = 0; row < kProgressRows; ++row)
        m_rows[row] = {size_t(row) < labels.size() ? labels[size_t(row)] : 0u, kStepNoIcon};
}

int CProgressPageModel::ShownRows() const {
    int shown = 0;
    for (const Row& row : m_rows) shown += row.label != 0;
    return shown;
}

unsigned CProgressPageModel::Apply(const ProgressMessage& message) {
    if (const auto row = RowOf(message)) {
        Row& target = m_rows[size_t(row->first)];
        const int icon = kIconOf[int(row->second)];
        if (target.icon == icon) return kNothing;
        target.icon = icon;
        return kRowChanged;
    }
    unsigned changed = kNothing;
    const auto setText = [&](const std::wstring& text) {
        if (text == m_statusText) return;
        m_statusText = text;
        changed |= kTextChanged;
    };
    const auto setShown = [&](bool& shown, bool value) {
        if (shown != value) changed |= kShownChanged;
        shown = value;
    };
    switch (message.id) {
    case kProgressStatusText: setText(message.text.value_or(std::wstring())); break;
    case kProgressAdvanceBar:
        if (message.position != 0 && message.position > m_barPosition) {
            m_barPosition = message.position;
            changed |= kBarChanged;
        }
        break;
    case kProgressShowBar:
        setShown(m_barShown, true);
        if (m_barPosition != 0) changed |= kBarChanged;
        m_barPosition = 0;
        break;
    case kProgressShowStatus: setShown(m_statusShown, true); break;
    case kProgressHideBar: setShown(m_barShown, false); break;
    case kProgressHideStatus: setShown(m_statusShown, false); break;
    case kProgressTextAndPosition:
        if (message.text) setText(*message.text);
        if (message.position != 0 && message.position != m_barPosition) {
            m_barPosition = message.position;
            changed |= kBarChanged;
        }
        break;
    case kProgressSetRange:
        if (message.position > 0 && message.position != m_barRange) {
            m_barRange = message.position;
            changed |= kBarChanged;
        }
        break;
    default: break;
    }
    return changed;
}

bool CProgressPageLink::Post(ProgressMessage message) {
    std::lock_guard lock(m_mutex);
    if (!m_deliver) return false;  // the message and its text go with this frame
    m_deliver(std::move(message));
    return true;
}

void CProgressPageLink::Detach() {
    std::lock_guard lock(m_mutex);
    m_deliver = nullptr;
}

MaintenanceRunState& MaintenanceRun() {
    static MaintenanceRunState run;
    return run;
}

void BeginMaintenanceRun() {
    MaintenanceRunState& run = MaintenanceRun();
    while (run.completion.WaitFor(0)) {}  // a release the last run left behind
    run.resultCode = kReportSucceeded;
    run.phases.clear();
    run.lastPhase = 0;
    run.optimizeFlags = 0;
}

int PostProgressText(int status, int position, CProgressPageLink* page, const std::wstring& text, bool final) {
    MaintenanceRunState& run = MaintenanceRun();
    if (status != kReportSucceeded) {
        // The result code is written before the worker is let go to read it.
        run.resultCode = status;
        run.completion.Release();
        return 0;
    }
    if (page) page->Post({kProgressTextAndPosition, 0, position, text});
    if (final) run.completion.Release();
    return 0;
}

CMaintenanceCatalogLock::CMaintenanceCatalogLock(const std::function<int()>& lock, std::function<void()> unlock)
    : m_code(lock ? lock() : 0), m_unlock(std::move(unlock)) {}

CMaintenanceCatalogLock::~CMaintenanceCatalogLock() {
    if (Held() && m_unlock) m_unlock();
}

void MaintenanceWorkerContext::FailStep(int row) const {
    if (page) page->PostRow(row, ProgressRowState::failed);
    if (state) state->result = kMaintenanceFailed;
}

namespace {

std::mutex g_workersMutex;
std::map<int, MaintenanceWorker>& Workers() {
    static std::map<int, MaintenanceWorker> workers;
    return workers;
}

}  // namespace

void SetMaintenanceWorker(int kind, MaintenanceWorker worker) {
    std::lock_guard lock(g_workersMutex);
    if (worker) Workers()[kind] = std::move(worker);
    else Workers().erase(kind);
}

MaintenanceWorker FindMaintenanceWorker(int kind) {
    std::lock_guard lock(g_workersMutex);
    const auto found = Workers().find(kind);
    return found == Workers().end() ? MaintenanceWorker() : found->second;
}

void MaintenanceWorkerThread(std::unique_ptr<MaintenanceWorkerContext> context) {
    if (!context || !context->state) return;
    MaintenanceWizardState& state = *context->state;
    const MaintenanceWorker worker = FindMaintenanceWorker(state.kind);
    int ran = 1;
    if (worker) {
        ran = worker(*context);
    } else {
        state.result = kMaintenanceFailed;
    }
    // Only the export refuses; the user then goes Back to change its destination.
    const bool refused = state.kind == kExportWizard && ran != 1;
    if (context->page) context->page->Post({refused ? kProgressWorkerRefused : kProgressWorkerDone});
}

std::thread StartMaintenanceWorker(std::unique_ptr<MaintenanceWorkerContext> context) {
    return std::thread(MaintenanceWorkerThread, std::move(context));
}
