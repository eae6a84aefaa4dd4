// Any pair of IPTC date and time texts (split at the first zero byte): a stored date is a
// real calendar date, and writing it back gives a pair that reads as the same date.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Data/DirEntry.h"
#include "Data/MetadataField.h"
#include "Data/MetadataImport.h"
#include "Data/MetadataValue.h"
#include "Metadata/IptcMetadata.h"
#include "Win/WinTime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MetadataField* field = [] {
        auto* f = new MetadataField(361, 6, 0, 0, true, false, 17173, false, 0, 0);
        f->SetKind(MetadataField::kDateTime);
        return f;
    }();
    const char* bytes = reinterpret_cast<const char*>(data);
    const size_t split = std::find(bytes, bytes + size, '\0') - bytes;
    const std::string dateText(bytes, split);
    const std::string timeText = split < size ? std::string(bytes + split + 1, size - split - 1) : std::string();

    IptcMetadataItem date(md::IptcKey(2, 55)), time(md::IptcKey(2, 60));
    date.Assign({dateText});
    time.Assign({timeText});
    const DirEntryRefCountPtr item(new CDirEntry(L"/fuzz/a.jpg", FindData{L"a.jpg"}));
    SetDateFromIptcItems(&date, timeText.empty() ? nullptr : &time, item, 361, field, 2);

    MetadataValue value;
    uint64_t ticks = 0;
    if (!item->GetMetadataValue(361, value, 3, false)) return 0;
    if (!value.GetInt64(&ticks)) abort();
    SYSTEMTIME when{};
    const FILETIME ft = U64ToFileTime(ticks);
    if (!FileTimeToSystemTime(&ft, &when)) abort();

    IptcMetadata list;
    IptcMetadataItem* outDate = nullptr;
    IptcMetadataItem* outTime = nullptr;
    if (!SetIptcItemsFromDate(value, outDate, outTime, list)) return 0;  // years IPTC cannot hold
    SYSTEMTIME back{};
    if (!outDate->GetDate(back)) abort();
    if (back.wYear != when.wYear || back.wMonth != when.wMonth || back.wDay != when.wDay) abort();
    return 0;
}
