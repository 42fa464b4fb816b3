// The transfer's own result codes and the numbers of the calls it may leave outstanding.
#pragma once

#include <cstdint>

namespace prereq {

// Besides these, a transfer ends with 0 (success) or a plain system or client error number.
enum TransferResult : uint32_t {
  TransferNoTarget = 0xE0000005u,    // no local target path could be formed
  TransferCancelled = 0xE0000008u,   // cancelled while a call was outstanding, or before it began
  TransferIncomplete = 0xE000000Fu,  // an FTP transfer ended before ExpectedSize
  TransferNothingToFetch = 0xE0000010u,  // the server's size is not larger than ResumeOffset
  TransferAuthFailed = 0xE0000012u,      // HTTP 401 or 407 and no credentials were obtained
  TransferNotModified = 0xE0000013u,     // HTTP 304
  TransferForbidden = 0xE0000016u,       // HTTP 403
  TransferNotFound = 0xE0000018u,        // HTTP 404 or 410
  TransferTooLong = 0xE0000019u,         // the body went on past the length its answer announced
  TransferPastExactSize = 0xE000001Au,   // the body went on past the size the file must have
};

// Outcomes of an open that the transfer acts on itself; they never end a transfer.
enum OpenOutcome : uint32_t {
  OpenRangeIgnored = 0xE0000100u,  // the answer does not continue the part file: fetch from 0
  OpenPartComplete = 0xE0000101u,  // the part file already holds the whole file
};

// Which call that may complete later is outstanding.
enum PendingOperation : uint32_t {
  PendingConnect = 0,             // InternetConnectW
  PendingFtpOpen = 2,             // FtpOpenFileW
  PendingRead = 3,                // InternetReadFile
  PendingFtpCommand = 4,          // FtpCommandW (the FtpRestartStep)
  PendingFtpFind = 5,             // FtpFindFirstFileW
  PendingOpenRequest = 6,         // HttpOpenRequestW
  PendingSendRequest = 7,         // HttpSendRequestW
  PendingQueryDataAvailable = 8,  // InternetQueryDataAvailable
};

}  // namespace prereq
