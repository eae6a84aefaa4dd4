/* Archive plug-ins: records and entry points shared by the host and every archive plug-in
 * (files AM_*.apl).
 *
 * Conventions of this interface:
 * - Every entry point answers 0 for success and a negative AMP_E_* code otherwise; the text of a
 *   code comes from AMP_GetError.
 * - 8-bit text ("ANSI" in the older interface) is UTF-8. Member names use "\" as separator; a
 *   folder member's name ends in "\".
 * - The host owns every record it passes in. What a plug-in hands out (the member array of
 *   AMP_GetArchiveInfo, the plug-in information) stays owned by the plug-in.
 * - Records without pointers have the exact sizes checked below; records with pointers keep their
 *   field order (this build is 64-bit, so pointer fields are 8 bytes wide).
 * - Archive and decode handles are small positive integers, never addresses: a stale or invented
 *   handle answers AMP_E_BAD_ARGUMENT.
 */
#ifndef PLUGINABI_ARCHIVEPLUGIN_H
#define PLUGINABI_ARCHIVEPLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Result codes ----------------------------------------------------------------------- */

#define AMP_OK 0
#define AMP_E_NOT_INITIALISED (-1)     /* AMP_Init was not called */
#define AMP_E_BAD_ARGUMENT (-3)        /* null or stale handle, record or name */
#define AMP_E_NOT_SUPPORTED (-4)       /* format or operation not supported */
#define AMP_E_BUFFER_TOO_SMALL (-5)    /* the needed size was written back */
#define AMP_E_WRONG_PASSWORD (-6)
#define AMP_E_CANCELLED (-7)           /* a progress callback answered 0 */
#define AMP_E_NO_PASSWORD (-9)         /* no password was given */
#define AMP_E_WRONG_RECORD_SIZE (-11)  /* the record's size word is not ours */
#define AMP_E_PLUGIN_FAULT (-12)       /* host side: not loaded, or the entry point faulted */
#define AMP_E_BAD_PASSWORD_FLAGS (-13) /* password callback: request flags not understood */
#define AMP_E_MISSING_FILE (-14)       /* archive or source file does not exist */
#define AMP_E_CORRUPT (-1000)          /* damaged or not an archive of this format */
#define AMP_E_OUT_OF_MEMORY (-1003)
#define AMP_E_UNSUPPORTED_VARIANT (-1004) /* e.g. a member of 4 GiB or more, an unknown cipher */
#define AMP_E_IO (-1005)                  /* read or write error */

/* ---- Formats and plug-in information ----------------------------------------------------- */

/* Format id: the letters of the short name packed from the lowest byte ("ZIP" = 0x0050495A). */
#define AMP_FORMAT_ZIP 0x0050495Au

/* AMP_PlugInInfo.flags */
#define AMP_PLUGIN_CAN_CREATE 0x2u /* the plug-in creates archives */

/* AMP_FormatInfo.flags */
#define AMP_FORMAT_READ 0x1u
#define AMP_FORMAT_UPDATE 0x2u /* members can be added, deleted and renamed */
#define AMP_FORMAT_CREATE 0x4u

typedef struct AMP_FormatInfo {
    uint32_t flags;          /* AMP_FORMAT_* */
    uint32_t formatId;       /* e.g. AMP_FORMAT_ZIP */
    char description[40];    /* UTF-8, NUL-terminated */
    char name[8];            /* short name, e.g. "ZIP" */
    char extensions[24];     /* NUL-terminated names without dot, ended by an empty one */
} AMP_FormatInfo;

#define AMP_PLUGIN_INFO_VERSION 1u

typedef struct AMP_PlugInInfo {
    uint32_t size;                 /* in: sizeof(AMP_PlugInInfo); another value answers -11 */
    uint32_t version;              /* out: AMP_PLUGIN_INFO_VERSION */
    uint32_t flags;                /* out: AMP_PLUGIN_* */
    char name[64];                 /* out: UTF-8 display name */
    char versionText[16];          /* out: UTF-8, e.g. "1.0.0" */
    uint32_t formatCount;          /* out */
    const AMP_FormatInfo* formats; /* out: owned by the plug-in, valid while it is loaded */
} AMP_PlugInInfo;

/* ---- Callbacks --------------------------------------------------------------------------- */

