// The printers the print dialog can use, behind a small interface so that the pages run over a
// fake in the tests: the print server's destinations with their state, the default one and a
// destination's papers; the status text and readiness of a destination; which printer the page
// opens with and which printer-settings block it applies to it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Print/PrinterSettingsBlock.h"
#include "Win/WinTypes.h"

// The IPP printer states; 0 for a destination whose server did not answer in time.
inline constexpr int kPrinterUnanswered = 0, kPrinterIdle = 3, kPrinterProcessing = 4, kPrinterStopped = 5;

struct PrinterDestination {
    std::wstring name;
    std::wstring driver;  // "printer-make-and-model"
    int state = kPrinterIdle;
    bool accepting = true;
    bool toFile = false;  // ours: a PDF file through the toolkit's file output
    friend bool operator==(const PrinterDestination&, const PrinterDestination&) = default;
};

struct PrinterMedia {
    std::vector<std::wstring> names;  // the server's order
    std::wstring defaultName;
};

class IPrinterAccess {
public:
    virtual ~IPrinterAccess() = default;
    // The server's destinations in its order, none of ours; empty without a server. Bounded in
    // time: a dead server never holds the dialog.
    virtual std::vector<PrinterDestination> Destinations() = 0;
    // The default destination's name and driver text; empty when there is none.
    virtual std::wstring DefaultName() = 0;
    virtual std::wstring DefaultDriver() = 0;
    // A destination's papers; none when its details cannot be had in time.
    virtual PrinterMedia Media(const std::wstring& name) = 0;
};

// The access over libcups.
std::unique_ptr<IPrinterAccess> MakeCupsPrinterAccess();

// The status strings, tested in this order: idle and accepting, busy, offline, no answer, not
// accepting, anything else.
inline constexpr UINT kPrinterReadyText = 13303, kPrinterBusyText = 13304, kPrinterOfflineText = 13305,
                      kPrinterNotAvailableText = 13306, kPrinterOtherText = 13307, kPrinterNoAnswerText = 13308;
UINT PrinterStatusText(const PrinterDestination& destination);
// Printing can start: not stopped, answering and accepting jobs.
bool IsDestinationReady(const PrinterDestination& destination);

// The listed destinations: the server's, then ours named `toFileName`.
std::vector<PrinterDestination> ListedDestinations(IPrinterAccess& access, const std::wstring& toFileName);

// The destination the page opens with: the one named `lastPrinter` ignoring case, else the one
// named `defaultName` exactly, else the first; -1 for an empty list.
struct PrinterChoice {
    int index = -1;
    bool wanted = false;  // `lastPrinter` was found
};
PrinterChoice ChoosePrinter(const std::vector<PrinterDestination>& destinations, std::wstring_view lastPrinter,
                            std::wstring_view defaultName);

// The size in whole millimetres a PWG media name ends with ("iso_a4_210x297mm",
// "na_letter_8.5x11in"); none for a name that gives no positive size.
std::optional<SIZE> MediaSizeMillimetres(std::wstring_view media);

// The block for `printerName`: the stored one when it decodes and belongs to that printer
// (ignoring case), else the printer's defaults; a media name the printer lacks becomes its
// default media.
PrinterSettings PrinterSettingsFor(const std::vector<BYTE>& stored, const std::wstring& printerName,
                                   const PrinterMedia& media);
