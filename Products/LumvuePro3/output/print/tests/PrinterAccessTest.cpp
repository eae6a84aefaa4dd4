// The printers as the printer settings page meets them: status texts and readiness, which
// printer it opens with, which block it applies, and the CUPS side without a server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "FakePrinterAccess.h"
#include "Print/PrinterAccess.h"
#include "Print/PrinterSettingsBlock.h"

namespace PrinterAccessTest_cpp {
namespace {

// The defaults describe a printer that is ready, so a test names only what differs.
PrinterDestination Destination(const wchar_t* name, int state = kPrinterIdle, bool accepting = true) {
    PrinterDestination d;
    d.name = name;
    d.state = state;
    d.accepting = accepting;
    return d;
}

// The state picks the text before the accepting flag is looked at: a stopped printer that refuses
// jobs is still offline, and only an idle one that refuses is not available. Readiness is separate
// from the text and needs both an accepting queue and a state other than stopped or unanswered, so
// a busy printer can be either. An unknown state such as 7 counts as ready.
TEST(PrinterStatus, EachStateAndFlagGivesItsTextInOrder) {
    const struct {
        int state;
        bool accepting;
        UINT text;
        bool ready;
    } cases[] = {
        {kPrinterIdle, true, kPrinterReadyText, true},
        {kPrinterProcessing, true, kPrinterBusyText, true},
        {kPrinterProcessing, false, kPrinterBusyText, false},  // busy is told before refusing
        {kPrinterStopped, true, kPrinterOfflineText, false},
        {kPrinterStopped, false, kPrinterOfflineText, false},
        {kPrinterUnanswered, true, kPrinterNoAnswerText, false},
        {kPrinterUnanswered, false, kPrinterNoAnswerText, false},
        {kPrinterIdle, false, kPrinterNotAvailableText, false},
        {7, true, kPrinterOtherText, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << (c.accepting ? " accepting" : " refusing"));
        const PrinterDestination d = Destination(L"P", c.state, c.accepting);
        EXPECT_EQ(PrinterStatusText(d), c.text);
        EXPECT_EQ(IsDestinationReady(d), c.ready);
    }
}

// The file printer is appended after the three real ones, at index 3, and can be found by name
// like them. The flag wanted is true only when the last used printer itself was found; a fall back
// to the default or to the first entry leaves it false.
TEST(PrinterChoice, TheLastPrinterIsFoundIgnoringCaseElseTheDefaultElseTheFirst) {
    FakePrinterAccess access;
    access.destinations = {Destination(L"Lab"), Destination(L"Office"), Destination(L"Hall")};
    const std::vector<PrinterDestination> listed = ListedDestinations(access, L"Print to File");
    // Stops here on a wrong count, since back() on an empty list is undefined.
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_TRUE(listed.back().toFile);
    EXPECT_EQ(listed.back().name, L"Print to File");
    const struct {
        const wchar_t* last;
        const wchar_t* defaultName;
        int index;
        bool wanted;
    } cases[] = {
        {L"office", L"Hall", 1, true},  {L"", L"Hall", 2, false},   {L"Gone", L"Hall", 2, false},
        {L"Gone", L"hall", 0, false},   // the default is named exactly
        {L"print to file", L"", 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.last)));
        const PrinterChoice choice = ChoosePrinter(listed, c.last, c.defaultName);
        EXPECT_EQ(choice.index, c.index);
        EXPECT_EQ(choice.wanted, c.wanted);
    }
    // With nothing to choose from, the index is -1, so a caller must check it before indexing.
    EXPECT_EQ(ChoosePrinter({}, L"office", L"").index, -1);
}

