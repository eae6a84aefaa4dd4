#include "Browser/ListSizeWorker.h"

#include <memory>

#include "Browser/StoreWorker.h"
#include "Data/DirEntry.h"

namespace {
struct ListSizeJob {
    CThreadStore::QuitPtr record;
    CDirRefTable items;
    std::function<void(uint64_t)> done;
};

uint32_t ListSizeWorker(void* data) {
    std::unique_ptr<ListSizeJob> job(static_cast<ListSizeJob*>(data));
    uint64_t total = 0;
    for (int i = 0; i < job->items.GetCount() && !job->record->IsQuitRequested(); ++i)
        if (const DirEntryRefCountPtr item = job->items.GetAt(i); item && !item->IsFolder()) total += item->GetFileSize();
    // The owner waits for this worker before it goes, so it is still there.
    if (!job->record->IsQuitRequested()) job->done(total);
    job->items = CDirRefTable();  // the item handles go before the owner may
    job->done = nullptr;
    job->record->Detach();
    return 0;
}
}  // namespace

bool StartListSizeWorker(CThreadStore& store, CDirRefTable items, std::function<void(uint64_t)> done) {
    // One left running could report after its owner has gone: the owner waits only for those it
    // keeps.
    store.StopAllThreads(1);
    auto* job = new ListSizeJob{CThreadStore::QuitPtr(new CThreadStore::CQuitThread), std::move(items), std::move(done)};
    CThreadStore::QuitPtr record = job->record;
    if (StartStoreWorker(store, record, ListSizeWorker, job)) return true;
    delete job;
    return false;
}
