/* download_driver URL DOWNLOADFOLDER [--folder F] [--size N] [--md5 HEX]
                   [--observer-cancel-after-bytes N] [--observer-cancel-after-ms N]
                   [--observer-pause-after-bytes N] [--report FILE]
   download_driver --batch LIST [--report FILE]
   Runs one download job of the chainer (RunDownloadJob with the run's credentials provider and
   the real credentials dialog) and then ValidateDownload, as the download pass does; with
   --batch, one job for each line of LIST (UTF-8, the arguments of one job separated by tabs), in
   one process with one credentials provider, as one run of the chainer would.
   The observer records what the transfer reports. It cancels once N bytes have been received,
   or N milliseconds after the job began, and holds the transfer paused (for ever) once N bytes
   have been received. Prints, and appends to FILE flushed line by line:
     job K                  (batch only) the jobs' blocks follow each other in order
     begin EXPECTED         OnTransferBegin
     paused RECEIVED        the first time the observer holds the transfer
     error CODE             OnTransferError
     end SUCCESS            OnTransferEnd
     offset FIRST           the first OnBytesReceived (the resume offset)
     received TOTAL         the sum of every OnBytesReceived
     result R               RunDownloadJob: 0 done, 5 failed
     lastDownloadError E
     path LOCALPATH
     verdict accepted|rejected|none   (none: the job failed, nothing to validate)
     ms ELAPSED             of the job, measured inside the process
   Numbers are decimal. Exit code 0 accepted, 1 job failed, 2 rejected (a batch: the highest of
   its jobs), 3 bad arguments. */
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include <string>
#include <vector>

#include "download/download_job.h"
#include "download/download_names.h"
#include "download/shared_credentials_provider.h"
#include "download/transfer_observer.h"
#include "download/validate_download.h"
#include "platform/win32/platform_win32.h"
#include "platform/win32/win32_api.h"
#include "ui/credentials_dialog.h"

namespace {

using prereq::Text;
using prereq::TextView;

constexpr int kExitAccepted = 0;
constexpr int kExitFailed = 1;
constexpr int kExitRejected = 2;
constexpr int kExitUsage = 3;
constexpr uint32_t kNever = 0xFFFFFFFFu;

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &out[0], size, nullptr, nullptr);
  return out;
}

std::wstring WideOf(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring out(size, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &out[0], size);
  return out;
}

// Lines to standard output and to the report file; the observer writes from the worker thread
// while the main thread waits, so one lock keeps whole lines.
class Report {
 public:
  Report() { InitializeCriticalSection(&lock_); }
  ~Report() {
    if (file_ != nullptr) fclose(file_);
    DeleteCriticalSection(&lock_);
  }
  bool Open(const wchar_t* path) {
    file_ = _wfopen(path, L"ab");
    return file_ != nullptr;
  }
  void Line(const std::string& key, const std::string& value) {
    const std::string line = key + " " + value + "\n";
    EnterCriticalSection(&lock_);
    fputs(line.c_str(), stdout);
    fflush(stdout);
    if (file_ != nullptr) {
      fputs(line.c_str(), file_);
      fflush(file_);
    }
    LeaveCriticalSection(&lock_);
  }
  void Number(const std::string& key, unsigned long long value) {
    Line(key, std::to_string(value));
  }

 private:
  CRITICAL_SECTION lock_;
  FILE* file_ = nullptr;
};

struct JobOptions {
  std::wstring url;
  std::wstring downloadFolder;
  std::wstring folder;
  uint32_t size = 0;
  std::wstring md5;
  uint64_t cancelAfterBytes = UINT64_MAX;  // counts past 4 GiB too
  uint32_t cancelAfterMs = kNever;
  uint64_t pauseAfterBytes = UINT64_MAX;
};

bool ParseNumber(const wchar_t* text, uint64_t* value) {
  wchar_t* end = nullptr;
  const unsigned long long n = wcstoull(text, &end, 10);
  if (end == text || *end != L'\0') return false;
  *value = n;
  return true;
}

bool ParseNumber(const wchar_t* text, uint32_t* value) {
  uint64_t n = 0;
  if (!ParseNumber(text, &n) || n > 0xFFFFFFFFull) return false;
  *value = static_cast<uint32_t>(n);
  return true;
}

bool ParseJob(const std::vector<std::wstring>& args, JobOptions* job) {
  if (args.size() < 2) return false;
  job->url = args[0];
  job->downloadFolder = args[1];
  if (job->downloadFolder.empty() || job->downloadFolder.back() != L'\\') {
    job->downloadFolder += L'\\';
  }
  for (size_t i = 2; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return false;
    const std::wstring& name = args[i];
    const wchar_t* value = args[i + 1].c_str();
    bool ok = true;
    if (name == L"--folder") {
      job->folder = value;
    } else if (name == L"--md5") {
      job->md5 = value;
    } else if (name == L"--size") {
      ok = ParseNumber(value, &job->size);
    } else if (name == L"--observer-cancel-after-bytes") {
      ok = ParseNumber(value, &job->cancelAfterBytes);
    } else if (name == L"--observer-cancel-after-ms") {
      ok = ParseNumber(value, &job->cancelAfterMs);
    } else if (name == L"--observer-pause-after-bytes") {
      ok = ParseNumber(value, &job->pauseAfterBytes);
    } else {
      ok = false;
    }
    if (!ok) return false;
  }
  return true;
}

