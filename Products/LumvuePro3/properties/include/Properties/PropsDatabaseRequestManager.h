// The catalog page's request worker: reads a selection's catalog fields on a thread of its own
// ("CPropsDatabaseRequestManager-worker") and posts, field by field, the value every item shares
// or the fact that they differ. A newer request makes it abandon the current one between items.
// Every result carries the serial of its request; the page accepts only the latest serial, so a
// late result of an older selection never shows.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "Data/DirRefTable.h"
#include "Foundation/ThreadLib.h"
#include "Win/WinTypes.h"

class CDataManager;

struct PropsTextResult {  // caption, author, notes
    std::wstring text;    // string 748 when the items differ
    int32_t multi = 0;
};
struct PropsDateResult {
    SYSTEMTIME date{};  // the first item's catalog date (1601 for none)
    int32_t multi = 0;
};
struct PropsValueResult {  // rating (0 when the items differ), tag
    int32_t value = 0;
    int32_t multi = 0;
};
struct PropsKeywordsResult {
    std::wstring rtf;
    std::map<std::wstring, int32_t> counts;  // name -> items holding it
};
struct PropsCategoriesResult {
    std::wstring rtf;
};

struct PropsResult {
    enum Message : int32_t {
        kCaption = 1034, kDate = 1035, kAuthor = 1036, kRating = 1037, kNotes = 1038,
        kKeywords = 1039, kCategories = 1040, kTag = 1041,
    };
    uint32_t serial = 0;
    int32_t message = 0;
    int64_t lParam = 0;  // tag: 1 when any item can hold catalog data
    std::variant<PropsTextResult, PropsDateResult, PropsValueResult, PropsKeywordsResult, PropsCategoriesResult>
        record;
};

// Where results leave the worker; the page queues them as events to its window. The sink owns
// each result it is given.
class IPropsResultSink {
public:
    virtual ~IPropsResultSink() = default;
    virtual void PostResult(std::unique_ptr<PropsResult> result) = 0;
};

class CPropsDatabaseRequestManager {
public:
    static constexpr const wchar_t* kThreadName = L"CPropsDatabaseRequestManager-worker";
    static constexpr uint32_t kMultipleValuesText = 748;

    explicit CPropsDatabaseRequestManager(CDataManager* manager) : m_manager(manager) {}
    ~CPropsDatabaseRequestManager() { Stop(); }
    CPropsDatabaseRequestManager(const CPropsDatabaseRequestManager&) = delete;
    CPropsDatabaseRequestManager& operator=(const CPropsDatabaseRequestManager&) = delete;

    // Starts the worker (the thread layer must be initialised); false when it could not.
    bool Start(IPropsResultSink* sink);
    // Replaces the pending request (null: none) and cancels the current one; `serial` gets the
    // new request's serial. False after Stop.
    bool SetRequest(std::unique_ptr<CDirRefTable> items, uint32_t* serial = nullptr);
    bool CancelRequest();
    // Hands out the pending request and clears the cancel flag; null after Stop.
    std::unique_ptr<CDirRefTable> TakeRequest(uint32_t* serial = nullptr);
    // Ends the worker cooperatively: quit and cancel, wake, and wait until the current item's
    // read has ended. Nothing is forced, so no catalog lock stays held.
    void Stop();

    // The serial results must carry to be shown.
    uint32_t GetCurrentSerial() const { return m_serial.load(); }
    bool IsCurrent(const PropsResult& result) const { return result.serial == m_serial.load(); }
    bool IsCancelled() const { return m_cancel.load() != 0; }

private:
    static uint32_t WorkerProc(void* self);
    void Work(const CDirRefTable& items, uint32_t serial);
    // Posts unless the request was cancelled meanwhile; false when it was.
    bool Post(std::unique_ptr<PropsResult> result);

    CDataManager* const m_manager;
    IPropsResultSink* m_sink = nullptr;
    std::mutex m_lock;  // the pending request, its serial and the cancel flag's setting
    std::unique_ptr<CDirRefTable> m_pending;
    uint32_t m_pendingSerial = 0;
    ThreadLib::Semaphore m_wake;
    std::atomic<int32_t> m_cancel{0};
    std::atomic<int32_t> m_quit{0};
    std::atomic<uint32_t> m_serial{0};
    uint32_t m_thread = 0;
};
