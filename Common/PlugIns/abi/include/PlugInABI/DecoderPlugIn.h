/* Image decoder plug-ins: IDP_* entry points and their records. */
#ifndef PLUGINABI_DECODERPLUGIN_H
#define PLUGINABI_DECODERPLUGIN_H

#include "PlugInABI/PlugInCommon.h"

typedef struct IDP_ExtraInfo IDP_ExtraInfo;

/* Decoder format record, 88 bytes, pointer-free. */
#define IDP_FORMAT_OPEN_COMMAND 0x1 /* read by the file list's open command */
#define IDP_FORMAT_VIEW 0x2         /* files of this format can be shown in a view of the plug-in */
#define IDP_FORMAT_CAMERA_RAW 0x20
typedef struct IDP_FormatInfo {
    uint32_t flags;
    uint32_t formatId;
    char description[40];
    char shortName[8];
    char extensions[24]; /* NUL-separated, ended by an empty one */
    int32_t colour;      /* COLORREF, -1 for none */
    int32_t iconIndex;
} IDP_FormatInfo;
PI_STATIC_ASSERT(sizeof(IDP_FormatInfo) == 88, "IDP_FormatInfo is 88 bytes");

/* Decoder information: +0 0, +4 PI_INFO_VERSION, +8 name, +48 capability flags, +52 format
 * count, then the address of the first of that many format records. */
#define IDP_CAP_FORMATS 0x2        /* the plug-in lists format records */
#define IDP_CAP_PROGRESSIVE 0x4    /* IDP_PageDecodeStart is exported */
typedef struct IDP_PlugInInfo {
    uint32_t reserved;
    uint32_t version;
    char name[40];
    uint32_t flags;
    uint32_t formatCount;
    const IDP_FormatInfo* formats;
} IDP_PlugInInfo;

/* Source descriptor: what the host hands to IDP_OpenImage[W]. The data stays readable while the
 * image is open; the decoder never reads beyond totalSize and never opens the file again. */
#define IDP_SOURCE_NOT_A_FILE 0x1
typedef int32_t (*IDP_ReadCallback)(void* source, uint32_t size, uint32_t* available);
typedef struct IDP_SourceDescriptorW {
    uint32_t flags;
    const wchar_t* name;
    const uint8_t* data;
    uint32_t totalSize;
    IDP_ReadCallback read;
    void* source;
} IDP_SourceDescriptorW;
typedef struct IDP_SourceDescriptorA {
    uint32_t flags;
    const char* name;
    const uint8_t* data;
    uint32_t totalSize;
    IDP_ReadCallback read;
    void* source;
} IDP_SourceDescriptorA;

/* Image information (36 bytes on the original machine; here the kind list is a heap pointer). */
#define IDP_IMAGE_MULTIPAGE 0x1
#define IDP_IMAGE_ANIMATED 0x2
#define IDP_IMAGE_SOUND 0x4 /* the file carries the picture's sound (the audio annotation kind) */
#define IDP_IMAGE_KINDS 0x40
typedef struct IDP_ImageInfo {
    uint32_t flags;
    uint32_t formatId;
    int32_t width;
    int32_t height;
    int32_t bitsPerSample;
    int32_t samplesPerPixel;
    int32_t pageCount;
    int32_t kindCount;
    PI_GUID* kinds; /* malloc'd by the decoder when IDP_IMAGE_KINDS is set; the host frees it */
} IDP_ImageInfo;

/* Page information (72 bytes on the original machine). */
#define IDP_PAGE_GREY 0x2
#define IDP_PAGE_SCALABLE 0x10
#define IDP_PAGE_KINDS 0x800
typedef struct IDP_PageInfo {
    uint32_t flags;
    int32_t width;
    int32_t height;
    int32_t bitsPerSample;
    int32_t samplesPerPixel;
    int32_t frameDelay; /* milliseconds, for animation frames */
    int32_t decoderFields[10];
    int32_t kindCount;
    PI_GUID* kinds;
} IDP_PageInfo;

/* Decode request (48 bytes on the original machine). */
#define IDP_REQ_HIGH_BIT_DEPTH 0x2
#define IDP_REQ_OPTION4 0x4
#define IDP_REQ_OPTION8 0x8
/* RAW decoders: the visible area as the sensor recorded it, not demosaiced (see docs/codecs.md);
 * extra value 4 (the mosaic flag) says whether the picture is that mosaic (1) or developed (0). */
