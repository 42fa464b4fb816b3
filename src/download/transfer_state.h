// The state one InternetTransfer shares between its worker, its open step and its receive loop.
#pragma once

#include <cstdint>
#include <vector>

#include "download/async_calls.h"
#include "download/credentials_provider.h"
#include "download/transfer_observer.h"
#include "platform/internet.h"
#include "platform/platform.h"

namespace prereq {

struct TransferSettings {
  Text url;
  Text targetName;
  WindowHandle owner = 0;
  bool resume = false;
  Text extraHeaders;  // empty: none
  bool wantLastModified = false;
  Text proxy;  // empty: the system's proxy settings
  int32_t retryCount = 6;
  uint32_t connectTimeout = 0;  // 0 leaves the platform's time-out
  uint32_t exactSize = 0;       // the low 32 bits of the file's size; 0: not known
};

class TransferState {
 public:
  TransferState(Platform& services, TransferObserver* reports, CredentialsProvider* provider,
                TextView folder)
      : platform(services),
        observer(reports),
        credentials(provider),
        downloadFolder(folder),
        async(services.sync, services.internet, reports) {}
  TransferState(const TransferState&) = delete;
  TransferState& operator=(const TransferState&) = delete;

  Platform& platform;
  TransferObserver* const observer;        // may be absent
  CredentialsProvider* const credentials;  // may be absent
  const Text downloadFolder;
  TransferSettings settings;

  UrlParts urlParts;                            // settings.url split once, when the run checks it
  OwnedInternetHandle root{platform.internet};  // held by the worker for one run
  OwnedInternetHandle connection{platform.internet};  // from the connect step
  OwnedInternetHandle current{platform.internet};     // the open request or FTP file
  AsyncCalls async;
  SystemTime lastModified;
  uint32_t lastSystemError = 0;
  Text finalUrl;            // where the last request went, after the redirects followed
  uint32_t httpStatus = 0;  // the status of the last HTTP answer read; 0 before any

  // Keeps the error of a failed platform call as LastSystemError and hands it on.
  uint32_t Failed(uint32_t error) {
    if (error != 0 && error != win::kErrorIoPending && error != TransferCancelled) {
      lastSystemError = error;
    }
    return error;
  }

  bool IsCancelled() { return async.IsCancelled(); }
  // Tells the observer of a failure and hands the code on; a cancel is no failure to report.
  uint32_t ReportError(uint32_t code) {
    if (observer != nullptr && code != TransferCancelled) observer->OnTransferError(0, code);
    return code;
  }

  // Closing: the current handle with the waits of AsyncCalls::CloseAndWait; a connection or the
  // root handle, once a call given up on has completed (AwaitAbandonedCall), with
  // its status callback removed first.
  void CloseCurrent();
  void CloseConnection();
  void CloseRoot();
  // The request or file, then the connection.
  void CloseRequestAndConnection() {
    CloseCurrent();
    CloseConnection();
  }
};

}  // namespace prereq
