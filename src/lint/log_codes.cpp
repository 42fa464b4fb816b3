/*
 * Ties each error code to its name, message texts, meaning and remedy in one constant table, and
 * searches that table by code or by text. A caller holding a logged message gets the number from
 * FindCodeByText, then passes it with the kind of line to FindLogCode, which picks the row that
 * fits. LogCodes hands out the whole table, so that a caller can compare other texts against the
 * same codes. Both searches run from the top, so the order of rows matters only between rows that
 * match equally well.
 */
#include "lint/log_codes.h"

#include <cstdio>

namespace prereq::lint {
namespace {

// Short names that keep the rows below readable. There is none for Launch because no row is for a
// launch alone: a launch line ends at the row for any line, while a download line may have a row
// of its own.
constexpr LogContext kAny = LogContext::Any;
constexpr LogContext kDownload = LogContext::Download;

// Each row gives the code, the line it applies to, the name, the Windows and Wine texts, the
// meaning, the troubleshooting symptom and the change. Only the texts and the symptom may be null;
// the other strings are copied into std::string by the explainer, which needs a real pointer.
// Codes are unsigned here although the log writes them signed: 0xE0000005 is 3758096389, and less
// 2^32 that is the -536870907 of its symptom. A second row with the same code and the same context
// would never be returned by FindLogCode, and a text shared by two codes would always lead to the
// first.
const LogCode kLogCodes[] = {
    // The transfer's own codes.
    {0xE0000005u,
     kAny,
     "TransferNoTarget",
     {nullptr, nullptr},
     "no local path could be made for the download",
     "\"Download failed. Error:-536870907\" (0xE0000005)",
     "check DownloadFolder and Folder"},
    {0xE0000008u,
     kAny,
     "TransferCancelled",
     {nullptr, nullptr},
     "the user pressed Cancel in the progress window during the download",
     "\"Download failed. Error:-536870904\" (0xE0000008)",
     "nothing to change"},
    {0xE000000Fu,
     kAny,
     "TransferIncomplete",
     {nullptr, nullptr},
     "an FTP transfer ended before the whole file arrived",
     "\"Download failed. Error:-536870897\" (0xE000000F)",
     "check the server; the next run resumes from the .part file"},
    {0xE0000010u,
     kAny,
     "TransferNothingToFetch",
     {nullptr, nullptr},
     "the .part file is already as long as the server's file",
     "\"Download failed. Error:-536870896\" (0xE0000010)",
     "delete the .part file beside the download"},
    {0xE0000012u,
     kAny,
     "TransferAuthFailed",
     {nullptr, nullptr},
     "the server or the proxy wants a login (HTTP 401 or 407) and none was given",
     "\"Download failed. Error:-536870894\" (0xE0000012)",
     "answer the \"Connect to\" dialog, or put the user in the URL"},
    {0xE0000013u,
     kAny,
     "TransferNotModified",
     {nullptr, nullptr},
     "the server answered HTTP 304 (not modified)",
     "\"Download failed. Error:-536870893\" (0xE0000013)",
     "a cache is in the way: check the proxy"},
    {0xE0000016u,
     kAny,
     "TransferForbidden",
     {nullptr, nullptr},
     "the server answered HTTP 403 (forbidden)",
     "\"Download failed. Error:-536870890\" (0xE0000016)",
     "the server refuses the file: check its access rules"},
    {0xE0000018u,
     kAny,
     "TransferNotFound",
     {nullptr, nullptr},
     "the server answered HTTP 404 or 410: there is no such file",
     "\"Download failed. Error:-536870888\" (0xE0000018)",
     "correct Url: the file must be where it says"},
    {0xE0000019u,
     kAny,
     "TransferTooLong",
     {nullptr, nullptr},
     "the server sent more than the length it announced (a broken server or proxy)",
     "\"Download failed. Error:-536870887\" (0xE0000019)",
     "check the server; the next run fetches the file again"},
    // The internet client's codes: Windows has no system text for them, so the log holds the
    // number.
    {12002,
     kAny,
     "ERROR_INTERNET_TIMEOUT",
     {nullptr, nullptr},
     "the server did not answer in time: no connection, no answer or no byte of the file for 30 "
     "seconds",
     "\"Download failed. Error:12002\"",
     "check the server and the proxy; try the URL in a browser on that machine"},
    {12003,
     kAny,
     "ERROR_INTERNET_EXTENDED_ERROR",
     {nullptr, nullptr},
     "the server answered with an error status such as 500 or 503; nothing of that answer was "
     "saved or launched",
     "\"Download failed. Error:12003\"",
     "check the server's log"},
    {12005,
     kAny,
     "ERROR_INTERNET_INVALID_URL",
     {nullptr, nullptr},
     "the Url is not a valid URL",
     nullptr,
     "correct Url (prereq-lint reports it as url-scheme)"},
    {12006,
     kAny,
     "ERROR_INTERNET_UNRECOGNIZED_SCHEME",
     {nullptr, nullptr},
     "the Url's scheme is none the chainer fetches",
     nullptr,
     "begin Url with https://, http:// or ftp:// (prereq-lint reports it as url-scheme)"},
    {12007,
     kAny,
     "ERROR_INTERNET_NAME_NOT_RESOLVED",
     {nullptr, nullptr},
     "the host name does not resolve",
     "\"Download failed. Error:12007\"",
     "a typo in Url, no DNS, or a machine without network"},
    {12015,
     kAny,
     "ERROR_INTERNET_LOGIN_FAILURE",
     {nullptr, nullptr},
     "the login was refused (FTP user or password, or the credentials typed in \"Connect to\")",
     "\"Download failed. Error:12015\"",
     "correct the user name and password in the URL or the server's accounts"},
    {12029,
     kAny,
     "ERROR_INTERNET_CANNOT_CONNECT",
     {nullptr, nullptr},
     "no connection: nothing listens on that port, or a firewall blocks it",
     "\"Download failed. Error:12029\"",
     "check the port, the scheme (http against an https port) and the firewall"},
    {12030,
     kAny,
     "ERROR_INTERNET_CONNECTION_ABORTED",
     {nullptr, nullptr},
     "the connection was aborted during the transfer",
     "\"Download failed. Error:12030\" or \"...:12031\"",
     "a proxy, filter or unstable network is in the way; the next run resumes an HTTP download "
     "from its .part file"},
    {12031,
     kAny,
     "ERROR_INTERNET_CONNECTION_RESET",
     {nullptr, nullptr},
     "the connection was reset during the transfer",
     "\"Download failed. Error:12030\" or \"...:12031\"",
     "a proxy, filter or unstable network is in the way; the next run resumes an HTTP download "
     "from its .part file"},
    {12040,
     kAny,
     "ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR",
     {nullptr, nullptr},
     "the https URL redirects to http, which the chainer never follows",
     "\"Download failed. Error:12040\"",
     "serve the file over https all the way, or give the final URL"},
    {12045,
     kAny,
     "ERROR_INTERNET_INVALID_CA",
     {nullptr, nullptr},
     "the server's certificate comes from an authority the machine does not trust",
     "\"Download failed. Error:12045\"",
     "give the server a certificate from a trusted authority"},
    {12152,
     kAny,
     "ERROR_HTTP_INVALID_SERVER_RESPONSE",
     {nullptr, nullptr},
     "the answer was not HTTP: no status line, or the connection closed before one",
     "\"Download failed. Error:12152\"",
     "check that Url names a web server (not another service on that port)"},
    {12156,
     kAny,
     "ERROR_HTTP_REDIRECT_FAILED",
     {nullptr, nullptr},
     "more than 10 redirects (a loop), or a redirect to another scheme than http or https",
     "\"Download failed. Error:12156\"",
     "point Url at the file's final address"},
    {12163,
     kAny,
     "ERROR_INTERNET_DISCONNECTED",
     {nullptr, nullptr},
     "the machine lost its network connection",
     nullptr,
     "check the machine's network"},
    // Socket codes that Wine's internet client gives where Windows gives 12031 and 12002.
    {10054,
     kAny,
     "WSAECONNRESET",
     {nullptr, nullptr},
     "the connection was reset during the transfer (Wine's code for it)",
     "\"Download failed. Error:12030\" or \"...:12031\"",
     "a proxy, filter or unstable network is in the way; the next run resumes an HTTP download "
     "from its .part file"},
    {10060,
     kAny,
     "WSAETIMEDOUT",
     {nullptr, nullptr},
     "no byte of the file came for too long (Wine's code for it)",
     "\"Download failed. Error:12002\"",
     "check the server and the proxy; try the URL in a browser on that machine"},
    // System codes, as Windows (English) and Wine word them.
    {0,
     kDownload,
     "ERROR_SUCCESS",
     {"The operation completed successfully.", "Success."},
     "the transfer failed without a system error of its own (the server closed the connection, "
     "or refused the file in a way that has no code)",
     nullptr,
     "try the URL in a browser on that machine and check the server's log"},
    {2,
     kDownload,
     "ERROR_FILE_NOT_FOUND",
     {"The system cannot find the file specified.", "File not found."},
     "the Url's scheme is none the chainer fetches",
     nullptr,
     "begin Url with https://, http:// or ftp:// (prereq-lint reports it as url-scheme)"},
    {2,
     kAny,
     "ERROR_FILE_NOT_FOUND",
     {"The system cannot find the file specified.", "File not found."},
     "the setup is not where the chainer looks: a relative SetupFile without ExtractionFolder is "
     "looked for under %TEMP%",
     "\"Launch failed. Error:\" with the message of 2",
     "add ExtractionFolder=[SETUPEXEDIR], or extract the setup where SetupFile says"},
    {3,
     kAny,
     "ERROR_PATH_NOT_FOUND",
     {"The system cannot find the path specified.", "Path not found."},
     "a folder of the path does not exist",
     "\"Launch failed. Error:\" with the message of 2",
     "add ExtractionFolder=[SETUPEXEDIR], or extract the setup where SetupFile says"},
    {5,
     kDownload,
     "ERROR_ACCESS_DENIED",
     {"Access is denied.", "Access denied."},
     "the download would land on the chainer's own files; nothing was requested",
     nullptr,
     "give the download another name (Folder) or another DownloadFolder"},
    {5,
     kAny,
     "ERROR_ACCESS_DENIED",
     {"Access is denied.", "Access denied."},
     "the file cannot be run by this user, a security program blocks it, or it is the chainer's "
     "own file or configuration, which it never starts",
     "\"Launch failed. Error:\" with the message of 5",
     "run the main setup with the rights the setup needs; check the file's permissions"},
    {123,
     kAny,
     "ERROR_INVALID_NAME",
     {"The filename, directory name, or volume label syntax is incorrect.", "Invalid name."},
     "the URL ends without a file name (in / or ?) and Folder gives none",
     "\"Download failed. Error:\" with the message of 123",
     "give Folder (subfolder ? file name)"},
    {161,
     kAny,
     "ERROR_BAD_PATHNAME",
     {"The specified path is invalid.", "Path is invalid."},
     "the download would land outside the download folder (through .. in Folder); nothing was "
     "requested",
     nullptr,
     "keep Folder inside the download folder"},
    {206,
     kAny,
     "ERROR_FILENAME_EXCED_RANGE",
     {"The filename or extension is too long.", "File name is too long."},
     "the setup's path has 260 characters or more, longer than the shell takes",
     nullptr,
     "extract the package to a shorter folder"},
    {1155,
     kAny,
     "ERROR_NO_ASSOCIATION",
     {"No application is associated with the specified file for this operation.",
      "No associated application."},
     "no program is associated with the setup's extension",
     nullptr,
     "launch a program (.exe) or a Windows Installer package (.msi)"},
    {1223,
     kAny,
     "ERROR_CANCELLED",
     {"The operation was canceled by the user.", "Operation cancelled by user."},
     "the user declined the elevation prompt of a setup that needs administrator rights",
     "\"Launch failed. Error:\" with the message of 1223",
     "run the main setup elevated, so that its prerequisites start elevated without a prompt"},
    // The signature check of SignedBy.
    {0x800B0100u,
     kAny,
     "TRUST_E_NOSIGNATURE",
     {"No signature was present in the subject.", "No Signature found in file."},
     "a setup with SignedBy is not signed",
     "\"Launch failed. Error:\" with \"No signature was present in the subject.\"",
     "sign it, or name no signer for it"},
    {0x800B010Fu,
     kAny,
     "CERT_E_CN_NO_MATCH",
     {"The certificate's CN name does not match the passed value.", nullptr},
     "a setup with SignedBy is signed by someone else, or the name differs in letter case or "
     "blanks",
     "\"Launch failed. Error:\" with \"The certificate's CN name does not match the passed "
     "value.\" (-2146762481)",
     "copy the name from the file's \"Digital Signatures\" tab into SignedBy"},
    {0x80096010u,
     kAny,
     "TRUST_E_BAD_DIGEST",
     {"The digital signature of the object did not verify.", nullptr},
     "the setup was changed after it was signed",
     "\"Launch failed. Error:\" with -2146869232, or \"The digital signature of the object did "
     "not verify.\"",
     "take a fresh copy of the vendor's setup"},
    {0x800B0109u,
     kAny,
     "CERT_E_UNTRUSTEDROOT",
     {"A certificate chain processed, but terminated in a root certificate which is not trusted "
      "by the trust provider.",
      nullptr},
     "the setup's signature leads to a root certificate this machine does not trust",
     nullptr,
     "sign with a certificate from a trusted authority"},
};

// The text without the line breaks and blanks at its end.
std::string Trimmed(const std::string& text) {
  // Counts back from the end and copies once, so the caller's string stays as it is. Blanks at the
  // start and inside the text are kept, since they belong to the message.
  size_t end = text.size();
  // The test of end comes first because end is unsigned: for an empty or all-blank text it reaches
  // 0, and text[end - 1] would then index far outside the string. "Access is denied.\r\n" loses
  // two characters and then equals the table's text.
  while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n' || text[end - 1] == ' ')) {
    --end;
  }
  return text.substr(0, end);
}

}  // namespace

