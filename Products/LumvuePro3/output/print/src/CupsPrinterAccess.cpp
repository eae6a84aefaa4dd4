// The printers over libcups. Every call that meets the server is bounded by kCupsTimeoutMs, so a
// dead print server costs the dialog that long at most.
#include <cups/cups.h>

#include <cstdlib>
#include <string>

#include "Print/PrinterAccess.h"
#include "Win/TextCodec.h"

namespace {

// Milliseconds for each call that takes it: listing the queues and connecting to one have separate
// allowances.
constexpr int kCupsTimeoutMs = 3000;

// A missing option and an empty one both give an empty string. The text is converted into a string
// of its own, so it outlives the destination list.
std::wstring Option(const cups_dest_t& dest, const char* name) {
    const char* value = cupsGetOption(name, dest.num_options, dest.options);
    return value ? win::Utf8ToWide(value) : std::wstring();
}

PrinterDestination DestinationOf(const cups_dest_t& dest) {
    PrinterDestination d;
    d.name = win::Utf8ToWide(dest.name ? dest.name : "");
    // An instance becomes part of the name, as in "Office/draft"; Media looks a destination up by
    // this same joined form.
    if (dest.instance && *dest.instance) d.name += L"/" + win::Utf8ToWide(dest.instance);
    d.driver = Option(dest, "printer-make-and-model");
    // A queue known only from lpoptions carries no state: its server did not tell us one.
    const std::wstring state = Option(dest, "printer-state");
    d.state = state.empty() ? kPrinterUnanswered : int(std::wcstol(state.c_str(), nullptr, 10));
    // Only the exact text "false" means no jobs are taken; a missing option counts as accepting.
    d.accepting = Option(dest, "printer-is-accepting-jobs") != L"false";
    return d;
}

// Owns the array libcups allocates. Pass it by reference: a copy would free the same array again.
struct DestList {
    int count = 0;
    cups_dest_t* dests = nullptr;
    ~DestList() { cupsFreeDests(count, dests); }
};

// Runs once for each destination reported. The library's own lasts only for the callback, so it is
// copied; cupsCopyDest may move the array, hence the address, and returns the new count.
int Collect(void* user, unsigned flags, cups_dest_t* dest) {
    auto* list = static_cast<DestList*>(user);
    if (!(flags & CUPS_DEST_FLAGS_REMOVED))
        list->count = cupsCopyDest(dest, list->count, &list->dests);
    // 1 asks for the next destination; 0 would end the enumeration.
    return 1;
}

// The server's queues, with the default marked (the user's lpoptions, then the server's).
// Browsing the network is left out: it would hold the dialog for the whole time-out.
void EnumerateQueues(DestList& list) {
    // Type 0 under the discovered mask selects the queues that do not have that bit.
    cupsEnumDests(CUPS_DEST_FLAGS_NONE, kCupsTimeoutMs, nullptr, 0, CUPS_PRINTER_DISCOVERED, Collect, &list);
}

// The result points into `list` and must not be used after it is gone.
const cups_dest_t* DefaultOf(const DestList& list) {
    for (int i = 0; i < list.count; ++i)
        if (list.dests[i].is_default) return &list.dests[i];
    return nullptr;
}

// Holds no state: each method lists the queues afresh and frees them on return, so two calls can
// see different queues.
class CupsPrinterAccess final : public IPrinterAccess {
public:
    std::vector<PrinterDestination> Destinations() override {
        DestList list;
        EnumerateQueues(list);
        std::vector<PrinterDestination> destinations;
        for (int i = 0; i < list.count; ++i) destinations.push_back(DestinationOf(list.dests[i]));
        return destinations;
    }

    std::wstring DefaultName() override {
        DestList list;
        EnumerateQueues(list);
        const cups_dest_t* found = DefaultOf(list);
        return found ? DestinationOf(*found).name : std::wstring();
    }

    std::wstring DefaultDriver() override {
        DestList list;
        EnumerateQueues(list);
        const cups_dest_t* found = DefaultOf(list);
        return found ? Option(*found, "printer-make-and-model") : std::wstring();
    }

    PrinterMedia Media(const std::wstring& name) override {
        PrinterMedia media;
        DestList list;
        EnumerateQueues(list);
        cups_dest_t* dest = nullptr;
        for (int i = 0; i < list.count && !dest; ++i)
            if (DestinationOf(list.dests[i]).name == name) dest = &list.dests[i];
        if (!dest) return media;
        http_t* http = cupsConnectDest(dest, CUPS_DEST_FLAGS_NONE, kCupsTimeoutMs, nullptr, nullptr, 0, nullptr, nullptr);
        cups_dinfo_t* info = http ? cupsCopyDestInfo(http, dest) : nullptr;
        if (info) {
            const int count = cupsGetDestMediaCount(http, dest, info, 0);
            cups_size_t size;
            for (int i = 0; i < count; ++i)
                if (cupsGetDestMediaByIndex(http, dest, info, i, 0, &size)) media.names.push_back(win::Utf8ToWide(size.media));
            // Without a reported default the first listed paper stands in; with no papers either,
            // the name stays empty.
            if (cupsGetDestMediaDefault(http, dest, info, 0, &size)) media.defaultName = win::Utf8ToWide(size.media);
            else if (!media.names.empty()) media.defaultName = media.names.front();
            cupsFreeDestInfo(info);
        }
        // Closed even when the details could not be had, and after `info`, which was obtained over
        // it, is freed.
        if (http) httpClose(http);
        return media;
    }
};

}  // namespace

std::unique_ptr<IPrinterAccess> MakeCupsPrinterAccess() { return std::make_unique<CupsPrinterAccess>(); }
