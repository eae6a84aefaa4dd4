// The print dialog's rules that need no window: the request a caller starts from, the unit
// factor and decimal separator of the user's locale, the number boxes' character test, where the
// dialog opens against the displays, and the launch mode and kind of each print command.
#pragma once

#include <locale.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Print/PrintDlgCore.h"
#include "Win/WinTypes.h"

// The print key below a caller's application key.
inline constexpr const wchar_t* kPrintOptionsKey = L"\\PrintOptions";

// The request every caller starts from: the defaults of PrintRequest, the caller's title and its
// application key with "\PrintOptions" as the settings key.
PrintRequest MakePrintRequest(const std::wstring& appKeyPath, std::wstring title);

// Millimetres per shown unit: 25.4 where the locale measures in metric, else 1.0; always 1.0 for
// contact sheets written to files, whose lengths are pixels.
inline constexpr double kMetricUnitFactor = 25.4;
bool LocaleMeasuresMetric(locale_t locale);
double PrintUnitFactor(bool metric, int printKind);
// The locale's decimal separator; "." when it names none.
std::wstring LocaleDecimalSeparator(locale_t locale);
// The categories LC_MEASUREMENT and LC_NUMERIC of the user's environment (LC_ALL, LC_*, LANG),
// as the program runs under them; the C locale when they do not load.
struct PrintLocale {
    bool metric = false;
    std::wstring decimalSeparator = L".";
};
PrintLocale UserPrintLocale();
PrintLocale PrintLocaleOf(const char* name);

// True when `text` holds a character that is neither a digit, nor the separator, nor ".". An
// empty text is valid.
bool HasInvalidNumberChars(std::wstring_view text, std::wstring_view separator);

// The dialog's rectangle at opening: `stored` when it was stored (else the first work area),
// at least `minimum` large, cut to the work area of the display it lies on; a rectangle on no
// display keeps its size and is centred on `owner` (the first work area without an owner),
// then kept inside that display. All in screen pixels.
RECT PlacePrintDialog(const std::optional<RECT>& stored, const std::vector<RECT>& workAreas, const RECT& owner,
                      SIZE minimum);

// The print commands of the frames and the dialog each one opens.
struct PrintLaunch {
    int launchMode = CPrintDlgSettings::kLaunchGeneral;
    int printKind = kPrintFullPage;
};
inline constexpr int kGeneralPrintCommand = 2106, kPrintFullPageCommand = 10377, kPrintContactSheetCommand = 10376,
                     kPrintLayoutMenuCommand = 12230, kCreateContactSheetCommand = 2068;
inline constexpr int kPrintFamilyCommands[] = {kGeneralPrintCommand, kPrintFullPageCommand, kPrintContactSheetCommand,
                                               kPrintLayoutMenuCommand, kCreateContactSheetCommand};
std::optional<PrintLaunch> PrintLaunchOf(int command);