#define IDP_REQ_SENSOR_DATA 0x10
typedef struct IDP_DecodeRequest {
    uint32_t flags;
    int32_t page;
    int32_t reserved[4];
    int32_t targetWidth;  /* 0: full size */
    int32_t targetHeight;
    int32_t decodeMode;
    PI_ProgressCallback progress;
    void* progressContext;
    const wchar_t* developSettings;
} IDP_DecodeRequest;

/* Decode result (32 bytes on the original machine). */
#define IDP_RES_EXTRA 0x1
#define IDP_RES_PROP2 0x2
#define IDP_RES_PROP4 0x4
#define IDP_RES_PROP8 0x8
typedef struct IDP_DecodeResult {
    uint32_t flags;
    PI_HGLOBAL dib; /* packed DIB (header, colour table, bits) from malloc; the host frees it */
    PI_HENHMETAFILE metafile;
    int32_t decoderFields[4];
    const IDP_ExtraInfo* extra; /* owned by the decoder, valid until the next call */
} IDP_DecodeResult;

/* Extra information of a decode, owned by the decoder. The host copies the parts whose flag
 * is set; the RAW parts mirror IDP_RawInfo field for field. */
#define IDP_EXTRA_DEVELOP_TEXT 0x1
#define IDP_EXTRA_FACTORS 0x2
#define IDP_EXTRA_MATRIX 0x4
#define IDP_EXTRA_CAMERA 0x8
#define IDP_EXTRA_LEVELS 0x10
#define IDP_EXTRA_MORE 0x20
#define IDP_EXTRA_ORIENTATION 0x40
#define IDP_TEXT_UNITS 255
typedef struct IDP_ExtraInfo {
    uint32_t flags;
    const wchar_t* developText;   /* flag 1 */
    float factors[4];             /* flag 2 */
    double matrix[4][3];          /* flag 4: rows of three, rowCount of them (values[2]) */
    double runs[3][4];            /* flag 4 */
    int32_t values[7];            /* flag 4; values[2] is the matrix row count */
    int32_t cameraValues[5];      /* flag 8: [0] height, [1] width */
    PI_CHAR16 texts[3][IDP_TEXT_UNITS]; /* flag 8: make, model, source path */
    double doubles[4];
    int32_t cameraValue;          /* flag 8 */
    int32_t levels[2];            /* flag 0x10 */
    int32_t more[5];              /* flag 0x20 */
    /* flag 0x40: how to show the picture (mirrored top to bottom first, then turned clockwise by
     * the angle: 0, 90, 180 or 270) and the camera's as-shot flags (contrast, vibrance,
     * sharpening, noise reduction), as the RAW record's fields of the same names */
    int32_t orientationAngle;
    int32_t verticalFlip;
    int32_t asShot[4];
} IDP_ExtraInfo;

/* RAW information, 1856 bytes, pointer-free: kept by the host document and filled from the
 * extra information of RAW decodes. */
typedef struct IDP_RawInfo {
    double matrix[4][3];
    double runs[3][4];
    int32_t values[7]; /* start values 1, 0, 3, 4095, 0, 1, 1 */
    int32_t levels[2];
    int32_t cameraValues[5]; /* [0] height, [1] width */
    PI_CHAR16 texts[3][IDP_TEXT_UNITS]; /* make, model, source path */
    double doubles[4];
    int32_t cameraValue;
    int32_t more[7]; /* the two levels of flag 0x10 then the five values of flag 0x20 */
    /* extra flag 0x40, in the room the record kept at its end */
    int16_t orientationAngle;
    uint8_t verticalFlip;
    uint8_t asShot[4]; /* contrast, vibrance, sharpening, noise reduction */
    uint8_t reserved;
} IDP_RawInfo;
PI_STATIC_ASSERT(sizeof(IDP_RawInfo) == 1856, "IDP_RawInfo is 1856 bytes");

/* Strip header, 1060 bytes, pointer-free: filled by IDP_PageDecodeStart. */
#define IDP_STRIP_TOP_FIRST 0x1
#define IDP_STRIP_BOTTOM_FIRST 0x2
#define IDP_STRIP_LEFT_FIRST 0x4
#define IDP_STRIP_RIGHT_FIRST 0x8
#define IDP_STRIP_ANY_ORDER 0x10
#define IDP_STRIP_PROP2 0x200
#define IDP_STRIP_PROP4 0x400
#define IDP_STRIP_PROP8 0x800
typedef struct IDP_StripHeader {
    uint32_t flags;
    uint32_t reserved[4];
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
    int32_t paletteCount;
    uint32_t palette[256]; /* blue, green, red, 0 */
} IDP_StripHeader;
PI_STATIC_ASSERT(sizeof(IDP_StripHeader) == 1060, "IDP_StripHeader is 1060 bytes");

