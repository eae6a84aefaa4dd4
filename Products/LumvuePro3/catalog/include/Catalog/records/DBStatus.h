// Catalog status codes: every catalog operation answers one of these; 1013 is success.
// Callers compare with CDBS_SUCCESS; the request layer turns it into its own success
// code and drops a connection that answered CDBS_ENGINE_ERROR.
#pragma once

enum CDBStatus : int {
    CDBS_SUCCESS = 1013,
    CDBS_SYSTEM_ERROR = 1014,            // a system call failed; errno and its text kept, logged
    CDBS_ENGINE_ERROR = 1015,            // a table-engine call failed; its number and text kept
    CDBS_ALREADY_EXISTS = 1016,
    CDBS_NOT_FOUND = 1017,
    CDBS_IN_USE = 1018,                  // dependent records exist
    CDBS_PATH_NOT_FOUND = 1019,
    CDBS_NOT_A_FOLDER = 1021,
    CDBS_CATALOG_OLDER = 1022,
    CDBS_CATALOG_NEWER = 1023,
    CDBS_TABLE_UNAVAILABLE = 1024,
    CDBS_DUPLICATE_KEY = 1025,           // engine result 20, or a keyed result collection
    CDBS_REFERENCE_MISSING = 1026,
    CDBS_LOCKED = 1027,                  // engine result 50
    CDBS_INVALID_ARGUMENT = 1030,
    CDBS_RECORD_CHANGED = 1031,          // the stored time stamp differs from the caller's
    CDBS_NEEDS_EXCLUSIVE = 1033,
    CDBS_NEEDS_UPGRADE_MODE = 1034,
    CDBS_NO_ENGINE = 1036,
    CDBS_CATALOG_EXISTS = 1037,
    CDBS_OUT_OF_MEMORY = 1038,
    CDBS_TAG_NOT_FOUND = 1039,           // engine result 80
    CDBS_BAD_SEARCH_OPERATOR = 1040,
    CDBS_NOT_SUPPORTED = 1042,
    CDBS_FIELD_KIND_UNSUPPORTED = 1043,
    CDBS_BATCH_ACTIVE = 1044,
    CDBS_FIELD_TOO_WIDE = 1045,
    CDBS_TABLE_NOT_OPEN = 1046,
    CDBS_BACKUP_ITEM_MISSING = 1047,
    CDBS_BAD_FOLDER_PATH = 1048,
    CDBS_XML_CATALOG_UNUSABLE = 1052,
    CDBS_BAD_DATE = 1053,
    CDBS_TABLE_DAMAGED = 1054,           // beyond the automatic repair
    CDBS_TABLE_FILE_MISSING = 1055,
    CDBS_TABLE_FILE_INACCESSIBLE = 1056, // busy in another program, or missing
    CDBS_ID_NOT_FOUND = 1057,
    CDBS_JOIN_TARGET_MISSING = 1058,
    CDBS_CANCELLED = 1059,
    CDBS_READ_ONLY = 1060,
    CDBS_CATALOG_INACCESSIBLE = 1061,
    CDBS_NO_COUNTERPART = 1062,
    CDBS_DISC_CATALOG = 1063,
    CDBS_MEMO_FILE_DAMAGED = 1064,       // a table's memo file is damaged beyond the automatic repair
};

// The names the records were first written with.
inline constexpr int kDBStatusOK = CDBS_SUCCESS;
inline constexpr int kDBStatusInvalidArgument = CDBS_INVALID_ARGUMENT;
