// The one header that includes <windows.h>; every win32 implementation file includes this one.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif

// <windows.h> first: the others build on it (clang-format would sort it after <msi.h>).
// clang-format off
#include <windows.h>
// clang-format on

#include <commctrl.h>
#include <msi.h>
#include <mstask.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <shobjidl.h>
#include <softpub.h>
#include <tlhelp32.h>
#include <wincrypt.h>
#include <wininet.h>
#include <wintrust.h>
#include <winver.h>

#include <string>

#include "platform/types.h"
#include "platform/win32/late_bound.h"

// The undecorated names of the families' operations (CreateFile, DeleteFile, ...) must stay
// methods, not the macros <windows.h> makes of them.
#undef CreateFile
#undef DeleteFile
#undef SetCurrentDirectory
#undef FindFirst
#undef OpenMutex
#undef GetVersionEx
#undef FormatMessage
#undef GetLocaleInfo
#undef CreateDirectory
#undef RemoveDirectory
#undef ShellExecute
#undef PathIsDirectory
#undef LoadString
#undef MessageBox
#undef CreateEvent
#undef MoveFile
#undef FtpOpenFile
#undef FtpFindFirstFile
#undef FtpCommand
#undef HttpOpenRequest
#undef HttpSendRequest
#undef HttpQueryInfo
#undef InternetConnect

// The casts in Wide and FromWide rely on this: with a wider wchar_t they would misread the text.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "wide text is UTF-16 on Windows");