/* Request flags of the password callback. */
#define AMP_PASSWORD_ARCHIVE 0x1u  /* the archive's password (clears a stored one with RETRY) */
#define AMP_PASSWORD_MEMBER 0x4u   /* a member's password; the prompt names the member */
#define AMP_PASSWORD_STORED 0x8u   /* the archive's password, a stored one is fine */
#define AMP_PASSWORD_RETRY 0x10u   /* the previous answer was wrong */

/* Fills `buffer` (bufferSize bytes, NUL-terminated UTF-8) and answers 0, or answers
 * AMP_E_NO_PASSWORD when the user gave none, AMP_E_BAD_PASSWORD_FLAGS for flags it does not
 * know. `prompt` is UTF-8 and may be empty. */
typedef int32_t (*AMP_PasswordProc)(void* data, uint32_t flags, const char* prompt,
                                    uint32_t bufferSize, char* buffer);

/* Progress of long operations; answers 1 to go on, 0 to stop (the call then answers
 * AMP_E_CANCELLED and the archive is unchanged). `done` and `total` count bytes. */
typedef int32_t (*AMP_ProgressProc)(void* data, int64_t done, int64_t total);

/* ---- Records ----------------------------------------------------------------------------- */

/* AMP_OpenInfo.flags and AMP_CreateInfo.flags */
#define AMP_OPEN_PASSWORD_CALLBACK 0x1u /* passwordProc and passwordData are set */

typedef struct AMP_OpenInfo {
    uint32_t flags;               /* AMP_OPEN_* */
    const char* path;             /* UTF-8 path of the archive file */
    AMP_PasswordProc passwordProc;
    void* passwordData;           /* handed to passwordProc */
} AMP_OpenInfo;

typedef struct AMP_CreateInfo {
    uint32_t flags;               /* AMP_OPEN_* */
    const char* path;             /* UTF-8; an existing file is replaced once the new one is
                                     complete (at the first change or at close) */
    uint32_t formatId;
    AMP_PasswordProc passwordProc; /* asked when added members are to be encrypted */
    void* passwordData;
} AMP_CreateInfo;

typedef struct AMP_CloseInfo {
    uint32_t flags; /* 0 */
    uint32_t reserved[2];
} AMP_CloseInfo;

/* AMP_FileInfo.flags */
#define AMP_FILE_FOLDER 0x1u     /* the name ends in "\" */
#define AMP_FILE_ENCRYPTED 0x100u
#define AMP_FILE_LARGE 0x200u    /* 4 GiB or more: size holds 0xFFFFFFFF, decoding answers -1004 */
#define AMP_FILE_RENAMED 0x400u  /* the stored name was made safe (see AMP_GetArchiveInfo) */

#define AMP_NAME_SIZE 260
#define AMP_PASSWORD_SIZE 40

typedef struct AMP_FileTime { /* 100 ns units since 1601-01-01 UTC, as FILETIME */
    uint32_t low;
    uint32_t high;
} AMP_FileTime;

/* One member; 368 bytes. The host reads flags, size, time and name, may fill password, and
 * hands the record back unchanged otherwise: the plug-in's own fields find the member again. */
typedef struct AMP_FileInfo {
    uint32_t flags;              /* +0   AMP_FILE_* */
    uint32_t index;              /* +4   plug-in: position in the archive */
    uint32_t compressedSize;     /* +8   plug-in: low 32 bits */
    uint32_t crc32;              /* +12  plug-in */
    uint32_t method;             /* +16  plug-in: compression method as stored */
    uint32_t encryption;         /* +20  plug-in: cipher as stored, 0 for none */
    uint32_t attributes;         /* +24  plug-in: external attributes as stored */
    uint32_t sizeHigh;           /* +28  plug-in: high 32 bits of the size */
    uint32_t compressedSizeHigh; /* +32  plug-in */
    uint32_t reserved[4];        /* +36  */
    uint32_t size;               /* +52  uncompressed size (0xFFFFFFFF with AMP_FILE_LARGE) */
    AMP_FileTime time;           /* +56  last write, UTC */
    char name[AMP_NAME_SIZE];    /* +64  UTF-8, "\" separators, NUL-terminated */
    uint32_t reserved2;          /* +324 */
    char password[AMP_PASSWORD_SIZE]; /* +328 host: the member's password, UTF-8, or empty */
} AMP_FileInfo;