// The caller must pass a real pointer for the count, as it is written without a test. The number
// is derived from the array's size, so a new row is counted without a change here.
const LogCode* LogCodes(size_t* count) {
  *count = sizeof kLogCodes / sizeof kLogCodes[0];
  // The table has static storage: the pointer stays valid for the whole program, and the caller
  // must not free it. The same holds for a row returned by FindLogCode and for the strings the
  // rows point to.
  return kLogCodes;
}

// Prefers a row made for this kind of line and falls back to one for any line. Code 2 with
// Download gives the row about the Url's scheme, while code 2 with Launch passes that row by and
// gives the one about the setup's place. Code 0 has a Download row only, so with Launch the result
// is null, as it is for a code that is not in the table; callers must test for it.
const LogCode* FindLogCode(uint32_t code, LogContext context) {
  // Holds the fallback while the search goes on. Returning it at once would make the result depend
  // on the order of rows, because a more exact row may stand further down.
  const LogCode* any = nullptr;
  for (const LogCode& row : kLogCodes) {
    if (row.code != code) continue;
    // An exact context can't be bettered, so the search ends here. When the caller asks for Any,
    // this line also finds the general row, and the Download row of the same code is left out.
    if (row.context == context) return &row;
    // The null test keeps the first general row, should a code ever have several.
    if (row.context == LogContext::Any && any == nullptr) any = &row;
  }
  return any;
}

