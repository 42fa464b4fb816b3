// The FTP half of an open: login (asking for credentials when it fails), size, restart, file.
#include "download/open_steps.h"
#include "machine/ie_version.h"
#include "text/text_format.h"

namespace prereq {
namespace {

constexpr TextView kFtpRealm = u"FTP Server";
constexpr uint32_t kRestartAccepted = 350;

bool IsLoginError(uint32_t error) {
  return error == win::kErrorInternetIncorrectUserName ||
         error == win::kErrorInternetIncorrectPassword || error == win::kErrorInternetLoginFailure;
}

// Logs in with the URL's user name and password; after a rejected login, with credentials
// obtained for the root handle.
uint32_t Login(TransferState& transfer, const UrlParts& url, CredentialTries& tries,
               InternetHandle* connection) {
  Internet& internet = transfer.platform.internet;
  Text user = url.user;
  Text password = url.password;
  const WipedOnExit wiped(password);
  for (;;) {
    const uint32_t outcome = transfer.async.RunForHandle(
        PendingConnect,
        [&](uint32_t* error) {
          return internet.Connect(transfer.root.Get(), url.host, url.port, user, password,
                                  win::kInternetServiceFtp, win::kInternetFlagPassive,
                                  transfer.async.Context(), error);
        },
        connection);
    if (outcome == 0) return 0;
    transfer.Failed(outcome);
    const CredentialsScope scope{url.host, url.port, Text(kFtpRealm), false};
    if (!IsLoginError(outcome) || !tries.Obtain(transfer, transfer.settings.url, scope,
                                                transfer.root.Get(), &user, &password)) {
      return outcome;
    }
  }
}

// The size the server lists for the path; 0 when nothing is found. A listing given up on (a
// cancel, or its bound) is still outstanding on the connection: the open ends with it, before any
// other command is sent there.
uint32_t ListedSize(TransferState& transfer, TextView path, uint64_t* size) {
  Internet& internet = transfer.platform.internet;
  FtpFindData* room = nullptr;
  InternetHandle search = 0;
  const uint32_t outcome = transfer.async.RunForHandle(
      PendingFtpFind,
      [&](uint32_t* error) {
        room = &transfer.async.ListingRoom();
        return internet.FtpFindFirstFile(transfer.connection.Get(), path, *room, 0,
                                         transfer.async.Context(), error);
      },
      &search);
  *size = outcome == 0 ? room->Size() : 0;
  transfer.async.CloseAndWait(search);
  if (outcome == TransferCancelled || outcome == win::kErrorInternetTimeout) {
    return transfer.Failed(outcome);
  }
  return 0;
}

uint32_t Command(TransferState& transfer, TextView command) {
  Internet& internet = transfer.platform.internet;
  transfer.async.SetLastServerResponse(Text());
  const uint32_t outcome = transfer.async.Run(PendingFtpCommand, [&](uint32_t* error) {
    return internet.FtpCommand(transfer.connection.Get(), false, win::kFtpTransferTypeBinary,
                               command, transfer.async.Context(), error);
  });
  // A command done at once leaves its reply on this thread; a later one, with the completion.
  if (outcome == 0 && transfer.async.LastServerResponse().empty()) {
    transfer.async.SetLastServerResponse(internet.LastResponseInfo());
  }
  return transfer.Failed(outcome);
}

// The number before the first blank of a reply.
uint32_t ReplyCode(TextView reply) {
  uint32_t code = 0;
  for (size_t i = 0; i < reply.size() && reply[i] != u' '; ++i) {
    if (reply[i] < u'0' || reply[i] > u'9') return 0;
    code = code * 10 + (reply[i] - u'0');
    if (code > 999) return 0;
  }
  return code;
}

// FtpRestartStep: binary mode first (servers refuse REST in ASCII mode), then "REST n". The
// offset stays only when the server accepted it.
uint32_t RestartAt(TransferState& transfer, uint64_t* resumeOffset) {
  uint32_t outcome = Command(transfer, u"TYPE I");
  if (outcome == 0) outcome = Command(transfer, FormatText(u"REST %I64u", {*resumeOffset}));
  if (outcome != 0) return outcome;
  if (ReplyCode(transfer.async.LastServerResponse()) != kRestartAccepted) *resumeOffset = 0;
  return 0;
}

uint32_t OpenFile(TransferState& transfer, TextView path, InternetHandle* file) {
  Internet& internet = transfer.platform.internet;
  const uint32_t outcome = transfer.async.RunForHandle(
      PendingFtpOpen,
      [&](uint32_t* error) {
        return internet.FtpOpenFile(transfer.connection.Get(), path, win::kGenericRead,
                                    win::kInternetFlagReload | win::kFtpTransferTypeBinary,
                                    transfer.async.Context(), error);
      },
      file);
  return transfer.Failed(outcome);
}

}  // namespace

uint32_t OpenFtp(TransferState& transfer, const UrlParts& url, CredentialTries& tries,
                 uint64_t* resumeOffset, uint64_t* expectedSize) {
  Internet& internet = transfer.platform.internet;
  const bool ie5 = IeAtLeast5(transfer.platform.registry);
  if (!transfer.settings.resume || !ie5) *resumeOffset = 0;
  if (transfer.credentials != nullptr) transfer.credentials->BeginAuthentication();

  InternetHandle connection = 0;
  uint32_t outcome = Login(transfer, url, tries, &connection);
  if (outcome != 0) return outcome;
  transfer.CloseConnection();
  transfer.connection.Reset(connection);

  // The listing comes before the restart: the restart marker holds for the next transfer only.
  const bool sizeBeforeOpen = !ie5 || !internet.FtpSizesOpenFiles();
  if (sizeBeforeOpen) outcome = ListedSize(transfer, url.path, expectedSize);
  if (outcome == 0 && *resumeOffset > 0) outcome = RestartAt(transfer, resumeOffset);
  InternetHandle file = 0;
  if (outcome == 0) outcome = OpenFile(transfer, url.path, &file);
  if (outcome != 0) {
    transfer.CloseConnection();
    return outcome;
  }
  transfer.current.Reset(file);
  if (!sizeBeforeOpen) *expectedSize = internet.FtpGetFileSize(file);
  if (*expectedSize > 0 && *resumeOffset >= *expectedSize) {
    transfer.CloseRequestAndConnection();
    return TransferNothingToFetch;
  }
  return 0;
}

}  // namespace prereq
