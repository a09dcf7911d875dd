#pragma once

#include <cstdint>
#include <string>

namespace korvane::platform {

// Operations report a 32-bit result: 0, a Win32 error number, or one of the
// program's own negative codes. The Win32 numbers are Korvane's own result
// codes: one numbering for every layer, in which each failure the program
// tells apart keeps a fixed number whatever errno it came from.
using Status = std::int32_t;

inline constexpr Status kSuccess = 0;
inline constexpr Status kErrorFileNotFound = 2;
inline constexpr Status kErrorPathNotFound = 3;
inline constexpr Status kErrorTooManyOpenFiles = 4;
inline constexpr Status kErrorAccessDenied = 5;
inline constexpr Status kErrorInvalidHandle = 6;
inline constexpr Status kErrorNotEnoughMemory = 8;
inline constexpr Status kErrorNotReady = 21;
inline constexpr Status kErrorWriteFault = 29;
inline constexpr Status kErrorReadFault = 30;
inline constexpr Status kErrorSharingViolation = 32;
inline constexpr Status kErrorHandleEof = 38;
inline constexpr Status kErrorNotSupported = 50;
inline constexpr Status kErrorFileExists = 80;
inline constexpr Status kErrorInvalidParameter = 87;
inline constexpr Status kErrorBrokenPipe = 109;
inline constexpr Status kErrorDiskFull = 112;
inline constexpr Status kErrorInsufficientBuffer = 122;
inline constexpr Status kErrorDirNotEmpty = 145;
inline constexpr Status kErrorBusy = 170;
inline constexpr Status kErrorAlreadyExists = 183;
inline constexpr Status kErrorFilenameTooLong = 206;
inline constexpr Status kErrorNoMoreItems = 259;
inline constexpr Status kErrorUnrecognizedVolume = 1005;
inline constexpr Status kErrorIoDevice = 1117;
// A quick scan could read none of the file system's own records (its MFT
// or FAT lies past the end of the source, or is no such structure).
inline constexpr Status kErrorDiskCorrupt = 1393;
inline constexpr Status kErrorDeviceNotConnected = 1167;
inline constexpr Status kErrorLinkInPath = 1921;

// What a user-interface callback returns once the user confirmed a stop;
// every operation stopped by it hands it back unchanged.
inline constexpr Status RECOVERY_CANCELLED = -9527;

// Results of the NTFS routines besides 0 and the system's error numbers;
// declared here so that StatusText words them with the others.
inline constexpr Status kNtfsNotFileRecord = -1;
// The read failed without an error number, or the attribute is absent.
inline constexpr Status kNtfsReadFailedOrAbsent = -100;
inline constexpr Status kNtfsDataNotResident = -101;

// The Win32 number matching an errno value; unknown values map to
// kErrorIoDevice so that a failure is never reported as success.
Status StatusFromErrno(int errnoValue);

// StatusFromErrno(errno) of the calling thread.
Status LastErrorStatus();

// The system's text for a result, for the recovery details and the
// command-line program: strerror of the errno the result came from.
std::string StatusText(Status status);

}  // namespace korvane::platform
