// The command line of prereq-lint and what it prints, the same on every build: each build gives
// it the system it runs on.
#pragma once

#include <string>
#include <vector>

#include "lint/config_lint.h"
#include "lint/detection.h"
#include "lint/fetcher.h"
#include "lint/log_explain.h"

namespace prereq::lint {

struct LintArguments {
  bool json = false;
  bool detect = false;
  bool quiet = false;
  bool utf8Input = false;  // --input utf-8
  bool checkDownloads = false;
  bool pin = false;  // --pin: also write the digests into the UTF-8 source
  bool help = false;
  bool version = false;
  std::vector<std::string> ignore;  // finding codes
  std::string path;                 // the configuration, UTF-8
  std::string convertFrom;          // --convert IN OUT
  std::string convertTo;
  std::string explainLog;  // --explain-log LOG
  std::string error;       // not empty when the command line is wrong
};

// The arguments after the program's name, UTF-8. slashHelp: "/?" asks for the help, as on
// Windows.
LintArguments ParseLintArguments(const std::vector<std::string>& args, bool slashHelp);

// What the command needs from the system it runs on.
class LintSystem {
 public:
  virtual ~LintSystem() = default;
  // The whole file; false with the system's reason.
  virtual bool ReadFile(const std::string& path, std::string* bytes, std::string* reason) = 0;
  // Creates or replaces the file at path, unless it is the file at `keep` (under whatever name);
  // false with the reason.
  virtual bool WriteFile(const std::string& path, const std::string& keep, const std::string& bytes,
                         std::string* reason) = 0;
  // Runs the search on this machine for the configuration at path; false when this build
  // cannot, with the reason.
  virtual bool Detect(const IniFile& ini, const std::string& path, Detection* out,
                      std::string* reason) = 0;
  // Replaces the file at path with bytes in one step (written beside it, then moved over it):
  // it is either as it was or wholly the new bytes. False with the reason.
  virtual bool ReplaceAtomically(const std::string& path, const std::string& bytes,
                                 std::string* reason) {
    (void)path;
    (void)bytes;
    *reason = "this build cannot replace files";
    return false;
  }
  // What fetches the Urls of --check-downloads and --pin; null when this build cannot.
  virtual Fetcher* DownloadFetcher() { return nullptr; }
  // The system's own message texts, to recognise a log written in its language; null where
  // there is no such system.
  virtual SystemTexts* Texts() { return nullptr; }
  virtual void Out(const std::string& text) = 0;
  virtual void Err(const std::string& text) = 0;
};

constexpr int kExitUsage = 64;

// Runs prereq-lint with these arguments; returns its exit code.
int RunLintCommand(const std::vector<std::string>& words, bool windows, LintSystem& system);

// The help text.
std::string LintHelp(bool windows);

}  // namespace prereq::lint
