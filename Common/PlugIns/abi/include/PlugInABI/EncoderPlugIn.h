/* Image encoder plug-ins: IEP_* entry points and their records. */
#ifndef PLUGINABI_ENCODERPLUGIN_H
#define PLUGINABI_ENCODERPLUGIN_H

#include "PlugInABI/PlugInCommon.h"

/* Encoder format record, 68 bytes, pointer-free. */
#define IEP_FORMAT_DIALOG 0x1    /* IEP_ShowEncodeParamsDialog exists for the format */
#define IEP_FORMAT_PAGES 0x2     /* several pages per file */
#define IEP_FORMAT_RAW 0x400     /* stores RAW sensor data */
typedef struct IEP_FormatInfo {
    uint32_t flags;
    uint32_t formatId;
    char description[40];
    char shortName[8];
    char extension[8]; /* the default extension */
    int32_t iconIndex;
} IEP_FormatInfo;
PI_STATIC_ASSERT(sizeof(IEP_FormatInfo) == 68, "IEP_FormatInfo is 68 bytes");

/* Encoder information (60 bytes on the original machine). */
typedef struct IEP_PlugInInfo {
    uint32_t reserved;
    uint32_t version; /* PI_INFO_VERSION */
    char name[40];
    uint32_t flags;
    uint32_t formatCount;
    const IEP_FormatInfo* formats;
} IEP_PlugInInfo;

/* Target record (12 bytes on the original machine): the file to write. */
typedef struct IEP_TargetW {
    uint32_t reserved;
    uint32_t formatId;
    const wchar_t* path;
} IEP_TargetW;
typedef struct IEP_TargetA {
    uint32_t reserved;
    uint32_t formatId;
    const char* path;
} IEP_TargetA;

/* Encode-info record, 8 bytes: +0 0, +4 1. */
typedef struct IEP_EncodeInfo {
    uint32_t reserved;
    uint32_t value;
} IEP_EncodeInfo;
PI_STATIC_ASSERT(sizeof(IEP_EncodeInfo) == 8, "IEP_EncodeInfo is 8 bytes");

/* Page record (52 bytes on the original machine). The header is a BITMAPINFO (40-byte header
 * and colour table) in the layout the pixel-format code names. */
#define IEP_PAGE_METADATA 0x8
typedef struct IEP_PageW {
    uint32_t flags;
    const void* header;
    const uint8_t* bits;
    int32_t pixelFormat;
    int32_t reserved16, reserved20, reserved24;
    int32_t reserved28; /* 0 from the saver, -1 from one-call encoders */
    int32_t reserved32;
    const wchar_t* text36;
    int32_t reserved40;
    const wchar_t* text44;
    PI_MetadataList* metadata; /* with IEP_PAGE_METADATA */
} IEP_PageW;
typedef struct IEP_PageA {
    uint32_t flags;
    const void* header;
    const uint8_t* bits;
    int32_t pixelFormat;
    int32_t reserved16, reserved20, reserved24;
    int32_t reserved28;
    int32_t reserved32;
    const char* text36;
    int32_t reserved40;
    const char* text44;
    PI_MetadataList* metadata;
} IEP_PageA;

/* Progress record (8 bytes on the original machine): the encoder calls
 * staged(stage, position, range); 0 asks it to stop. */
typedef int32_t (*IEP_StagedProgress)(void* stage, int32_t position, int32_t range);
typedef struct IEP_Progress {
    IEP_StagedProgress staged;
    void* stage;
} IEP_Progress;

/* Every option block starts with its size in bytes and a flags word (bit 0: store as default). */
#define IEP_PARAMS_STORE_DEFAULT 0x1
typedef struct IEP_ParamsHeader {
    uint32_t size;
    uint32_t flags;
} IEP_ParamsHeader;
PI_STATIC_ASSERT(sizeof(IEP_ParamsHeader) == 8, "IEP_ParamsHeader is 8 bytes");

