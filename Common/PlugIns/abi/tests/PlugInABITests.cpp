// The plug-in records as both sides see them: fixed layouts of pointer-free records, and a
// module compiled as C from the same headers that must agree with this C++ host on every field.
#include <dlfcn.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlugInABI/PlugInABI.h"
#include "AbiFields.h"

namespace PlugInABITests_cpp {
namespace {

// Byte offsets of pointer-free records: these travel unchanged between builds.
static_assert(offsetof(PI_InitInfo, maker) == 4 && offsetof(PI_InitInfo, product) == 44);
// A mismatch in these assertions stops the build before any test runs. The gaps give the text
// capacities: 40 bytes for description (8 to 48), 8 for shortName (48 to 56) and 24 for extensions
// (56 to 80), each including the terminator.
static_assert(offsetof(IDP_FormatInfo, formatId) == 4 && offsetof(IDP_FormatInfo, description) == 8 &&
              offsetof(IDP_FormatInfo, shortName) == 48 && offsetof(IDP_FormatInfo, extensions) == 56 &&
              offsetof(IDP_FormatInfo, colour) == 80 && offsetof(IDP_FormatInfo, iconIndex) == 84);
// Same offsets as the decoder's format record up to 56, but extension has only 8 bytes here (56 to
// 64) and iconIndex follows at 64 instead of 84, so the two records are not interchangeable.
static_assert(offsetof(IEP_FormatInfo, formatId) == 4 && offsetof(IEP_FormatInfo, description) == 8 &&
              offsetof(IEP_FormatInfo, shortName) == 48 && offsetof(IEP_FormatInfo, extension) == 56 &&
              offsetof(IEP_FormatInfo, iconIndex) == 64);
static_assert(offsetof(IEP_EncodeInfo, value) == 4);
static_assert(offsetof(IDP_StripHeader, width) == 20 && offsetof(IDP_StripHeader, paletteCount) == 32 &&
              offsetof(IDP_StripHeader, palette) == 36);
// formatTags spans 64 bytes (8 to 72), room for sixteen four-byte tags, which makes index 15 the
// last one. The texts that follow have 40 bytes for menuText, 40 for name, 80 for description and
// 36 for shortName.
static_assert(offsetof(CXP_CommandInfo, availability) == 4 && offsetof(CXP_CommandInfo, formatTags) == 8 &&
              offsetof(CXP_CommandInfo, menuText) == 72 && offsetof(CXP_CommandInfo, name) == 112 &&
              offsetof(CXP_CommandInfo, description) == 152 && offsetof(CXP_CommandInfo, hostValue) == 232 &&
              offsetof(CXP_CommandInfo, shortName) == 236 && offsetof(CXP_CommandInfo, placement) == 272);
static_assert(offsetof(CXP_ImageFileInfo, width) == 4 && offsetof(CXP_ImageFileInfo, height) == 8 &&
              offsetof(CXP_ImageFileInfo, formatTag) == 12 && offsetof(CXP_ImageFileInfo, pageCount) == 24);
// An inequality is used because alignment may put padding between the texts and the doubles.
static_assert(offsetof(IDP_RawInfo, texts) + sizeof(IDP_RawInfo::texts) <= offsetof(IDP_RawInfo, doubles));
// These callbacks are found by slot, so the offsets are counted in pointers: slots 5, 7, 8 and 13
// are bytes 40, 56, 64 and 104 on a 64-bit machine. Inserting a callback ahead of one of them
// shifts it and fails here.
static_assert(offsetof(CXP_HostCallbacks, fileInfo) == 5 * sizeof(void*) &&
              offsetof(CXP_HostCallbacks, image) == 7 * sizeof(void*) &&
              offsetof(CXP_HostCallbacks, page) == 8 * sizeof(void*) &&
              offsetof(CXP_HostCallbacks, field) == 13 * sizeof(void*));
// J, P and G are 0x4A, 0x50 and 0x47; with the first letter in the lowest byte they give
// 0x0047504A. A three-letter id passes 0 as its fourth letter.
static_assert(PI_FORMAT_ID('J', 'P', 'G', 0) == 0x0047504Au && PI_FORMAT_ID('T', 'I', 'F', 'F') == 0x46464954u &&
              PI_FORMAT_ID('C', 'R', '2', 0) == 0x00325243u);
// The type is char16_t in C++ and uint16_t in C, so fixed wide texts match across the two
// languages only while both are two bytes.
static_assert(sizeof(PI_CHAR16) == 2);

namespace {

// Every expansion ends in a comma so that a whole list becomes one initialiser. ROW_FIELD yields
// two values and NAME_FIELD two strings; they must keep producing the same number in the same
// order, or failures are reported under the wrong name. The null pointer is never followed,
// because sizeof does not evaluate its operand.
#define ROW_SIZE(s) sizeof(s),
#define ROW_FIELD(s, f) offsetof(s, f), sizeof(((s*)nullptr)->f),
#define NAME_SIZE(s) "sizeof(" #s ")",
#define NAME_FIELD(s, f) #s "." #f " offset", #s "." #f " size",

// The layout as this C++ build sees it: first one size per record, then an offset and a size per
// field. Index 0 is therefore sizeof(PI_GUID), 16, and index 1 is sizeof(PI_InitInfo), 104.
const uint64_t hostLayout[] = {ABI_STRUCTS(ROW_SIZE) ABI_FIELDS(ROW_FIELD)};
// Runs parallel to hostLayout, so an index into one labels the same index in the other.
const char* const rowNames[] = {ABI_STRUCTS(NAME_SIZE) ABI_FIELDS(NAME_FIELD)};

// Opens the C module before each test and closes it afterwards. Pointers obtained from the module
// must not be used beyond the test body, since TearDown gives up the handle.
class LayoutModule : public ::testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW resolves the module's function references here, so a missing one fails the load
        // instead of a later call. RTLD_LOCAL keeps its names out of the global scope, which is
        // why lookups go through the handle.
        handle = dlopen(LUMVUE_ABI_MODULE.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
    }
    void TearDown() override {
        // TearDown runs even when the assertion in SetUp failed, and then the handle is null.
        if (handle) dlclose(handle);
    }
    template <class F>
    F entry(const char* name) {
        // The cast is unchecked: F has to repeat the C signature exactly. An absent symbol gives
        // null, so callers assert the result before calling it.
        return reinterpret_cast<F>(dlsym(handle, name));
    }
    void* handle = nullptr;
};

TEST_F(LayoutModule, AgreesWithTheHostOnEveryField) {
    auto layout = entry<int32_t (*)(const uint64_t**, int32_t*)>("ABI_Layout");
    ASSERT_NE(layout, nullptr);
    const uint64_t* table = nullptr;
    int32_t count = 0;
    ASSERT_EQ(layout(&table, &count), 0);
    // Has to be fatal: the loop below indexes hostLayout and rowNames with the module's count, and
    // a longer table would read past their ends.
    ASSERT_EQ(static_cast<size_t>(count), std::size(hostLayout));
    for (int32_t i = 0; i < count; ++i) EXPECT_EQ(table[i], hostLayout[i]) << rowNames[i];
}

// The records start zeroed, so each non-zero value checked below must have been written by the C
// side. A field the two languages placed differently would come back as zero or as a neighbour's
// value.
TEST_F(LayoutModule, DecodeRecordsFilledByTheModuleReadBackFieldByField) {
    auto fill = entry<int32_t (*)(IDP_ImageInfo*, IDP_PageInfo*, IDP_StripHeader*, IDP_Strip*, IDP_RawInfo*)>(
        "ABI_FillDecode");
    ASSERT_NE(fill, nullptr);
    IDP_ImageInfo image{};
    IDP_PageInfo page{};
    IDP_StripHeader header{};
    IDP_Strip strip{};
    IDP_RawInfo raw{};
    ASSERT_EQ(fill(&image, &page, &header, &strip, &raw), 0);
    EXPECT_EQ(image.flags, unsigned(IDP_IMAGE_MULTIPAGE | IDP_IMAGE_ANIMATED));
    EXPECT_EQ(image.formatId, PI_FORMAT_ID('G', 'I', 'F', 0));
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 480);
    EXPECT_EQ(image.samplesPerPixel, 3);
    EXPECT_EQ(image.pageCount, 12);
    EXPECT_EQ(image.kinds, nullptr);
    EXPECT_EQ(page.flags, unsigned(IDP_PAGE_GREY));
    EXPECT_EQ(page.frameDelay, 70);
    EXPECT_EQ(page.decoderFields[9], -5);
    // Only the count is set by the module; page.kinds keeps the null it started with, so the count
    // must not be used to walk a list here.
    EXPECT_EQ(page.kindCount, 3);
    // The last entry of a 256-colour palette, which also shows that both sides agree on the
    // array's extent.
    EXPECT_EQ(header.palette[255], 0x00FFEEDDu);
    EXPECT_EQ(header.paletteCount, 256);
    EXPECT_EQ(strip.bottom, 6);
    ASSERT_NE(strip.data, nullptr);
    // The pixels are borrowed from a static row inside the module, so they are neither copied nor
    // freed here.
    EXPECT_EQ(strip.data[3], 4);
    EXPECT_EQ(strip.progressDenominator, 19);
    EXPECT_EQ(raw.cameraValues[1], 6000);
    EXPECT_EQ(raw.texts[0][0], u'C');
    // The last unit of the third text lies at the far end of the array, so a different
    // IDP_TEXT_UNITS or unit size on either side would miss it. The module stores the plain number
    // 0x263A.
    EXPECT_EQ(raw.texts[2][IDP_TEXT_UNITS - 1], u'\u263A');
    EXPECT_EQ(raw.more[6], 77);
}

TEST_F(LayoutModule, CommandAndEncoderRecordsReadBack) {
    auto fill = entry<int32_t (*)(CXP_CommandInfo*, PXP_StartInfo*)>("ABI_FillCommand");
    auto info = entry<int32_t (*)(const IEP_PlugInInfo**)>("IEP_GetPlugInInfo");
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(info, nullptr);
    CXP_CommandInfo command;
    // Junk instead of zeros shows that the module clears the record itself; the values read back
    // cannot come from the host's own initialisation.
    std::memset(&command, 0xCC, sizeof command);
    PXP_StartInfo start{};
    ASSERT_EQ(fill(&command, &start), 0);
    EXPECT_EQ(command.flags, unsigned(CXP_COMMAND_FULL));
    EXPECT_EQ(command.availability, 56u);
    EXPECT_EQ(command.formatTags[15], PI_FORMAT_ID('J', 'P', 'G', 0));
    EXPECT_STREQ(command.menuText, "Upload");
    EXPECT_STREQ(command.shortName, "Short");
    EXPECT_EQ(command.placement, unsigned(CXP_PLACE_40));
    // The module stores the record's own address in the handle field, so a pointer cut short or
    // written elsewhere would not compare equal.
    EXPECT_EQ(start.window, static_cast<PI_HWND>(&start));

    // Receives the address of a constant record inside the module, valid while the module is
    // loaded and not to be freed.
    const IEP_PlugInInfo* encoder = nullptr;
    ASSERT_EQ(info(&encoder), 0);
    ASSERT_NE(encoder, nullptr);
    // ABI_FIELDS does not list this record's version, so its position is confirmed by reading it
    // back.
    EXPECT_EQ(encoder->version, unsigned(PI_INFO_VERSION));
    EXPECT_STREQ(encoder->name, "Layout Test");
    ASSERT_EQ(encoder->formatCount, 1u);
    EXPECT_EQ(encoder->formats[0].flags, unsigned(IEP_FORMAT_DIALOG | IEP_FORMAT_PAGES));
    // Written as a number so that the C expansion of PI_FORMAT_ID is compared with a fixed value
    // and not with the same macro.
    EXPECT_EQ(encoder->formats[0].formatId, 0x46464954u);
    EXPECT_STREQ(encoder->formats[0].shortName, "TIFF");
    EXPECT_STREQ(encoder->formats[0].extension, "tif");
    EXPECT_EQ(encoder->formats[0].iconIndex, 7);
}

TEST_F(LayoutModule, OnlyEntryPointsAreExported) {
    // The module is built the way plug-ins are: helpers stay hidden.
    EXPECT_NE(dlsym(handle, "ABI_Layout"), nullptr);
    // These are the names of file-level statics in layout_module.c, and the successful lookup
    // above shows that the handle itself works. If a static is renamed there, rename it here too,
    // or the check would pass without testing anything.
    EXPECT_EQ(dlsym(handle, "layout"), nullptr);
    EXPECT_EQ(dlsym(handle, "encoder"), nullptr);
}

}  // namespace
}  // namespace
}  // namespace PlugInABITests_cpp

#undef ROW_SIZE
#undef ROW_FIELD
#undef NAME_SIZE
#undef NAME_FIELD
