#include "ZipErrors.h"

#include "PlugInABI/ArchivePlugIn.h"

#include <cerrno>
#include <zip.h>

namespace amzip {

int32_t FromSystemError(int systemError) {
    switch (systemError) {
    case ENOENT:
    case ENOTDIR:
        return AMP_E_MISSING_FILE;
    case ENOMEM:
        return AMP_E_OUT_OF_MEMORY;
    case EISDIR:
        return AMP_E_BAD_ARGUMENT;  // a path that names no file
    default:
        return AMP_E_IO;
    }
}

int32_t FromZipError(int zipError, int systemError) {
    switch (zipError) {
    case ZIP_ER_OK:
        return AMP_OK;
    case ZIP_ER_MEMORY:
        return AMP_E_OUT_OF_MEMORY;
    case ZIP_ER_NOENT:
        return AMP_E_MISSING_FILE;
    case ZIP_ER_OPEN:
        return systemError == ENOENT ? AMP_E_MISSING_FILE : AMP_E_IO;
    case ZIP_ER_NOPASSWD:
        return AMP_E_NO_PASSWORD;
    case ZIP_ER_WRONGPASSWD:
        return AMP_E_WRONG_PASSWORD;
    case ZIP_ER_CANCELLED:
        return AMP_E_CANCELLED;
    case ZIP_ER_INVAL:
    case ZIP_ER_EXISTS:
    case ZIP_ER_DELETED:
        return AMP_E_BAD_ARGUMENT;
    case ZIP_ER_MULTIDISK:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_OPNOTSUPP:
        return AMP_E_UNSUPPORTED_VARIANT;
    case ZIP_ER_RENAME:
    case ZIP_ER_CLOSE:
    case ZIP_ER_SEEK:
    case ZIP_ER_READ:
    case ZIP_ER_WRITE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_REMOVE:
    case ZIP_ER_TELL:
    case ZIP_ER_RDONLY:
        return systemError == ENOMEM ? AMP_E_OUT_OF_MEMORY : AMP_E_IO;
    default:  // not a zip, inconsistent, CRC, premature end, bad compressed data
        return AMP_E_CORRUPT;
    }
}

const char* ErrorText(int32_t code) {
    switch (code) {
    case AMP_OK: return "No error.";
    case AMP_E_NOT_INITIALISED: return "The archive plug-in is not initialised.";
    case AMP_E_BAD_ARGUMENT: return "Bad argument: an unknown handle, record or member name.";
    case AMP_E_NOT_SUPPORTED: return "This format or operation is not supported.";
    case AMP_E_BUFFER_TOO_SMALL: return "The buffer is too small.";
    case AMP_E_WRONG_PASSWORD: return "The password is wrong.";
    case AMP_E_CANCELLED: return "The operation was cancelled.";
    case AMP_E_NO_PASSWORD: return "No password was given.";
    case AMP_E_WRONG_RECORD_SIZE: return "The record has the wrong size.";
    case AMP_E_MISSING_FILE: return "The file does not exist.";
    case AMP_E_CORRUPT: return "The archive is damaged or is not a ZIP archive.";
    case AMP_E_OUT_OF_MEMORY: return "Out of memory.";
    case AMP_E_UNSUPPORTED_VARIANT:
        return "The archive uses a variant that is not supported (a member of 4 GiB or more, "
               "or an unknown compression or encryption method).";
    case AMP_E_IO: return "A file could not be read or written.";
    default: return "Unknown error.";
    }
}

}  // namespace amzip