typedef void* IEP_Session;

/* Lossless JPEG transform codes of JPEGTrans[W]: 0 none, 1 flip horizontally, 2 flip
 * vertically, 3 transpose, 4 transverse, 5 rotate 90, 6 rotate 180, 7 rotate 270. */
#define IEP_JPEGTRANS_NONE 0
#define IEP_JPEGTRANS_FLIP_H 1
#define IEP_JPEGTRANS_FLIP_V 2
#define IEP_JPEGTRANS_TRANSPOSE 3
#define IEP_JPEGTRANS_TRANSVERSE 4
#define IEP_JPEGTRANS_ROT90 5
#define IEP_JPEGTRANS_ROT180 6
#define IEP_JPEGTRANS_ROT270 7

#ifdef __cplusplus
extern "C" {
#endif
int32_t IEP_Init(const PI_InitInfo* init);
int32_t IEP_Free(void);
int32_t IEP_GetPlugInInfo(const IEP_PlugInInfo** info);
int32_t IEP_ShowPlugInDialog(PI_HWND parent);
int32_t IEP_Help(PI_HWND parent, int32_t command, int32_t data);
/* With a null block writes the needed size; with a block of that size fills the defaults. */
int32_t IEP_GetDefaultEncodeParams(uint32_t formatId, uint32_t* size, void* block);
int32_t IEP_ShowEncodeParamsDialog(uint32_t formatId, PI_HWND parent, void* block);
int32_t IEP_GetValidPixelFormats(uint32_t formatId, const void* block, int32_t* count, int32_t* formats);
int32_t IEP_ImageEncode(const IEP_TargetA* target, const void* block, const IEP_EncodeInfo* info,
                        const IEP_PageA* page, const IEP_Progress* progress);
int32_t IEP_ImageEncodeW(const IEP_TargetW* target, const void* block, const IEP_EncodeInfo* info,
                         const IEP_PageW* page, const IEP_Progress* progress);
int32_t IEP_ImageEncodeStart(int32_t mode, const IEP_TargetA* target, const IEP_EncodeInfo* info,
                             IEP_Session* session);
int32_t IEP_ImageEncodeStartW(int32_t mode, const IEP_TargetW* target, const IEP_EncodeInfo* info,
                              IEP_Session* session);
int32_t IEP_ImageEncodePage(IEP_Session session, int32_t page, const void* block, const IEP_PageA* record,
                            const IEP_Progress* progress);
int32_t IEP_ImageEncodePageW(IEP_Session session, int32_t page, const void* block, const IEP_PageW* record,
                             const IEP_Progress* progress);
int32_t IEP_ImageEncodeFinish(IEP_Session session, const IEP_Progress* progress);
/* Rewrites the metadata of an existing file without re-encoding its pixels. */
int32_t IEP_SetMetadataList(const char* path, int32_t value, PI_MetadataList* list, const IEP_Progress* progress);
int32_t IEP_SetMetadataListW(const wchar_t* path, int32_t value, PI_MetadataList* list,
                             const IEP_Progress* progress);
int32_t IEP_GetSupportedMetadata(uint32_t formatId, int32_t* count, const PI_GUID** kinds);
int32_t IEP_SetEncodingInfo(void* block);
int32_t IEP_GetError(int32_t code, char* buffer, int32_t size);
/* Lossless JPEG transforms: non-zero when the target was written. errorText (may be null)
 * receives a reason on failure; callers give room for 1000 units. */
#define IEP_JPEGTRANS_ERROR_UNITS 1000
int32_t JPEGTransW(const wchar_t* source, const wchar_t* target, int32_t code, PI_ProgressCallback progress,
                   void* context, wchar_t* errorText);
int32_t JPEGTrans(const char* source, const char* target, int32_t code, PI_ProgressCallback progress,
                  void* context, char* errorText);
#ifdef __cplusplus
}
#endif

#endif
