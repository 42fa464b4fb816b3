// A world for transfer tests: fake servers, a download folder, an observer and a credentials
// provider that write down what they are told, and one call that runs a whole transfer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "download/internet_transfer.h"
#include "fakes/fake_platform.h"
#include "text/text_format.h"
#include "unit/text_util.h"

namespace prereq::testing {

// The bytes of a test file: no run of equal bytes, so a byte lost or written twice shows.
inline std::string Pattern(size_t size, size_t from = 0) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(((from + i) * 7 + 3) % 251);
  return bytes;
}

// Result codes as the tables write them: the transfer's own in hexadecimal, others in decimal.
inline std::string CodeText(uint32_t code) {
  return Narrow(code >= 0xE0000000u ? FormatText(u"0x%x", {code}) : UnsignedDecimal(code));
}

// Writes down every report: "begin N", "at N" (the first count, the resume offset), "+N" (the
// sum of the writes that follow one another), "end", "error CODE". Cancels at a clock time or
// after a number of bytes, pauses until a clock time.
class RecordingObserver final : public TransferObserver {
 public:
  explicit RecordingObserver(fake::FakeClock& clock) : clock_(clock) {}
  std::vector<std::string> events;
  uint64_t cancelAt = UINT64_MAX;  // clock time
  uint64_t cancelAfterBytes = UINT64_MAX;
  uint64_t pausedUntil = 0;  // clock time
  // No test runs this long in clock time; a transfer still going then is stuck.
  uint64_t stuckAfter = 3600 * 1000;
  bool stuck = false;
  uint64_t cancelSeenAt = 0;
  int cancelQuestions = 0;

  void OnTransferBegin(uint64_t expectedSize, TextView target) override {
    events.push_back("begin " + std::to_string(expectedSize));
    beginTarget = Narrow(target);
    sawFirst_ = false;  // a begin after a start again is followed by a new first count
  }
  void OnTransferEnd(bool success) override { events.push_back(success ? "end" : "end false"); }
  void OnBytesReceived(uint64_t count) override {
    received_ += count;
    if (!sawFirst_) {
      sawFirst_ = true;
      events.push_back("at " + std::to_string(count));
      return;
    }
    if (!events.empty() && events.back()[0] == '+') {
      events.back() = "+" + std::to_string(std::stoull(events.back().substr(1)) + count);
    } else {
      events.push_back("+" + std::to_string(count));
    }
  }
  bool IsCancelled() override {
    ++cancelQuestions;
    const uint64_t now = clock_.Now();
    if (now >= stuckAfter) stuck = true;
    const bool cancelled = stuck || now >= cancelAt || received_ >= cancelAfterBytes;
    if (cancelled && cancelSeenAt == 0) cancelSeenAt = now;
    return cancelled;
  }
  bool IsPaused() override { return clock_.Now() < pausedUntil; }
  void OnTransferError(uint32_t zero, uint32_t code) override {
    events.push_back("error " + CodeText(code) + (zero != 0 ? " (first not 0)" : ""));
  }
  std::string beginTarget;

 private:
  fake::FakeClock& clock_;
  bool sawFirst_ = false;
  uint64_t received_ = 0;
};

// Answers with remembered pairs (by scope) and then with the typed answers in order.
class RecordingCredentials final : public CredentialsProvider {
 public:
  struct Pair {
    Text user;
    Text password;
  };
  std::vector<Pair> remembered;  // handed out for any scope while not empty (front first)
  std::vector<Pair> typed;       // the user's answers; none left: the user declines
  std::vector<CredentialsScope> asked;
  std::vector<CredentialsScope> rememberedAsked;
  std::vector<std::string> asks;  // "url" of each question
  int begins = 0;
  int applied = 0;

  void BeginAuthentication() override { ++begins; }
  bool GetRememberedCredentials(const CredentialsScope& scope, Text* user,
                                Text* password) override {
    rememberedAsked.push_back(scope);
    if (remembered.empty()) return false;
    *user = remembered.front().user;
    *password = remembered.front().password;
    return true;
  }
  void CredentialsApplied() override { ++applied; }
  bool AskCredentials(TextView url, const CredentialsScope& scope, WindowHandle, Text* user,
                      Text* password) override {
    asked.push_back(scope);
    asks.push_back(Narrow(url));
    if (typed.empty()) return false;
    *user = typed.front().user;
    *password = typed.front().password;
    typed.erase(typed.begin());
    return true;
  }
};