// The stored printer name is compared without regard to case, and the result carries the name
// asked for, not the stored spelling. The stored A5 wins over the default A4 because this printer
// offers it.
TEST(PrinterChoice, AStoredBlockIsAppliedOnlyToItsPrinterAndItsMedia) {
    PrinterSettings office;
    office.printerName = L"office";
    office.mediaName = L"iso_a5_148x210mm";
    office.copies = 2;
    office.orientation = 2;
    office.keyFile = "[Print Settings]\nn-copies=2\n";
    const std::vector<BYTE> stored = EncodePrinterSettings(office);
    const PrinterMedia media{{L"iso_a4_210x297mm", L"iso_a5_148x210mm"}, L"iso_a4_210x297mm"};

    const PrinterSettings same = PrinterSettingsFor(stored, L"Office", media);
    EXPECT_EQ(same.printerName, L"Office");
    EXPECT_EQ(same.mediaName, L"iso_a5_148x210mm");
    EXPECT_EQ(same.copies, 2);
    EXPECT_EQ(same.keyFile, office.keyFile);

    // What a printer gets when no block applies: its name and its default paper, everything else
    // as a new PrinterSettings has it.
    PrinterSettings defaults;
    defaults.printerName = L"Lab";
    defaults.mediaName = L"iso_a4_210x297mm";
    EXPECT_EQ(PrinterSettingsFor(stored, L"Lab", media), defaults);  // another printer's block
    EXPECT_EQ(PrinterSettingsFor({1, 2, 3}, L"Lab", media), defaults);  // no block at all

    const PrinterMedia letterOnly{{L"na_letter_8.5x11in"}, L"na_letter_8.5x11in"};
    // Paper the printer does not offer is replaced by its default, but the rest of the block, here
    // the two copies, is kept.
    const PrinterSettings fallen = PrinterSettingsFor(stored, L"Office", letterOnly);
    EXPECT_EQ(fallen.mediaName, L"na_letter_8.5x11in");
    EXPECT_EQ(fallen.copies, 2);
}

// Inches are multiplied by 25.4 and rounded: 8.5 gives 215.9, so 216, and 11 gives 279.4, so 279.
// The size is read from the part after the last underscore, so the 4x6 inside "index-4x6" does no
// harm. A zero side, a missing size or unit, an exponent such as 1e9 and an empty name give no
// size.
TEST(PrinterMedia, APwgNameGivesItsSizeInWholeMillimetres) {
    const struct {
        const wchar_t* name;
        std::optional<SIZE> size;
    } cases[] = {
        {L"iso_a4_210x297mm", SIZE{210, 297}},  {L"na_letter_8.5x11in", SIZE{216, 279}},
        {L"na_index-4x6_4x6in", SIZE{102, 152}}, {L"custom_0x297mm", std::nullopt},
        {L"iso_a4", std::nullopt},               {L"om_small_1e9x5mm", std::nullopt},
        {L"na_letter_8.5x11", std::nullopt},     {L"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        const std::optional<SIZE> size = MediaSizeMillimetres(c.name);
        // Once both sides agree on having a size, the expected one can be dereferenced below.
        ASSERT_EQ(size.has_value(), c.size.has_value());
        if (size) {
            EXPECT_EQ(size->cx, c.size->cx);
            EXPECT_EQ(size->cy, c.size->cy);
        }
    }
}

// Points CUPS at a socket path in the temporary folder, so the result does not depend on the
// printers of the machine. A failed connection has to show as empty lists and names.
TEST(CupsPrinterAccess, WithoutAServerThereAreNoDestinations) {
    const char* previous = std::getenv("CUPS_SERVER");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv changes
    // the variable.
    const std::string kept = previous ? previous : "";
    const std::filesystem::path socket = std::filesystem::temp_directory_path() / "lumvue-no-cups.sock";
    ::setenv("CUPS_SERVER", socket.c_str(), 1);
    // Made only after the variable is set, so that it cannot pick up the machine's own server.
    const auto access = MakeCupsPrinterAccess();
    // These checks are EXPECT and not ASSERT, so a failure still reaches the lines that restore
    // the environment for later tests.
    EXPECT_TRUE(access->Destinations().empty());
    EXPECT_EQ(access->DefaultName(), L"");
    EXPECT_EQ(access->DefaultDriver(), L"");
    EXPECT_TRUE(access->Media(L"Office").names.empty());
    // A variable that was unset before is removed again rather than left as an empty string, which
    // is a different state.
    if (previous) ::setenv("CUPS_SERVER", kept.c_str(), 1);
    else ::unsetenv("CUPS_SERVER");
}

}  // namespace
}  // namespace PrinterAccessTest_cpp