typedef struct AMP_ArchiveInfo {
    uint32_t flags;               /* out: 0x1 when some member is encrypted */
    uint32_t count;               /* out: number of members */
    const AMP_FileInfo* members;  /* out: owned by the archive handle; valid until the next
                                     change, AMP_GetArchiveInfo or AMP_CloseArchive */
} AMP_ArchiveInfo;

#define AMP_ARCHIVE_ENCRYPTED 0x1u

/* Decoding one member either to a file (path) or into memory (buffer of the member's size);
 * exactly one of the two is set. A file is written under a temporary name in its folder and
 * renamed over the path when complete. */
typedef struct AMP_DecodeInfo {
    uint32_t flags;               /* 0 */
    const char* path;             /* UTF-8 target file, or null */
    void* buffer;                 /* target memory of AMP_FileInfo.size bytes, or null */
    AMP_ProgressProc progressProc; /* or null */
    void* progressData;
} AMP_DecodeInfo;

/* Filled by AMP_FileDecodeStep. */
typedef struct AMP_DecodeProgress {
    uint32_t total; /* bytes of the member */
    uint32_t done;  /* bytes in the buffer so far */
} AMP_DecodeProgress;

typedef struct AMP_DeleteInfo {
    uint32_t flags;                      /* 0 */
    uint32_t count;
    const AMP_FileInfo* const* members;  /* count records from AMP_GetArchiveInfo */
    AMP_ProgressProc progressProc;       /* or null */
    void* progressData;
} AMP_DeleteInfo;

typedef struct AMP_AddInfo {
    uint32_t flags;                 /* 0 */
    const char* const* sources;     /* null-terminated: UTF-8 paths of files or folders */
    const char* const* names;       /* null-terminated, as many: member names ("\" separators);
                                       a folder source adds an empty folder member */
    AMP_ProgressProc progressProc;  /* or null */
    void* progressData;
} AMP_AddInfo;

typedef struct AMP_RenameInfo {
    uint32_t flags;                     /* 0 */
    uint32_t count;
    const AMP_FileInfo* const* members; /* count records from AMP_GetArchiveInfo */
    const char* newNames;               /* count NUL-terminated names one after the other */
    AMP_ProgressProc progressProc;      /* or null */
    void* progressData;
} AMP_RenameInfo;

/* Add parameters: the host fetches them with AMP_GetDefaultAddParams and hands them back to
 * AMP_AddFiles; it may change them. */
#define AMP_METHOD_STORE 0u
#define AMP_METHOD_DEFLATE 8u

#define AMP_ENCRYPT_NONE 0u
#define AMP_ENCRYPT_TRADITIONAL 1u /* weak; kept for old readers */
#define AMP_ENCRYPT_AES128 2u
#define AMP_ENCRYPT_AES192 3u
#define AMP_ENCRYPT_AES256 4u

typedef struct AMP_AddParams {
    uint32_t size;       /* sizeof(AMP_AddParams); another value answers -11 */
    uint32_t formatId;
    uint32_t method;     /* AMP_METHOD_* */
    uint32_t level;      /* 1 (fast) to 9 (small); 0 for the library's default */
    uint32_t encryption; /* AMP_ENCRYPT_* */
    uint32_t reserved;
    char password[64];   /* UTF-8; empty: the archive's password, else the callback is asked */
} AMP_AddParams;

/* ---- Entry points ------------------------------------------------------------------------ */

/* `host` is the host record common to every plug-in kind; an archive plug-in reads nothing of
 * it beyond keeping it for the lifetime of the process. */
int32_t AMP_Init(const void* host);
int32_t AMP_GetPlugInInfo(AMP_PlugInInfo* info);
/* Text of a result code as NUL-terminated UTF-8, cut to bufferSize - 1 bytes. */
int32_t AMP_GetError(int32_t code, char* buffer, uint32_t bufferSize);

int32_t AMP_OpenArchive(const AMP_OpenInfo* info, int32_t* archive);
int32_t AMP_CreateArchive(const AMP_CreateInfo* info, int32_t* archive);
int32_t AMP_CloseArchive(int32_t archive, const AMP_CloseInfo* info);
int32_t AMP_GetArchiveInfo(int32_t archive, AMP_ArchiveInfo* info);

int32_t AMP_FileDecode(int32_t archive, const AMP_FileInfo* member, const AMP_DecodeInfo* info);
int32_t AMP_FileDecodeStart(int32_t archive, int32_t* decode, const AMP_FileInfo* member,
                            const AMP_DecodeInfo* info);
