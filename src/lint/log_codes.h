// The error codes a chainer log may show, with what each means and what to change: the
// transfer's own codes, the internet client's, the system's and the signature check's. The
// texts are the English ones of Windows and of Wine; a log written in another language is
// matched through the running system's own texts where there is one (prereq-lint.exe).
#pragma once

#include <cstdint>
#include <string>

namespace prereq::lint {

// The line a code stands in: some codes mean one thing after a download and another after a
// launch.
enum class LogContext { Any, Download, Launch };

struct LogCode {
  uint32_t code;
  LogContext context;
  const char* name;      // ERROR_FILE_NOT_FOUND, TransferNotFound, ...
  const char* texts[2];  // the message Windows and Wine give for it, without the line break;
                         // null where there is none (the log then holds the number)
  const char* meaning;   // what happened, for an author
  const char* row;       // the symptom of the troubleshooting row in docs/quick-start.md
  const char* fix;       // what to change
};

// The row of that code for that line (a row of the line itself before one for any), or null.
const LogCode* FindLogCode(uint32_t code, LogContext context);
// The code whose Windows or Wine text is this text (line breaks and blanks at its end left
// out); false when none is.
bool FindCodeByText(const std::string& text, uint32_t* code);

// Every row, in the table's order; `count` is set to their number.
const LogCode* LogCodes(size_t* count);

// "0xE0000018".
std::string HexCode(uint32_t code);

}  // namespace prereq::lint
