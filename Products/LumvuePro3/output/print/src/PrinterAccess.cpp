/*
 * Decides which printers are offered, which one is chosen and which settings it starts with.
 * ListedDestinations builds the list that ChoosePrinter can search, and PrinterSettingsFor then
 * matches a stored block to the chosen name and its media. The status functions judge a
 * destination by its state and its accepting flag, and MediaSizeMillimetres reads a paper size out
 * of a media name.
 */
#include "Print/PrinterAccess.h"

#include <algorithm>
#include <cwchar>

#include "Print/PrintDialogRules.h"
#include "Print/PrintPageRules.h"

namespace {

bool SameNameIgnoringCase(std::wstring_view a, std::wstring_view b) {
    // The views are copied because wcscasecmp needs terminated strings.
    return a.size() == b.size() && ::wcscasecmp(std::wstring(a).c_str(), std::wstring(b).c_str()) == 0;
}

}  // namespace

// The order matters: a processing printer reads as busy even when it accepts no jobs, while an
// idle one that refuses them reads as not available.
UINT PrinterStatusText(const PrinterDestination& d) {
    if (d.state == kPrinterIdle && d.accepting) return kPrinterReadyText;
    if (d.state == kPrinterProcessing) return kPrinterBusyText;
    if (d.state == kPrinterStopped) return kPrinterOfflineText;
    if (d.state == kPrinterUnanswered) return kPrinterNoAnswerText;
    if (!d.accepting) return kPrinterNotAvailableText;
    return kPrinterOtherText;
}

// A processing printer that accepts jobs counts as ready, although its text says busy.
bool IsDestinationReady(const PrinterDestination& d) {
    return d.state != kPrinterStopped && d.state != kPrinterUnanswered && d.accepting;
}

std::vector<PrinterDestination> ListedDestinations(IPrinterAccess& access, const std::wstring& toFileName) {
    std::vector<PrinterDestination> listed = access.Destinations();
    PrinterDestination toFile;
    toFile.name = toFileName;
    toFile.toFile = true;
    // Added last, so the list has an entry even without printers, and index 0 is a real printer
    // when there is one.
    listed.push_back(std::move(toFile));
    return listed;
}

PrinterChoice ChoosePrinter(const std::vector<PrinterDestination>& destinations, std::wstring_view lastPrinter,
                            std::wstring_view defaultName) {
    PrinterChoice choice;
    if (destinations.empty()) return choice;
    const auto named = [&](auto same) {
        return std::find_if(destinations.begin(), destinations.end(), same) - destinations.begin();
    };
    const auto wanted = named([&](const PrinterDestination& d) { return SameNameIgnoringCase(d.name, lastPrinter); });
    // An unmatched search yields destinations.size(). The last printer wins over the default and
    // is the only choice returned with true; an empty name never matches.
    if (!lastPrinter.empty() && size_t(wanted) < destinations.size()) return {int(wanted), true};
    const auto fallback = named([&](const PrinterDestination& d) { return d.name == defaultName; });
    // The default's name must match in case too; failing that, the first entry is taken.
    choice.index = size_t(fallback) < destinations.size() ? int(fallback) : 0;
    return choice;
}

PrinterSettings PrinterSettingsFor(const std::vector<BYTE>& stored, const std::wstring& printerName,
                                   const PrinterMedia& media) {
    PrinterSettings settings;
    // Settings stored for another printer, or a block that does not decode, are passed over for
    // defaults.
    if (const auto decoded = DecodePrinterSettings(stored); decoded && SameNameIgnoringCase(decoded->printerName, printerName))
        settings = *decoded;
    else
        settings.mediaName = media.defaultName;
    // The names may differ in case, so the current spelling replaces the stored one.
    settings.printerName = printerName;
    // A stored medium the printer no longer lists gives way to its default.
    if (std::find(media.names.begin(), media.names.end(), settings.mediaName) == media.names.end())
        settings.mediaName = media.defaultName;
    return settings;
}

// Reads what follows the last '_': "iso_a4_210x297mm" gives 210 x 297, and "na_letter_8.5x11in"
// gives 215.9 x 279.4, rounded to 216 x 279.
std::optional<SIZE> MediaSizeMillimetres(std::wstring_view media) {
    const size_t last = media.rfind(L'_');
    if (last == std::wstring_view::npos) return std::nullopt;
    std::wstring_view dimensions = media.substr(last + 1);
    double factor = 0;
    if (dimensions.size() > 2 && dimensions.substr(dimensions.size() - 2) == L"mm") factor = 1.0;
    else if (dimensions.size() > 2 && dimensions.substr(dimensions.size() - 2) == L"in") factor = 25.4;
    else return std::nullopt;
    dimensions.remove_suffix(2);
    const size_t by = dimensions.find(L'x');
    if (by == std::wstring_view::npos || HasInvalidNumberChars(dimensions.substr(0, by), L".") ||
        HasInvalidNumberChars(dimensions.substr(by + 1), L"."))
        return std::nullopt;
    const double width = ReadTypedNumber(dimensions.substr(0, by), L".") * factor;
    const double height = ReadTypedNumber(dimensions.substr(by + 1), L".") * factor;
    // Nothing larger than a 120-inch roll.
    if (!(width > 0 && height > 0 && width <= 3048 * 10 && height <= 3048 * 10)) return std::nullopt;
    return SIZE{LONG(width + 0.5), LONG(height + 0.5)};
}
