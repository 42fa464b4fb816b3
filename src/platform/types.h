// Vocabulary shared by the platform seam and the logic: UTF-16 text, 32-bit Windows codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace prereq {

using Text = std::u16string;
using TextView = std::u16string_view;
// A window handle (HWND) as a number; 0 is none.
using WindowHandle = uintptr_t;

// Overwrites every character a secret's storage holds with zeros, as SecureZeroMemory does (the
// writes are volatile, so they are never left out), then empties it; the storage stays allocated.
// For UTF-16 and for ANSI text alike.
template <typename Char>
inline void WipeText(std::basic_string<Char>* secret) {
  secret->resize(secret->capacity());  // the spare room too, where an earlier value may linger
  volatile Char* const chars = secret->data();
  for (size_t i = 0; i < secret->size(); ++i) chars[i] = Char();
  secret->clear();
}

// Wipes a secret held in a local text on every way out of its scope.
class WipedOnExit {
 public:
  explicit WipedOnExit(Text& secret) : secret_(secret) {}
  WipedOnExit(const WipedOnExit&) = delete;
  WipedOnExit& operator=(const WipedOnExit&) = delete;
  ~WipedOnExit() { WipeText(&secret_); }

 private:
  Text& secret_;
};

// The numeric values of the Windows constants the logic speaks in. The win32 layer checks each
// against <windows.h> at compile time, so the two can never drift apart.
namespace win {
constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorInvalidHandle = 6;
constexpr uint32_t kErrorInvalidData = 13;
constexpr uint32_t kErrorNotEnoughMemory = 8;
constexpr uint32_t kErrorReadFault = 30;
constexpr uint32_t kErrorSharingViolation = 32;
constexpr uint32_t kErrorFileExists = 80;
constexpr uint32_t kErrorNoMoreFiles = 18;
constexpr uint32_t kErrorDiskFull = 112;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorInsufficientBuffer = 122;
constexpr uint32_t kErrorInvalidName = 123;
constexpr uint32_t kErrorDirNotEmpty = 145;
constexpr uint32_t kErrorBadPathname = 161;
constexpr uint32_t kErrorFilenameExcedRange = 206;
constexpr uint32_t kErrorDirectory = 267;
constexpr uint32_t kErrorAlreadyExists = 183;
constexpr uint32_t kErrorEnvvarNotFound = 203;
constexpr uint32_t kErrorMoreData = 234;
constexpr uint32_t kErrorKeyDeleted = 1018;
constexpr uint32_t kErrorNoMoreItems = 259;
constexpr uint32_t kErrorModNotFound = 126;
constexpr uint32_t kErrorProcNotFound = 127;
constexpr uint32_t kErrorUnknownProduct = 1605;
constexpr uint32_t kErrorUnknownProperty = 1608;
constexpr uint32_t kErrorResourceDataNotFound = 1812;
constexpr uint32_t kErrorResourceTypeNotFound = 1813;
constexpr uint32_t kErrorNotAllAssigned = 1300;
constexpr uint32_t kErrorNoSuchPrivilege = 1313;
constexpr uint32_t kErrorInternetInvalidUrl = 12005;
constexpr uint32_t kErrorInternetUnrecognizedScheme = 12006;

constexpr uint32_t kGenericRead = 0x80000000u;
constexpr uint32_t kGenericWrite = 0x40000000u;
constexpr uint32_t kFileShareRead = 0x1;
constexpr uint32_t kFileShareWrite = 0x2;
constexpr uint32_t kCreateNew = 1;
constexpr uint32_t kCreateAlways = 2;
constexpr uint32_t kOpenExisting = 3;
constexpr uint32_t kOpenAlways = 4;
constexpr uint32_t kFileAttributeDirectory = 0x10;
constexpr uint32_t kFileAttributeNormal = 0x80;
// A junction, a symbolic link or a mount point: what lies below it may be anywhere.
constexpr uint32_t kFileAttributeReparsePoint = 0x400;

constexpr uint32_t kDriveUnknown = 0;
constexpr uint32_t kDriveNoRootDir = 1;
constexpr uint32_t kDriveRemovable = 2;
constexpr uint32_t kDriveFixed = 3;
constexpr uint32_t kDriveRemote = 4;
constexpr uint32_t kDriveCdrom = 5;
constexpr uint32_t kDriveRamdisk = 6;

constexpr int32_t kInternetSchemeUnknown = -1;
constexpr int32_t kInternetSchemeFtp = 1;
constexpr int32_t kInternetSchemeGopher = 2;
constexpr int32_t kInternetSchemeHttp = 3;
constexpr int32_t kInternetSchemeHttps = 4;
constexpr int32_t kInternetSchemeFile = 5;
constexpr uint16_t kInternetDefaultFtpPort = 21;
constexpr uint16_t kInternetDefaultHttpPort = 80;
constexpr uint16_t kInternetDefaultHttpsPort = 443;

constexpr uint32_t kSynchronize = 0x00100000u;
constexpr uint32_t kInfinite = 0xFFFFFFFFu;
constexpr uint32_t kWaitObject0 = 0;
constexpr uint32_t kWaitAbandoned = 0x80;
constexpr uint32_t kWaitTimeout = 0x102;
constexpr uint32_t kWaitFailed = 0xFFFFFFFFu;
constexpr uint32_t kStillActive = 259;
constexpr uint32_t kErrorIoPending = 997;
constexpr uint32_t kErrorCancelled = 1223;

constexpr uint32_t kLangUserDefault = 0x400;
constexpr uint32_t kLocaleSLanguage = 0x2;
constexpr uint32_t kVerPlatformWin32Nt = 2;
constexpr uint32_t kRegNone = 0;
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegExpandSz = 2;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;
constexpr uint32_t kRegMultiSz = 7;
constexpr uint32_t kKeyQueryValue = 0x0001;
constexpr uint32_t kKeySetValue = 0x0002;
constexpr uint32_t kKeyRead = 0x00020019u;
constexpr uint32_t kKeyAllAccess = 0x000F003Fu;
constexpr uint32_t kKeyWow6464Key = 0x0100;

// Shell folder identifiers (CSIDL).
constexpr int32_t kCsidlPrograms = 2;
constexpr int32_t kCsidlFavorites = 6;
constexpr int32_t kCsidlStartup = 7;
constexpr int32_t kCsidlStartMenu = 11;
constexpr int32_t kCsidlDesktopDirectory = 16;
constexpr int32_t kCsidlFonts = 20;
constexpr int32_t kCsidlCommonDesktopDirectory = 25;
constexpr int32_t kCsidlAppData = 26;
constexpr int32_t kCsidlLocalAppData = 28;
constexpr int32_t kCsidlCommonAppData = 35;
constexpr int32_t kCsidlProgramFiles = 38;
constexpr int32_t kCsidlProgramFilesCommon = 43;

// Windows Installer install states (INSTALLSTATE).
constexpr int32_t kInstallStateMoreData = -3;
constexpr int32_t kInstallStateInvalidArg = -2;
constexpr int32_t kInstallStateUnknown = -1;
constexpr int32_t kInstallStateAbsent = 2;
constexpr int32_t kInstallStateLocal = 3;
constexpr int32_t kInstallStateSource = 4;
// ShowWindow commands.
constexpr int32_t kSwHide = 0;
constexpr int32_t kSwShowNormal = 1;
constexpr int32_t kSwShow = 5;
// SHELLEXECUTEINFOW masks.
constexpr uint32_t kSeeMaskNoCloseProcess = 0x40;
constexpr uint32_t kSeeMaskNoAsync = 0x100;
constexpr uint32_t kSeeMaskFlagNoUi = 0x400;
// ShellExecuteW reports success with a value above this one (its largest error,
// SE_ERR_DLLNOTFOUND).
constexpr uint32_t kShellExecuteErrorLimit = 32;
constexpr uint32_t kSeErrFileNotFound = 2;
constexpr uint32_t kWcNoBestFitChars = 0x400;

constexpr int32_t kSOk = 0;
constexpr int32_t kSFalse = 1;
constexpr int32_t kEInvalidArg = static_cast<int32_t>(0x80070057u);
constexpr int32_t kCoENotInitialized = static_cast<int32_t>(0x800401F0u);

// Results of a signature's verification.
constexpr uint32_t kTrustENoSignature = 0x800B0100u;
constexpr uint32_t kTrustEBadDigest = 0x80096010u;
constexpr uint32_t kCertEExpired = 0x800B0101u;
constexpr uint32_t kCertEUntrustedRoot = 0x800B0109u;
// "The certificate's CN name does not match the passed value."
constexpr uint32_t kCertECnNoMatch = 0x800B010Fu;
constexpr uint32_t kCertEWrongUsage = 0x800B0110u;
constexpr uint32_t kCryptEHashValue = 0x80091007u;

// ExitWindowsEx flags and shutdown reasons.
constexpr uint32_t kEwxReboot = 0x2;
constexpr uint32_t kEwxForce = 0x4;
constexpr uint32_t kShtdnReasonFlagPlanned = 0x80000000u;
constexpr uint32_t kShtdnReasonMajorApplication = 0x00040000u;
constexpr uint32_t kShtdnReasonMinorInstallation = 0x2;

// Task Scheduler 1.0 task flags.
constexpr uint32_t kTaskFlagHidden = 0x200;
constexpr uint32_t kTaskFlagRunOnlyIfLoggedOn = 0x2000;
}  // namespace win

}  // namespace prereq
