/*
 * Translates errno values into the program's Status numbers and words any Status as text.
 * StatusFromErrno takes the row of kMappings holding the errno. StatusText first asks
 * TextOfOwnCode for statuses worded by the program itself, then searches the same table by status
 * and quotes strerror of that row's errno, and numbers anything left.
 */
#include "platform/errors.h"

#include <cerrno>
#include <cstring>

namespace korvane::platform {
namespace {

// Several errno values may share a status, but each errno appears in only one row, so the
// errno-to-status direction has a single answer.
struct ErrnoMapping {
    int errnoValue;
    Status status;
};

// The first row for a status is the errno whose text describes it.
constexpr ErrnoMapping kMappings[] = {
    {ENOENT, kErrorFileNotFound},
    {ENOTDIR, kErrorPathNotFound},
    {EMFILE, kErrorTooManyOpenFiles},
    {ENFILE, kErrorTooManyOpenFiles},
    {EACCES, kErrorAccessDenied},
    {EPERM, kErrorAccessDenied},
    {EROFS, kErrorAccessDenied},
    {EBADF, kErrorInvalidHandle},
    {ENOMEM, kErrorNotEnoughMemory},
    {ENOMEDIUM, kErrorNotReady},
    {EIO, kErrorReadFault},
    {ETXTBSY, kErrorSharingViolation},
    {EBUSY, kErrorSharingViolation},
    {EOPNOTSUPP, kErrorNotSupported},
    {ENOTTY, kErrorNotSupported},
    {ENOSYS, kErrorNotSupported},
    {EEXIST, kErrorAlreadyExists},
    {EINVAL, kErrorInvalidParameter},
    {EFAULT, kErrorInvalidParameter},
    {EOVERFLOW, kErrorInvalidParameter},
    {ESPIPE, kErrorInvalidParameter},
    {EPIPE, kErrorBrokenPipe},
    {ENOSPC, kErrorDiskFull},
    {EDQUOT, kErrorDiskFull},
    {EFBIG, kErrorDiskFull},
    {ERANGE, kErrorInsufficientBuffer},
    {ENOTEMPTY, kErrorDirNotEmpty},
    {ENAMETOOLONG, kErrorFilenameTooLong},
    {ENXIO, kErrorDeviceNotConnected},
    {ENODEV, kErrorDeviceNotConnected},
};

// Statuses with no errno row, the negative codes among them, are worded here; nullptr sends
// StatusText on to the table.
const char* TextOfOwnCode(Status status) {
    switch (status) {
        case kSuccess:
            return "Success";
        case kErrorWriteFault:
            return "The cluster is larger than 100 MiB and was not copied";
        case kErrorHandleEof:
            return "Reached the end of the file";
        case kErrorUnrecognizedVolume:
            return "The volume does not contain a recognized file system";
        case kErrorIoDevice:
            return "Input/output error";
        case kErrorDiskCorrupt:
            return "None of the file system's own records could be read";
        case kErrorNoMoreItems:
            return "No more data is available";
        case kErrorLinkInPath:
            return "A symbolic link is in the way; recovered data does not follow links";
        case RECOVERY_CANCELLED:
            return "Stopped by the user";
        case kNtfsNotFileRecord:
            return "A record of the NTFS master file table is damaged";
        case kNtfsReadFailedOrAbsent:
            return "A record of the NTFS master file table could not be read or lacks a part";
        case kNtfsDataNotResident:
            return "The data is not held in the file's own record";
        default:
            return nullptr;
    }
}

}  // namespace

Status StatusFromErrno(int errnoValue) {
    // Zero is the only input that gives kSuccess: no row maps to it, and any unmatched non-zero
    // value falls to kErrorIoDevice below.
    if (errnoValue == 0) return kSuccess;
    for (const auto& mapping : kMappings) {
        if (mapping.errnoValue == errnoValue) return mapping.status;
    }
    return kErrorIoDevice;
}

// Must run straight after the failing call, before anything else can overwrite errno.
Status LastErrorStatus() { return StatusFromErrno(errno); }

std::string StatusText(Status status) {
    // Own texts take precedence over the table.
    if (const char* own = TextOfOwnCode(status)) return own;
    for (const auto& mapping : kMappings) {
        // The first row for a status wins: kErrorAccessDenied gives the text of EACCES rather than
        // that of EPERM or EROFS.
        if (mapping.status == status) return std::strerror(mapping.errnoValue);
    }
    // A status with neither an own text nor a row, such as kErrorBusy, comes out as "Error 170".
    return "Error " + std::to_string(status);
}

}  // namespace korvane::platform