int32_t AMP_FileDecodeStep(int32_t decode, AMP_DecodeProgress* progress);
int32_t AMP_FileDecodeStop(int32_t decode);

/* With a null buffer or *size below the record's size: answers AMP_E_BUFFER_TOO_SMALL and
 * writes the needed size to *size. */
int32_t AMP_GetDefaultAddParams(uint32_t formatId, uint32_t* size, void* buffer);
/* `added` (may be null) receives the number of members added. */
int32_t AMP_AddFiles(int32_t archive, const AMP_AddParams* params, const AMP_AddInfo* info,
                     int32_t* added);
int32_t AMP_DeleteFiles(int32_t archive, const AMP_DeleteInfo* info);
int32_t AMP_RenameFiles(int32_t archive, const AMP_RenameInfo* info);

/* Help for the plug-in; the host asks with (parent window, 1, 0). */
int32_t AMP_Help(void* parentWindow, int32_t command, int32_t value);

/* Types of the entry points, for the host's look-up by name. */
typedef int32_t (*AMP_InitFn)(const void*);
typedef int32_t (*AMP_GetPlugInInfoFn)(AMP_PlugInInfo*);
typedef int32_t (*AMP_GetErrorFn)(int32_t, char*, uint32_t);
typedef int32_t (*AMP_OpenArchiveFn)(const AMP_OpenInfo*, int32_t*);
typedef int32_t (*AMP_CreateArchiveFn)(const AMP_CreateInfo*, int32_t*);
typedef int32_t (*AMP_CloseArchiveFn)(int32_t, const AMP_CloseInfo*);
typedef int32_t (*AMP_GetArchiveInfoFn)(int32_t, AMP_ArchiveInfo*);
typedef int32_t (*AMP_FileDecodeFn)(int32_t, const AMP_FileInfo*, const AMP_DecodeInfo*);
typedef int32_t (*AMP_FileDecodeStartFn)(int32_t, int32_t*, const AMP_FileInfo*,
                                         const AMP_DecodeInfo*);
typedef int32_t (*AMP_FileDecodeStepFn)(int32_t, AMP_DecodeProgress*);
typedef int32_t (*AMP_FileDecodeStopFn)(int32_t);
typedef int32_t (*AMP_GetDefaultAddParamsFn)(uint32_t, uint32_t*, void*);
typedef int32_t (*AMP_AddFilesFn)(int32_t, const AMP_AddParams*, const AMP_AddInfo*, int32_t*);
typedef int32_t (*AMP_DeleteFilesFn)(int32_t, const AMP_DeleteInfo*);
typedef int32_t (*AMP_RenameFilesFn)(int32_t, const AMP_RenameInfo*);
typedef int32_t (*AMP_HelpFn)(void*, int32_t, int32_t);

#ifdef __cplusplus
} /* extern "C" */
#endif

/* ---- Layout checks ----------------------------------------------------------------------- */

#ifdef __cplusplus
#define AMP_STATIC_ASSERT static_assert
#else
#define AMP_STATIC_ASSERT _Static_assert
#endif

AMP_STATIC_ASSERT(sizeof(AMP_FormatInfo) == 80, "AMP_FormatInfo is 80 bytes");
AMP_STATIC_ASSERT(sizeof(AMP_CloseInfo) == 12, "AMP_CloseInfo is 12 bytes");
AMP_STATIC_ASSERT(sizeof(AMP_FileTime) == 8, "AMP_FileTime is 8 bytes");
AMP_STATIC_ASSERT(sizeof(AMP_FileInfo) == 368, "AMP_FileInfo is 368 bytes");
AMP_STATIC_ASSERT(offsetof(AMP_FileInfo, size) == 52, "member size at 52");
AMP_STATIC_ASSERT(offsetof(AMP_FileInfo, time) == 56, "member time at 56");
AMP_STATIC_ASSERT(offsetof(AMP_FileInfo, name) == 64, "member name at 64");
AMP_STATIC_ASSERT(offsetof(AMP_FileInfo, password) == 328, "member password at 328");
AMP_STATIC_ASSERT(sizeof(AMP_DecodeProgress) == 8, "AMP_DecodeProgress is 8 bytes");
AMP_STATIC_ASSERT(sizeof(AMP_AddParams) == 88, "AMP_AddParams is 88 bytes");

#undef AMP_STATIC_ASSERT

#endif /* PLUGINABI_ARCHIVEPLUGIN_H */