// Compares whole texts, letter case included, so a message with words before or after it is not
// recognised. "File not found.\r\n" is trimmed and gives 2. The result is a code and not a row,
// because the text alone doesn't tell which line it stood in: the two rows of code 2 share their
// texts, and the caller chooses between them through FindLogCode.
bool FindCodeByText(const std::string& text, uint32_t* code) {
  // Trimmed once before the loops, since system messages commonly end in a line break and the
  // table's texts have none.
  const std::string wanted = Trimmed(text);
  for (const LogCode& row : kLogCodes) {
    for (const char* known : row.texts) {
      // The null test must come first: comparing a std::string with a null pointer is undefined,
      // and the rows of the internet client's codes have null for both texts. An empty text
      // matches nothing, because no text in the table is empty.
      if (known != nullptr && wanted == known) {
        *code = row.code;
        return true;
      }
    }
  }
  // The caller's code is left untouched here, so it holds nothing new unless the result is true.
  return false;
}

// Pads to eight digits in capitals, so that codes line up and can be looked up in the form the
// table's symptoms use: 5 gives "0x00000005" and 3758096408 gives "0xE0000018".
std::string HexCode(uint32_t code) {
  // Eight digits, the "0x" and the closing null take 11 characters, and a 32-bit value never needs
  // more, so the text is not cut.
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", code);
  return text;
}

}  // namespace prereq::lint