namespace prereq::win32 {

// Text is UTF-16 on both sides: a view over the same code units, terminated by a copy.
inline std::wstring Wide(TextView text) {
  // Built from pointer and length, so the view needs no terminator and embedded nulls are kept.
  // The c_str() of a temporary result holds only to the end of the full expression.
  return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}
// The length counts UTF-16 units, not bytes, and no terminator is looked for: exactly that many
// units are copied.
inline Text FromWide(const wchar_t* text, size_t length) {
  return Text(reinterpret_cast<const char16_t*>(text), length);
}

// GetProcAddress typed as the export's own signature (FARPROC fits no real function type).
template <typename Function>
Function ProcAddress(HMODULE module, const char* name) {
  // Null when the module lacks the export, so check the result before a call. Function must match
  // the export's calling convention too, since the cast checks nothing.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Owns a HANDLE; closes it once.
class OwnedHandle {
 public:
  // Takes the handle over: the caller must not close it as well.
  explicit OwnedHandle(HANDLE handle = nullptr) : handle_(handle) {}
  ~OwnedHandle() { Reset(); }
  // A copy would close the same handle twice, the second time perhaps one the system has since
  // given out again. Deleting the copy leaves the class without a move too.
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  // Lends the handle only; the value is stale once Reset has run.
  HANDLE Get() const { return handle_; }
  void Reset() {
    // Both failure values are skipped: CreateFileW reports INVALID_HANDLE_VALUE, while
    // CreateEventW and CreateMutexW report null.
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    // Makes a second Reset, or the destructor after one, do nothing.
    handle_ = nullptr;
  }

 private:
  HANDLE handle_;
};

}  // namespace prereq::win32

// The constants the portable code uses must equal the system's.
static_assert(prereq::win::kErrorFileNotFound == ERROR_FILE_NOT_FOUND);
// Error codes travel to portable code as plain numbers, as when ReadVersionBlock returns
// GetLastError(). A constant with another value would make a comparison miss its case silently, so
// a mismatch stops the build.
static_assert(prereq::win::kErrorPathNotFound == ERROR_PATH_NOT_FOUND);
static_assert(prereq::win::kErrorAccessDenied == ERROR_ACCESS_DENIED);
static_assert(prereq::win::kErrorInvalidData == ERROR_INVALID_DATA);
static_assert(prereq::win::kErrorBadPathname == ERROR_BAD_PATHNAME);
static_assert(prereq::win::kErrorFilenameExcedRange == ERROR_FILENAME_EXCED_RANGE);
static_assert(prereq::win::kErrorNotEnoughMemory == ERROR_NOT_ENOUGH_MEMORY);
static_assert(prereq::win::kErrorAlreadyExists == ERROR_ALREADY_EXISTS);
static_assert(prereq::win::kErrorFileExists == ERROR_FILE_EXISTS);
static_assert(prereq::win::kErrorEnvvarNotFound == ERROR_ENVVAR_NOT_FOUND);
// This and ERROR_INSUFFICIENT_BUFFER below both say that a buffer was too small; which one comes
// depends on the API. Registry calls use this one.
static_assert(prereq::win::kErrorMoreData == ERROR_MORE_DATA);
static_assert(prereq::win::kErrorKeyDeleted == ERROR_KEY_DELETED);
// The normal end of a file search, not a failure; ERROR_NO_MORE_ITEMS plays that part for registry
// enumerations.
static_assert(prereq::win::kErrorNoMoreFiles == ERROR_NO_MORE_FILES);
static_assert(prereq::win::kErrorDiskFull == ERROR_DISK_FULL);
static_assert(prereq::win::kErrorSharingViolation == ERROR_SHARING_VIOLATION);
static_assert(prereq::win::kErrorReadFault == ERROR_READ_FAULT);
static_assert(prereq::win::kErrorNoMoreItems == ERROR_NO_MORE_ITEMS);
// The loader's last errors: this one for a DLL that was not found, the next for a DLL without the
// wanted export.
static_assert(prereq::win::kErrorModNotFound == ERROR_MOD_NOT_FOUND);
static_assert(prereq::win::kErrorProcNotFound == ERROR_PROC_NOT_FOUND);
static_assert(prereq::win::kErrorUnknownProduct == ERROR_UNKNOWN_PRODUCT);
static_assert(prereq::win::kErrorUnknownProperty == ERROR_UNKNOWN_PROPERTY);
static_assert(prereq::win::kErrorInvalidParameter == ERROR_INVALID_PARAMETER);
static_assert(prereq::win::kErrorInsufficientBuffer == ERROR_INSUFFICIENT_BUFFER);
static_assert(prereq::win::kErrorInvalidName == ERROR_INVALID_NAME);
static_assert(prereq::win::kErrorDirNotEmpty == ERROR_DIR_NOT_EMPTY);
static_assert(prereq::win::kErrorDirectory == ERROR_DIRECTORY);
// GetFileVersionInfoSizeW can give these resource codes for a file that simply has no version
// resource.
static_assert(prereq::win::kErrorResourceDataNotFound == ERROR_RESOURCE_DATA_NOT_FOUND);
static_assert(prereq::win::kErrorResourceTypeNotFound == ERROR_RESOURCE_TYPE_NOT_FOUND);
// AdjustTokenPrivileges returns success even when it could not grant everything; only this last
// error tells.
static_assert(prereq::win::kErrorNotAllAssigned == ERROR_NOT_ALL_ASSIGNED);
static_assert(prereq::win::kErrorNoSuchPrivilege == ERROR_NO_SUCH_PRIVILEGE);
static_assert(prereq::win::kErrorInternetInvalidUrl == ERROR_INTERNET_INVALID_URL);
static_assert(prereq::win::kErrorInternetUnrecognizedScheme == ERROR_INTERNET_UNRECOGNIZED_SCHEME);
// Access and share values are bits that may be combined, while a creation value such as CREATE_NEW
// is a choice of one.
static_assert(prereq::win::kGenericRead == GENERIC_READ);
static_assert(prereq::win::kGenericWrite == GENERIC_WRITE);
static_assert(prereq::win::kFileShareRead == FILE_SHARE_READ);
static_assert(prereq::win::kFileShareWrite == FILE_SHARE_WRITE);
static_assert(prereq::win::kCreateNew == CREATE_NEW);
static_assert(prereq::win::kCreateAlways == CREATE_ALWAYS);
static_assert(prereq::win::kOpenExisting == OPEN_EXISTING);
static_assert(prereq::win::kOpenAlways == OPEN_ALWAYS);
static_assert(prereq::win::kFileAttributeDirectory == FILE_ATTRIBUTE_DIRECTORY);
static_assert(prereq::win::kFileAttributeNormal == FILE_ATTRIBUTE_NORMAL);
static_assert(prereq::win::kDriveUnknown == DRIVE_UNKNOWN);
static_assert(prereq::win::kDriveNoRootDir == DRIVE_NO_ROOT_DIR);
static_assert(prereq::win::kDriveRemovable == DRIVE_REMOVABLE);
static_assert(prereq::win::kDriveFixed == DRIVE_FIXED);
static_assert(prereq::win::kDriveRemote == DRIVE_REMOTE);
static_assert(prereq::win::kDriveCdrom == DRIVE_CDROM);
static_assert(prereq::win::kDriveRamdisk == DRIVE_RAMDISK);
// WinINet declares the schemes as enumerators, with negative values among them, so a signed type
// must carry them.
static_assert(prereq::win::kInternetSchemeUnknown == INTERNET_SCHEME_UNKNOWN);
static_assert(prereq::win::kInternetSchemeFtp == INTERNET_SCHEME_FTP);
static_assert(prereq::win::kInternetSchemeGopher == INTERNET_SCHEME_GOPHER);
static_assert(prereq::win::kInternetSchemeHttp == INTERNET_SCHEME_HTTP);
static_assert(prereq::win::kInternetSchemeHttps == INTERNET_SCHEME_HTTPS);
static_assert(prereq::win::kInternetSchemeFile == INTERNET_SCHEME_FILE);
static_assert(prereq::win::kInternetDefaultFtpPort == INTERNET_DEFAULT_FTP_PORT);
static_assert(prereq::win::kInternetDefaultHttpPort == INTERNET_DEFAULT_HTTP_PORT);
static_assert(prereq::win::kInternetDefaultHttpsPort == INTERNET_DEFAULT_HTTPS_PORT);
static_assert(prereq::win::kSynchronize == SYNCHRONIZE);
// INFINITE and WAIT_FAILED further down have the same value, 0xFFFFFFFF: the first is a timeout
// passed in, the second a result.
static_assert(prereq::win::kInfinite == INFINITE);
static_assert(prereq::win::kWaitObject0 == WAIT_OBJECT_0);
// The wait did get the mutex, but its last owner ended without releasing it, so what it guards may
// be half changed.
static_assert(prereq::win::kWaitAbandoned == WAIT_ABANDONED);
static_assert(prereq::win::kWaitTimeout == WAIT_TIMEOUT);
static_assert(prereq::win::kWaitFailed == WAIT_FAILED);
// A process that really exits with 259 looks as if it were still running to a test of its exit
// code alone.
static_assert(prereq::win::kStillActive == STILL_ACTIVE);
// Not a failure: the overlapped operation was started and completes later.
static_assert(prereq::win::kErrorIoPending == ERROR_IO_PENDING);
static_assert(prereq::win::kErrorCancelled == ERROR_CANCELLED);
// ui_win32.cpp casts between the two types in both directions; a narrower WindowHandle would cut
// the pointer in a 64-bit build.
static_assert(sizeof(prereq::WindowHandle) == sizeof(HWND));
static_assert(prereq::win::kLangUserDefault == LANG_USER_DEFAULT);
static_assert(prereq::win::kLocaleSLanguage == LOCALE_SLANGUAGE);
static_assert(prereq::win::kVerPlatformWin32Nt == VER_PLATFORM_WIN32_NT);
static_assert(prereq::win::kRegNone == REG_NONE);
static_assert(prereq::win::kRegSz == REG_SZ);
// Holds environment references such as %PATH% unexpanded, unlike REG_SZ.
static_assert(prereq::win::kRegExpandSz == REG_EXPAND_SZ);
static_assert(prereq::win::kRegBinary == REG_BINARY);
static_assert(prereq::win::kRegDword == REG_DWORD);
static_assert(prereq::win::kRegMultiSz == REG_MULTI_SZ);
static_assert(prereq::win::kKeyQueryValue == KEY_QUERY_VALUE);
static_assert(prereq::win::kKeySetValue == KEY_SET_VALUE);
static_assert(prereq::win::kKeyRead == KEY_READ);
static_assert(prereq::win::kKeyAllAccess == KEY_ALL_ACCESS);
// Combined with the access rights of a key: it selects the 64-bit registry view, also for a 32-bit
// program.
static_assert(prereq::win::kKeyWow6464Key == KEY_WOW64_64KEY);
static_assert(prereq::win::kCsidlPrograms == CSIDL_PROGRAMS);
static_assert(prereq::win::kCsidlFavorites == CSIDL_FAVORITES);
static_assert(prereq::win::kCsidlStartup == CSIDL_STARTUP);
static_assert(prereq::win::kCsidlStartMenu == CSIDL_STARTMENU);
static_assert(prereq::win::kCsidlDesktopDirectory == CSIDL_DESKTOPDIRECTORY);
static_assert(prereq::win::kCsidlFonts == CSIDL_FONTS);
// The COMMON folders are shared by all users; their counterparts without that word belong to one
// user, except for the program folders.
static_assert(prereq::win::kCsidlCommonDesktopDirectory == CSIDL_COMMON_DESKTOPDIRECTORY);
static_assert(prereq::win::kCsidlAppData == CSIDL_APPDATA);
static_assert(prereq::win::kCsidlLocalAppData == CSIDL_LOCAL_APPDATA);
static_assert(prereq::win::kCsidlCommonAppData == CSIDL_COMMON_APPDATA);
static_assert(prereq::win::kCsidlProgramFiles == CSIDL_PROGRAM_FILES);
static_assert(prereq::win::kCsidlProgramFilesCommon == CSIDL_PROGRAM_FILES_COMMON);
// The first three states are negative and the later ones positive, so they need a signed type too.
static_assert(prereq::win::kInstallStateMoreData == INSTALLSTATE_MOREDATA);
static_assert(prereq::win::kInstallStateInvalidArg == INSTALLSTATE_INVALIDARG);
static_assert(prereq::win::kInstallStateUnknown == INSTALLSTATE_UNKNOWN);
static_assert(prereq::win::kInstallStateAbsent == INSTALLSTATE_ABSENT);
static_assert(prereq::win::kInstallStateLocal == INSTALLSTATE_LOCAL);
static_assert(prereq::win::kInstallStateSource == INSTALLSTATE_SOURCE);
static_assert(prereq::win::kSwHide == SW_HIDE);
static_assert(prereq::win::kSwShowNormal == SW_SHOWNORMAL);
static_assert(prereq::win::kSwShow == SW_SHOW);
// With this flag ShellExecuteEx may return a process handle, which the caller then has to close.
static_assert(prereq::win::kSeeMaskNoCloseProcess == SEE_MASK_NOCLOSEPROCESS);
static_assert(prereq::win::kSeeMaskFlagNoUi == SEE_MASK_FLAG_NO_UI);
// ShellExecute succeeds with a value above 32, and this is 32, the last failure: 2 means file not
// found, 33 means success.
static_assert(prereq::win::kShellExecuteErrorLimit == SE_ERR_DLLNOTFOUND);
static_assert(prereq::win::kSeErrFileNotFound == SE_ERR_FNF);
static_assert(prereq::win::kWcNoBestFitChars == WC_NO_BEST_FIT_CHARS);
static_assert(prereq::win::kSOk == S_OK);
// Also a success code: SUCCEEDED accepts it, while a comparison with S_OK does not.
static_assert(prereq::win::kSFalse == S_FALSE);
static_assert(prereq::win::kEInvalidArg == E_INVALIDARG);
static_assert(prereq::win::kCoENotInitialized == CO_E_NOTINITIALIZED);
// The system's codes are negative as signed HRESULTs. The cast gives the unsigned form that
// VerifyFileSignature's return type uses, here 0x800B0100.
static_assert(prereq::win::kTrustENoSignature == static_cast<uint32_t>(TRUST_E_NOSIGNATURE));
static_assert(prereq::win::kTrustEBadDigest == static_cast<uint32_t>(TRUST_E_BAD_DIGEST));
static_assert(prereq::win::kCertEExpired == static_cast<uint32_t>(CERT_E_EXPIRED));
static_assert(prereq::win::kCertEUntrustedRoot == static_cast<uint32_t>(CERT_E_UNTRUSTEDROOT));
static_assert(prereq::win::kCertECnNoMatch == static_cast<uint32_t>(CERT_E_CN_NO_MATCH));
static_assert(prereq::win::kCertEWrongUsage == static_cast<uint32_t>(CERT_E_WRONG_USAGE));
static_assert(prereq::win::kCryptEHashValue == static_cast<uint32_t>(CRYPT_E_HASH_VALUE));
static_assert(prereq::win::kEwxReboot == EWX_REBOOT);
// Ends programs without letting them object, so their unsaved data can be lost.
static_assert(prereq::win::kEwxForce == EWX_FORCE);
// A shutdown reason is one value made by combining a major reason, a minor reason and flags.
static_assert(prereq::win::kShtdnReasonFlagPlanned == SHTDN_REASON_FLAG_PLANNED);
static_assert(prereq::win::kShtdnReasonMajorApplication == SHTDN_REASON_MAJOR_APPLICATION);
static_assert(prereq::win::kShtdnReasonMinorInstallation == SHTDN_REASON_MINOR_INSTALLATION);
static_assert(prereq::win::kTaskFlagHidden == TASK_FLAG_HIDDEN);
static_assert(prereq::win::kTaskFlagRunOnlyIfLoggedOn == TASK_FLAG_RUN_ONLY_IF_LOGGED_ON);
