/* Command-extension plug-ins: CXP_* entry points and their records. */
#ifndef PLUGINABI_COMMANDPLUGIN_H
#define PLUGINABI_COMMANDPLUGIN_H

#include "PlugInABI/PlugInCommon.h"

/* The init record of command extensions is the common one (maker at +4, product at +44). */
typedef PI_InitInfo CXP_InitInfo;

/* Command record, 276 bytes, pointer-free. Without CXP_COMMAND_FULL in flags the host copies
 * only the first 236 bytes. */
#define CXP_COMMAND_FULL 0x1
#define CXP_COMMAND_SHORT_SIZE 236
typedef struct CXP_CommandInfo {
    uint32_t flags;
    uint32_t availability;     /* availability flags read by the browser */
    uint32_t formatTags[16];   /* four-character format tags; 0 ends the list */
    char menuText[40];
    char name[40];
    char description[80];
    uint32_t hostValue;        /* kept by the host with the command */
    char shortName[36];
    uint32_t placement;        /* placement flags: the host derives the menu group */
} CXP_CommandInfo;
PI_STATIC_ASSERT(sizeof(CXP_CommandInfo) == 276, "CXP_CommandInfo is 276 bytes");

/* Placement flags. */
#define CXP_PLACE_1 0x1
#define CXP_PLACE_2 0x2
#define CXP_PLACE_4 0x4
#define CXP_PLACE_8 0x8
#define CXP_PLACE_10 0x10
#define CXP_PLACE_20 0x20
#define CXP_PLACE_40 0x40

/* Plug-in information (60 bytes on the original machine). */
typedef struct CXP_PlugInInfo {
    uint32_t reserved;
    uint32_t version; /* PI_INFO_VERSION */
    char name[40];
    uint32_t flags;
    uint32_t commandCount;
    const CXP_CommandInfo* commands; /* commandCount consecutive records */
} CXP_PlugInInfo;

/* One selected file (20 bytes on the original machine). */
typedef struct CXP_FileInfo {
    uint32_t flags;
    const char* path; /* UTF-8, owned by the host */
    uint32_t formatTag;
    uint32_t reserved12;
    uint32_t reserved16;
} CXP_FileInfo;

/* Record of the file-information callback (slot 5): 28 bytes, zeroed by the caller. */
typedef struct CXP_ImageFileInfo {
    uint32_t reserved;
    int32_t width;
    int32_t height;
    uint32_t formatTag;
    int32_t reserved16;
    int32_t reserved20;
    int32_t pageCount;
} CXP_ImageFileInfo;
PI_STATIC_ASSERT(sizeof(CXP_ImageFileInfo) == 28, "CXP_ImageFileInfo is 28 bytes");

/* Request of the image (slot 7) and page (slot 8) callbacks (28 bytes on the original machine).
 * The image comes back as a packed DIB from malloc that the caller frees. */
typedef struct CXP_ImageRequest {
    uint32_t flags; /* 3 for the image callback, 1 for the page callback */
    int32_t page;
    int32_t maxWidth; /* 0: full size */
    int32_t maxHeight;
    PI_HGLOBAL image;
    int32_t reserved20;
    int32_t reserved24;
} CXP_ImageRequest;

/* Request of the database-field callback (slot 13; 20 bytes on the original machine). */
#define CXP_FIELD_TEXT 1
#define CXP_FIELD_LIST 2
typedef struct CXP_FieldRequest {
    uint32_t reserved;
    const char* field;  /* "Notes", "Description", "Keywords" */
    char* value;        /* malloc'd by the host; the caller frees it */
    int32_t present;
    int32_t type;       /* CXP_FIELD_TEXT or CXP_FIELD_LIST (texts ended by an empty one) */
} CXP_FieldRequest;

/* Host callback table: 19 slots. Slots 5, 7, 8 and 13 are the host's services; the others
 * answer PI_E_NOT_SUPPORTED. */
typedef int32_t (*CXP_HostFn)(void* a, void* b, void* c);
typedef int32_t (*CXP_FileInfoFn)(const char* path, CXP_ImageFileInfo* info);
typedef int32_t (*CXP_ImageFn)(const char* path, CXP_ImageRequest* request);
typedef int32_t (*CXP_FieldFn)(const char* path, int32_t reserved, CXP_FieldRequest* request);
#define CXP_CALLBACK_SLOTS 19
typedef struct CXP_HostCallbacks {
    CXP_HostFn slot0, slot1, slot2, slot3, slot4;
    CXP_FileInfoFn fileInfo; /* slot 5 */
    CXP_HostFn slot6;
    CXP_ImageFn image;       /* slot 7 */
    CXP_ImageFn page;        /* slot 8 */
    CXP_HostFn slot9, slot10, slot11, slot12;
    CXP_FieldFn field;       /* slot 13 */
    CXP_HostFn slot14, slot15, slot16, slot17, slot18;
} CXP_HostCallbacks;
PI_STATIC_ASSERT(sizeof(CXP_HostCallbacks) == CXP_CALLBACK_SLOTS * sizeof(void*), "19 slots");

/* Invoke record (120 bytes on the original machine), built by the host per call. */
#define CXP_INVOKE_MAGIC 0x1FFF
typedef struct CXP_InvokeInfo {
    uint32_t magic; /* CXP_INVOKE_MAGIC */
    int32_t command;
    int32_t fileCount;
    const CXP_FileInfo* files;
    PI_HWND parent;
    CXP_HostCallbacks callbacks;
    uint32_t reserved[6];
} CXP_InvokeInfo;

#ifdef __cplusplus
extern "C" {
#endif
int32_t CXP_Init(const CXP_InitInfo* init);
int32_t CXP_Free(void);
int32_t CXP_GetPlugInInfo(const CXP_PlugInInfo** info);
/* result points at a word the host set to 0 before the call. */
int32_t CXP_InvokeCommand(CXP_InvokeInfo* invoke, int32_t* result);
int32_t CXP_ShowPlugInDialog(PI_HWND parent);
int32_t CXP_Help(PI_HWND parent, int32_t command, int32_t data);
#ifdef __cplusplus
}
#endif

#endif
