/*
 * Puts the platform's internet interface on top of WinINet with a class that has no data members,
 * so what a call works on comes in through its handle arguments. Handles build on each other: Open
 * gives the root, Connect takes the root, and the HTTP and FTP calls take the connection. An HTTP
 * request is opened, sent, queried for its headers and then read. Calls with a lastError parameter
 * give the failure's reason there, beside their own result.
 */
#pragma once

#include "platform/internet.h"

namespace prereq::win32 {

class Win32Internet final : public Internet {
 public:
  // The result is itself the error code, so there is no separate lastError as in the calls below.
  uint32_t CrackUrl(TextView url, UrlParts* parts) override;
  InternetHandle Open(TextView agent, uint32_t accessType, TextView proxy, uint32_t flags,
                      uint32_t* lastError) override;
  void SetStatusCallback(InternetHandle handle, bool install) override;
  bool SetOptionNumber(InternetHandle handle, uint32_t option, uint32_t value) override;
  bool SetOptionText(InternetHandle handle, uint32_t option, TextView text) override;
  Text QueryUrl(InternetHandle handle) override;
  InternetHandle Connect(InternetHandle root, TextView host, uint16_t port, TextView user,
                         TextView password, uint32_t service, uint32_t flags,
                         InternetStatusSink* context, uint32_t* lastError) override;
  InternetHandle HttpOpenRequest(InternetHandle connection, TextView verb, TextView object,
                                 TextView version, TextView referrer, TextView acceptType,
                                 uint32_t flags, InternetStatusSink* context,
                                 uint32_t* lastError) override;
  bool HttpSendRequest(InternetHandle request, TextView headers, uint32_t* lastError) override;
  bool HttpQueryInfoNumber(InternetHandle request, uint32_t info, uint32_t* value,
                           uint32_t* lastError) override;
  bool HttpQueryInfoText(InternetHandle request, uint32_t info, Text* value) override;
  bool HttpQueryInfoDate(InternetHandle request, uint32_t info, SystemTime* value) override;
  uint32_t ErrorDlg(WindowHandle owner, InternetHandle request, uint32_t error,
                    uint32_t flags) override;
  // Works with ReadFile as a pair: this one tells how many bytes can be had now, the other copies
  // them and reports the count it really read.
  bool QueryDataAvailable(InternetHandle file, uint32_t* available, uint32_t* lastError) override;
  bool ReadFile(InternetHandle file, void* buffer, uint32_t bytes, uint32_t* read,
                uint32_t* lastError) override;
  bool CloseHandle(InternetHandle handle) override;
  InternetHandle FtpOpenFile(InternetHandle connection, TextView path, uint32_t access,
                             uint32_t flags, InternetStatusSink* context,
                             uint32_t* lastError) override;
  // The caller owns the record and passes it by reference to FtpFindFirstFile, so it can be held
  // through the base type without knowing the native layout.
  std::unique_ptr<FtpFindData> NewFtpFindData() override;
  InternetHandle FtpFindFirstFile(InternetHandle connection, TextView path, FtpFindData& data,
                                  uint32_t flags, InternetStatusSink* context,
                                  uint32_t* lastError) override;
  bool FtpCommand(InternetHandle connection, bool expectResponse, uint32_t flags, TextView command,
                  InternetStatusSink* context, uint32_t* lastError) override;
  uint64_t FtpGetFileSize(InternetHandle file) override;
  bool FtpSizesOpenFiles() override;
  Text LastResponseInfo() override;
};

}  // namespace prereq::win32