// Records the reports and answers pause and cancel as the options say. Called on the
// transfer's worker thread only.
class DriverObserver final : public prereq::TransferObserver {
 public:
  DriverObserver(Report& report, const JobOptions& job)
      : report_(report), job_(job), started_(GetTickCount()) {}

  void OnTransferBegin(uint64_t expectedSize, TextView) override {
    report_.Number("begin", expectedSize);
  }
  void OnTransferEnd(bool success) override { report_.Number("end", success ? 1 : 0); }
  void OnBytesReceived(uint64_t count) override {
    if (!sawBytes_) first_ = count;
    sawBytes_ = true;
    received_ += count;
  }
  bool IsCancelled() override {
    return received_ >= job_.cancelAfterBytes ||
           (job_.cancelAfterMs != kNever && GetTickCount() - started_ >= job_.cancelAfterMs);
  }
  bool IsPaused() override {
    if (received_ < job_.pauseAfterBytes) return false;
    if (!paused_) report_.Number("paused", received_);
    paused_ = true;
    return true;
  }
  void OnTransferError(uint32_t, uint32_t code) override { report_.Number("error", code); }

  // After the worker has ended.
  void Summarise() {
    if (sawBytes_) report_.Number("offset", first_);
    report_.Number("received", received_);
  }

 private:
  Report& report_;
  const JobOptions& job_;
  const DWORD started_;
  bool sawBytes_ = false;
  bool paused_ = false;
  uint64_t first_ = 0;
  unsigned long long received_ = 0;
};

Text TextOf(const std::wstring& text) { return prereq::win32::FromWide(text.data(), text.size()); }

int RunJob(prereq::Platform& platform, prereq::CredentialsProvider& credentials, Report& report,
           const JobOptions& job) {
  DriverObserver observer(report, job);
  prereq::DownloadQueue queue;
  queue.downloadFolder = TextOf(job.downloadFolder);
  queue.observer = &observer;
  queue.credentials = &credentials;
  prereq::DownloadItem item;
  item.url = TextOf(job.url);
  item.folder = TextOf(job.folder);
  item.exactSize = job.size;
  queue.items.push_back(item);

  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  const uint32_t result = prereq::RunDownloadJob(platform, queue, 0);
  QueryPerformanceCounter(&end);
  const Text path = prereq::LocalDownloadPath(queue.downloadFolder, item.url, item.folder);

  observer.Summarise();
  report.Number("result", result);
  report.Number("lastDownloadError", queue.lastDownloadError);
  report.Line("path", Utf8(prereq::win32::Wide(path)));
  int code = kExitFailed;
  if (result == prereq::kDownloadDone) {
    prereq::FileChecks checks;
    checks.exactSize = job.size;
    checks.md5 = TextOf(job.md5);
    const bool accepted = prereq::ValidateDownload(platform, path, checks);
    report.Line("verdict", accepted ? "accepted" : "rejected");
    code = accepted ? kExitAccepted : kExitRejected;
  } else if (result == prereq::kDownloadRejected) {
    report.Line("verdict", "rejected");  // the size check's verdict, reached during the transfer
    code = kExitRejected;
  } else {
    report.Line("verdict", "none");
  }
  report.Number("ms", (end.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart);
  return code;
}

// The jobs of a batch file: one a line, its arguments separated by tabs.
bool ReadBatch(const wchar_t* path, std::vector<JobOptions>* jobs) {
  FILE* f = _wfopen(path, L"rb");
  if (f == nullptr) return false;
  std::string text;
  char chunk[4096];
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
  fclose(f);
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    begin = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::wstring> args;
    for (size_t from = 0;;) {
      const size_t tab = line.find('\t', from);
      args.push_back(WideOf(line.substr(from, tab - from)));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    JobOptions job;
    if (!ParseJob(args, &job)) return false;
    jobs->push_back(job);
  }
  return !jobs->empty();
}

}  // namespace

extern "C" int wmain(int argc, wchar_t** argv) {
  std::vector<std::wstring> args(argv + 1, argv + argc);
  std::wstring reportPath;
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == L"--report") {
      reportPath = args[i + 1];
      args.erase(args.begin() + i, args.begin() + i + 2);
      break;
    }
  }
  std::vector<JobOptions> jobs;
  const bool batch = args.size() == 2 && args[0] == L"--batch";
  if (batch) {
    if (!ReadBatch(args[1].c_str(), &jobs)) return kExitUsage;
  } else {
    JobOptions job;
    if (!ParseJob(args, &job)) return kExitUsage;
    jobs.push_back(job);
  }
  Report report;
  if (!reportPath.empty() && !report.Open(reportPath.c_str())) return kExitUsage;

  prereq::win32::Win32Platform services;
  prereq::Platform& platform = services.Get();
  prereq::CredentialsDialog dialog(platform.ui, platform.process);
  prereq::SharedCredentialsProvider credentials(platform.internet, dialog);
  int worst = kExitAccepted;
  for (size_t k = 0; k < jobs.size(); ++k) {
    if (batch) report.Number("job", k);
    const int code = RunJob(platform, credentials, report, jobs[k]);
    if (code > worst) worst = code;
  }
  return worst;
}
