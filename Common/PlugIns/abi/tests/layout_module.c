/* A plug-in built from the ABI headers in C: it reports the layout it sees and fills records
 * the way a plug-in does, so the host can check that both sides agree. */
#include <string.h>

#include "PlugInABI/PlugInABI.h"
#include "AbiFields.h"

/* Must expand to the same values in the same order as the macros of these names in
   PlugInABITests.cpp, since the two tables are compared index by index. */
#define ROW_SIZE(s) sizeof(s),
#define ROW_FIELD(s, f) offsetof(s, f), sizeof(((s*)0)->f),

/* Computed by the C compiler from the same lists the host uses, so any difference comes from how
   the two builds lay out the records. Being static, it stays out of the exported names. */
static const uint64_t layout[] = {ABI_STRUCTS(ROW_SIZE) ABI_FIELDS(ROW_FIELD)};

/* Lends the table without copying it and gives the count in elements, not bytes. Both pointers are
   written unconditionally, so neither may be null. */
PI_EXPORT int32_t ABI_Layout(const uint64_t** table, int32_t* count) {
    *table = layout;
    *count = (int32_t)(sizeof(layout) / sizeof(layout[0]));
    return 0;
}

/* The values are matched to fields by position, so reordering IEP_FormatInfo would put them in the
   wrong places. The test expects exactly these texts and the icon index 7. */
static const IEP_FormatInfo format = {IEP_FORMAT_DIALOG | IEP_FORMAT_PAGES, PI_FORMAT_ID('T', 'I', 'F', 'F'),
                                      "Tagged Image File", "TIFF", "tif", 7};
/* The count of 1 has to match what the last member points to, here a single record rather than an
   array. */
static const IEP_PlugInInfo encoder = {0, PI_INFO_VERSION, "Layout Test", 0, 1, &format};

/* Hands out the address of a static record, so the caller gets a view that lasts while the module
   is loaded. */
PI_EXPORT int32_t IEP_GetPlugInInfo(const IEP_PlugInInfo** info) {
    *info = &encoder;
    return 0;
}

/* Fills the records of one decode as a decoder does. */
PI_EXPORT int32_t ABI_FillDecode(IDP_ImageInfo* image, IDP_PageInfo* page, IDP_StripHeader* header,
                                 IDP_Strip* strip, IDP_RawInfo* raw) {
    /* Static because strip->data still points at it after this function returns. */
    static const uint8_t row[4] = {1, 2, 3, 4};
    image->flags = IDP_IMAGE_MULTIPAGE | IDP_IMAGE_ANIMATED;
    image->formatId = PI_FORMAT_ID('G', 'I', 'F', 0);
    image->width = 640;
    image->height = 480;
    image->bitsPerSample = 8;
    image->samplesPerPixel = 3;
    image->pageCount = 12;
    image->kindCount = 0;
    image->kinds = NULL;
    page->flags = IDP_PAGE_GREY;
    page->width = 320;
    page->height = 240;
    page->frameDelay = 70;
    /* A negative number shows that the field is signed on both sides. */
    page->decoderFields[9] = -5;
    page->kindCount = 3;
    header->flags = IDP_STRIP_TOP_FIRST | IDP_STRIP_PROP4;
    header->width = 17;
    header->height = 19;
    header->bitsPerPixel = 8;
    /* Eight bits per pixel allow 256 colours, so index 255 below is the last palette entry. */
    header->paletteCount = 256;
    header->palette[255] = 0x00FFEEDDu;
    /* Describes a single row: top 5 and bottom 6 span one line, and right minus left equals the
       header's width of 17. Six rows of the header's 19 are then done, and the progress fraction
       repeats that 6/19. */
    strip->left = 0;
    strip->top = 5;
    strip->right = 17;
    strip->bottom = 6;
    strip->data = row;
    strip->rowsDone = 6;
    strip->rowsTotal = 19;
    strip->progressNumerator = 6;
    strip->progressDenominator = 19;
    raw->cameraValues[0] = 4000;
    raw->cameraValues[1] = 6000;
    raw->texts[0][0] = 'C';
    /* The last unit of the third text, stored as a bare UTF-16 code unit because PI_CHAR16 is a
       plain integer in C. */
    raw->texts[2][IDP_TEXT_UNITS - 1] = 0x263A;
    raw->more[6] = 77;
    return 0;
}

/* Clears command before filling it, so the caller may pass any content. start is not cleared:
   apart from the two members written below it keeps what the caller put there. */
PI_EXPORT int32_t ABI_FillCommand(CXP_CommandInfo* command, PXP_StartInfo* start) {
    memset(command, 0, sizeof(*command));
    command->flags = CXP_COMMAND_FULL;
    command->availability = 56;
    command->formatTags[15] = PI_FORMAT_ID('J', 'P', 'G', 0);
    strcpy(command->menuText, "Upload");
    strcpy(command->shortName, "Short");
    command->placement = CXP_PLACE_40;
    start->window = (PI_HWND)start;
    /* The callback table sits inside the start record itself, so this store needs no separate
       table from the caller. */
    start->callbacks.slots[13] = NULL;
    return 0;
}