// How the fake client answers calls that may complete later.
enum class AnswerMode { AtOnce, LaterCountInError, LaterCountInNumber };

inline const char* ModeName(AnswerMode mode) {
  switch (mode) {
    case AnswerMode::AtOnce:
      return "AtOnce";
    case AnswerMode::LaterCountInError:
      return "Later";
    case AnswerMode::LaterCountInNumber:
      return "LaterCountInNumber";
  }
  return "";
}

class TransferWorld {
 public:
  static constexpr const char16_t* kHost = u"dl.example.test";
  static constexpr const char16_t* kTarget = u"C:\\dl\\f.bin";
  static constexpr const char16_t* kPart = u"C:\\dl\\f.bin.part";
  static constexpr size_t kSize = 300000;

  explicit TransferWorld(AnswerMode mode = AnswerMode::AtOnce) {
    platform.files.AddFolder(u"C:\\dl");
    SetIeVersion(u"11.0.9600.17843");
    SetMode(mode);
  }
  void SetMode(AnswerMode mode) {
    platform.internet.answerLater = mode != AnswerMode::AtOnce;
    platform.internet.countInCompletion = mode != AnswerMode::LaterCountInNumber;
  }
  void SetIeVersion(TextView version) {
    platform.registry.SetString(RegistryRoot::LocalMachine,
                                u"Software\\Microsoft\\Internet Explorer", u"Version", version);
  }
  // The file /f.bin of kSize bytes on the HTTP server.
  fake::HttpResource& File(uint16_t port = 80) {
    return platform.internet.AddResource(kHost, port, u"/f.bin", Pattern(kSize));
  }
  fake::FakeFtpServer& FtpFile() {
    fake::FakeFtpServer& server = platform.internet.FtpServer(kHost, 21);
    server.files[u"/f.bin"] = Pattern(kSize);
    return server;
  }
  // A part file holding the first n bytes of the file.
  void PartFile(size_t n) { platform.files.AddFile(kPart, Pattern(n)); }

  uint32_t Run(TextView url, TextView target = kTarget, bool resume = true,
               TextView extraHeaders = u"", bool wantLastModified = false) {
    InternetTransfer transfer(platform.Get(), &observer, downloadFolder,
                              withCredentials ? &credentials : nullptr);
    if (retryCount >= 0) transfer.SetRetryCount(retryCount);
    transfer.SetConnectTimeout(connectTimeout);
    transfer.SetExactSize(exactSize);
    transfer.SetProxy() = proxy;
    const uint32_t started =
        transfer.Start(url, target, owner, resume, extraHeaders, wantLastModified);
    result = started != 0 ? started : transfer.Wait();
    lastSystemError = transfer.GetLastSystemError();
    transfer.GetLastModified(&lastModified);
    return result;
  }

  // "GET /f.bin | Range: bytes=N- | auth user:password | proxy user:password" for each send.
  std::vector<std::string> Requests() const {
    std::vector<std::string> lines;
    for (const fake::SentRequest& r : platform.internet.requests) {
      std::string line = Narrow(r.verb + u" " + r.object);
      Text headers = r.headers;
      while (!headers.empty()) {
        const size_t end = headers.find(u"\r\n");
        line += " | " + Narrow(headers.substr(0, end));
        headers.erase(0, end == Text::npos ? headers.size() : end + 2);
      }
      if (!r.user.empty()) line += " | auth " + Narrow(r.user + u":" + r.password);
      if (!r.proxyUser.empty()) line += " | proxy " + Narrow(r.proxyUser + u":" + r.proxyPassword);
      lines.push_back(line);
    }
    return lines;
  }
  std::vector<std::string> FtpCommands() const {
    std::vector<std::string> lines;
    for (const Text& c : platform.internet.ftpCommands) lines.push_back(Narrow(c));
    return lines;
  }

  fake::FakePlatform platform;
  RecordingObserver observer{platform.sync.clock};
  RecordingCredentials credentials;
  bool withCredentials = true;
  Text downloadFolder = u"C:\\dl";
  int32_t retryCount = -1;  // -1: the default
  uint32_t connectTimeout = 0;
  uint32_t exactSize = 0;
  Text proxy;
  WindowHandle owner = 0;
  uint32_t result = 0;
  uint32_t lastSystemError = 0;
  SystemTime lastModified;
};

}  // namespace prereq::testing