/* Strip record (40 bytes on the original machine): one row (or column) per step. */
typedef struct IDP_Strip {
    uint32_t reserved;
    int32_t left, top, right, bottom; /* in source pixels */
    const uint8_t* data;
    int32_t rowsDone;
    int32_t rowsTotal;
    int32_t progressNumerator;
    int32_t progressDenominator;
} IDP_Strip;

/* Colour-profile request of IDP_GetColorProfileW: write the image's profile to path. */
typedef struct IDP_ColorProfileRequestW {
    uint32_t reserved;
    const wchar_t* path;
    uint32_t reserved2;
} IDP_ColorProfileRequestW;

/* A view's message to its host (1230: double-click, 1232: middle double-click); the host window
 * is the record's parent. Returns the host's answer. */
typedef int32_t (*IDP_ViewNotify)(PI_HWND host, uint32_t message);

/* View creation record (16 bytes on the original machine). Value 2 adds the notify callback;
 * a record of value 1 ends after the view field. */
#define IDP_VIEW_RECORD_NOTIFY 2
typedef struct IDP_ViewCreate {
    uint32_t value;
    uint32_t formatId;
    PI_HWND parent; /* the host's window (a wxWindow*) */
    PI_HWND view;   /* filled by the plug-in: its own window, a child of parent */
    IDP_ViewNotify notify;
} IDP_ViewCreate;

typedef void* IDP_Handle;

#ifdef __cplusplus
extern "C" {
#endif
int32_t IDP_Init(const PI_InitInfo* init);
int32_t IDP_Free(void);
int32_t IDP_GetPlugInInfo(const IDP_PlugInInfo** info);
int32_t IDP_ShowPlugInDialog(PI_HWND parent);
int32_t IDP_Help(PI_HWND parent, int32_t command, int32_t data);
int32_t IDP_OpenImage(const IDP_SourceDescriptorA* source, IDP_Handle* handle);
int32_t IDP_OpenImageW(const IDP_SourceDescriptorW* source, IDP_Handle* handle);
int32_t IDP_CloseImage(IDP_Handle handle);
int32_t IDP_GetImageInfo(IDP_Handle handle, IDP_ImageInfo* info);
int32_t IDP_GetPageInfo(IDP_Handle handle, int32_t page, IDP_PageInfo* info);
/* 0 when the pages come out upright (rotated by the decoder), 1 when not, -1 when unknown. */
int32_t IDP_IsAutoRotated(IDP_Handle handle);
int32_t IDP_PageDecode(IDP_Handle handle, const IDP_DecodeRequest* request, IDP_DecodeResult* result);
int32_t IDP_PageDecodeStart(IDP_Handle handle, const IDP_DecodeRequest* request, IDP_StripHeader* header);
int32_t IDP_PageDecodeStep(IDP_Handle handle, IDP_Strip* strip);
int32_t IDP_PageDecodeStop(IDP_Handle handle);
/* Adds one item per metadata kind of the page to the host's list. */
int32_t IDP_GetMetadataList(IDP_Handle handle, int32_t page, int32_t reserved, void* reserved2,
                            PI_MetadataList* list);
int32_t IDP_GetColorProfileW(IDP_Handle handle, const IDP_ColorProfileRequestW* request);
/* The kinds the format can deliver: a table owned by the plug-in. */
int32_t IDP_GetSupportedMetadata(uint32_t formatId, int32_t* count, const PI_GUID** kinds);
/* The text of a code of the plug-in's own (below -999), UTF-8, cut to size with a NUL. */
int32_t IDP_GetError(int32_t code, char* buffer, int32_t size);
int32_t IDP_CreateView(IDP_ViewCreate* record);
int32_t IDP_PreTranslateMessage(PI_HWND view, const PI_Message* message);
/* The host's messages to a view (optional): 1025 narrow path (UTF-8), 1026 and 1027 sizing, 1029
 * wide path, 1229 and 1231 presentation; returns the view's answer. */
int32_t IDP_ViewMessage(PI_HWND view, const PI_Message* message);
/* Reads the plug-in's settings again (optional). */
int32_t ReloadOptions(void);
#ifdef __cplusplus
}
#endif

#endif
