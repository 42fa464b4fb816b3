// How the internet client splits URLs; the fake must split them the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "contract/world.h"
#include "unit/text_util.h"

namespace prereq::contract {
namespace {

using ::prereq::testing::Narrow;

struct UrlCase {
  const char16_t* url;
  int32_t scheme;
  uint16_t port;
  const char16_t* host;
  const char16_t* path;
  const char16_t* user;
  const char16_t* password;
  const char16_t* extra;
};

const UrlCase kUrls[] = {
    {u"http://example.test/setup.exe", 3, 80, u"example.test", u"/setup.exe", u"", u"", u""},
    {u"https://example.test/dl/a.msi", 4, 443, u"example.test", u"/dl/a.msi", u"", u"", u""},
    {u"ftp://files.example.test/pub/x.zip", 1, 21, u"files.example.test", u"/pub/x.zip", u"", u"",
     u""},
    {u"HTTP://Example.Test:8080/A/B.exe", 3, 8080, u"Example.Test", u"/A/B.exe", u"", u"", u""},
    {u"http://user:secret@example.test:81/p", 3, 81, u"example.test", u"/p", u"user", u"secret",
     u""},
    {u"ftp://anonymous@127.0.0.1/f.bin", 1, 21, u"127.0.0.1", u"/f.bin", u"anonymous", u"", u""},
    {u"http://example.test/get.php?id=4&x=y", 3, 80, u"example.test", u"/get.php", u"", u"",
     u"?id=4&x=y"},
    {u"http://example.test/page.html#part", 3, 80, u"example.test", u"/page.html", u"", u"",
     u"#part"},
    {u"https://example.test/a?b=c#d", 4, 443, u"example.test", u"/a", u"", u"", u"?b=c#d"},
    {u"http://example.test", 3, 80, u"example.test", u"", u"", u"", u""},
    {u"http://127.0.0.1:65535/", 3, 65535, u"127.0.0.1", u"/", u"", u"", u""},
    {u"http://example.test?q=1", 3, 80, u"example.test", u"", u"", u"", u"?q=1"},
    {u"http://[::1]:8080/x", 3, 8080, u"[::1]", u"/x", u"", u"", u""},
    {u"https://a:b@example.test:8443/c/d.exe?e#f", 4, 8443, u"example.test", u"/c/d.exe", u"a",
     u"b", u"?e#f"},
    {u"foo://example.test/x", -1, 0, u"example.test", u"/x", u"", u"", u""},
};

void PrintTo(const UrlCase& c, std::ostream* out) { *out << Narrow(c.url); }

class InternetContract : public ::testing::TestWithParam<UrlCase> {};

TEST_P(InternetContract, SplitsIntoItsParts) {
  const UrlCase& c = GetParam();
  UrlParts parts;
  ASSERT_EQ(CurrentWorld().Get().internet.CrackUrl(c.url, &parts), 0u) << Narrow(c.url);
  EXPECT_EQ(parts.scheme, c.scheme);
  EXPECT_EQ(parts.port, c.port);
  EXPECT_EQ(Narrow(parts.host), Narrow(c.host));
  EXPECT_EQ(Narrow(parts.path), Narrow(c.path));
  EXPECT_EQ(Narrow(parts.user), Narrow(c.user));
  EXPECT_EQ(Narrow(parts.password), Narrow(c.password));
  EXPECT_EQ(Narrow(parts.extra), Narrow(c.extra));
}

INSTANTIATE_TEST_SUITE_P(Urls, InternetContract, ::testing::ValuesIn(kUrls),
                         [](const ::testing::TestParamInfo<UrlCase>& param) {
                           return "Url" + std::to_string(param.index);
                         });

TEST(InternetContractErrors, TextWithoutSchemeIsNotSplit) {
  UrlParts parts;
  parts.host = u"kept";
  EXPECT_EQ(CurrentWorld().Get().internet.CrackUrl(u"no scheme here", &parts),
            win::kErrorInternetUnrecognizedScheme);
  EXPECT_EQ(parts.host, u"kept");
}

}  // namespace
}  // namespace prereq::contract

// The asynchronous client against a real server (the fakes: their scripted one), through the
// calls the transfer makes. Every call that may complete later is awaited the transfer's way.
namespace prereq::contract {
namespace {

// Hears the status callback of every handle made with it.
class Sink final : public InternetStatusSink {
 public:
  explicit Sink(Sync& sync) {
    uint32_t failure = 0;
    completed = sync.CreateEvent(true, false, &failure);
    closed = sync.CreateEvent(true, false, &failure);
  }
  void OnRequestComplete(uintptr_t r, uint32_t e) override {
    result = r;
    error = e;
    done.store(true);
    completed->Set();
  }
  void OnHandleClosing() override { closed->Set(); }

  std::unique_ptr<Event> completed;
  std::unique_ptr<Event> closed;
  std::atomic<bool> done{false};
  uintptr_t result = 0;
  uint32_t error = 0;
};

// One HTTP GET through the seam.
class HttpGet {
 public:
  explicit HttpGet(Platform& platform) : internet_(platform.internet), sink_(platform.sync) {
    uint32_t error = 0;
    root_ = internet_.Open(u"Quillon", win::kInternetOpenTypePreconfig, u"",
                           win::kInternetFlagAsync, &error);
    if (root_ != 0) internet_.SetStatusCallback(root_, true);
  }
  ~HttpGet() {
    if (request_ != 0) CloseRequest();
    for (InternetHandle h : {connection_, root_}) {
      if (h == 0) continue;
      internet_.SetStatusCallback(h, false);
      internet_.CloseHandle(h);
    }
  }

  // 0 once the request was sent, else the error of the call that failed.
  uint32_t Send(TextView baseUrl, TextView object, TextView headers = u"") {
    UrlParts url;
    if (root_ == 0 || internet_.CrackUrl(baseUrl, &url) != 0) return win::kErrorInvalidHandle;
    uint32_t error = 0;
    Begin();
    connection_ = internet_.Connect(root_, url.host, url.port, u"", u"", win::kInternetServiceHttp,
                                    0, &sink_, &error);
    if (connection_ == 0 && (error = Await(error)) == 0) connection_ = sink_.result;
    if (connection_ == 0) return error;
    Begin();
    request_ = internet_.HttpOpenRequest(connection_, u"GET", object, u"HTTP/1.0", u"", u"*/*",
                                         0x8440C000u, &sink_, &error);
    if (request_ == 0 && (error = Await(error)) == 0) request_ = sink_.result;
    if (request_ == 0) return error;
    Begin();
    if (internet_.HttpSendRequest(request_, headers, &error)) return 0;
    return Await(error);
  }
  uint32_t Status() {
    uint32_t status = 0;
    uint32_t error = 0;
    return internet_.HttpQueryInfoNumber(request_, win::kHttpQueryStatusCode, &status, &error)
               ? status
               : 0;
  }
  // The header as a number; none when missing.
  std::optional<uint32_t> Number(uint32_t info) {
    uint32_t value = 0;
    uint32_t error = 0;
    if (internet_.HttpQueryInfoNumber(request_, info, &value, &error)) return value;
    EXPECT_EQ(error, win::kErrorHttpHeaderNotFound);
    return std::nullopt;
  }
  Text Header(uint32_t info) {
    Text value;
    internet_.HttpQueryInfoText(request_, info, &value);
    return value;
  }
  // Queries and reads to the end of the data: 0 at a plain end, else the error. Never more than
  // was reported available is asked for.
  uint32_t ReadAll(std::string* body) {
    std::vector<char> buffer(51200);
    for (int calls = 0; calls < 10000; ++calls) {
      uint32_t available = 0;
      uint32_t error = 0;
      Begin();
      if (!internet_.QueryDataAvailable(request_, &available, &error)) {
        if ((error = Await(error)) != 0) return error;
        if (sink_.error > 0) available = sink_.error;
      }
      if (available == 0) return 0;
      uint32_t read = 0;
      const uint32_t wanted = std::min<uint32_t>(available, 51200);
      Begin();
      if (!internet_.ReadFile(request_, buffer.data(), wanted, &read, &error)) {
        if ((error = Await(error)) != 0) return error;
        if (sink_.error > 0) read = sink_.error;
      }
      if (read == 0) return 0;
      body->append(buffer.data(), read);
    }
    return win::kErrorInvalidHandle;
  }
  // Closes the request and waits for its closing report.
  bool CloseRequest() {
    sink_.closed->Reset();
    internet_.CloseHandle(request_);
    request_ = 0;
    return sink_.closed->Wait(5000) == win::kWaitObject0;
  }
  int pended = 0;  // calls that completed later

 private:
  void Begin() {
    sink_.done.store(false);
    sink_.completed->Reset();
  }
  // The outcome of a call that did not succeed at once: its error, or, when it is pending, the
  // completion's (0 for success), within 20 s.
  uint32_t Await(uint32_t error) {
    if (error != win::kErrorIoPending) return error;
    ++pended;
    for (int poll = 0; poll < 2000 && !sink_.done.load(); ++poll) sink_.completed->Wait(10);
    if (!sink_.done.load()) return win::kWaitTimeout;
    return sink_.result != 0 ? 0 : sink_.error;
  }

  Internet& internet_;
  Sink sink_;
  InternetHandle root_ = 0;
  InternetHandle connection_ = 0;
  InternetHandle request_ = 0;
};

bool IsReconnectCode(uint32_t error) {
  return error == win::kErrorInternetTimeout || error == win::kErrorInternetConnectionAborted ||
         error == win::kErrorInternetConnectionReset || error == win::kErrorInternetDisconnected;
}

#define REQUIRE_SERVER(base)                                      \
  Text base;                                                      \
  if (!CurrentWorld().HttpServer(&base)) {                        \
    GTEST_SKIP() << "no server: PREREQ_CONTRACT_HTTP is not set"; \
  }

TEST(InternetHttpContract, AnswersTheWholeFileWith200) {
  REQUIRE_SERVER(base);
  HttpGet get(CurrentWorld().Get());
  ASSERT_EQ(get.Send(base, u"/file"), 0u);
  EXPECT_EQ(get.Status(), 200u);
  EXPECT_EQ(get.Number(win::kHttpQueryContentLength), kContractFileSize);
  std::string body;
  EXPECT_EQ(get.ReadAll(&body), 0u);
  EXPECT_TRUE(body == ContractBytes(kContractFileSize)) << body.size() << " bytes";
}

TEST(InternetHttpContract, AnswersARangeWith206FromThatByte) {
  REQUIRE_SERVER(base);
  HttpGet get(CurrentWorld().Get());
  ASSERT_EQ(get.Send(base, u"/file", u"Range: bytes=1000-\r\n"), 0u);
  EXPECT_EQ(get.Status(), 206u);
  EXPECT_EQ(get.Number(win::kHttpQueryContentLength), kContractFileSize - 1000);
  EXPECT_EQ(Narrow(get.Header(win::kHttpQueryContentRange)), "bytes 1000-99999/100000");
  std::string body;
  EXPECT_EQ(get.ReadAll(&body), 0u);
  EXPECT_TRUE(body == ContractBytes(kContractFileSize - 1000, 1000)) << body.size() << " bytes";
}

TEST(InternetHttpContract, AnswersAMissingFileWith404) {
  REQUIRE_SERVER(base);
  HttpGet get(CurrentWorld().Get());
  ASSERT_EQ(get.Send(base, u"/missing"), 0u);
  EXPECT_EQ(get.Status(), 404u);
}

// Whether the raw head of an answer has a line after its status line.
bool HasHeaderLine(const std::string& raw) {
  const size_t statusEnd = raw.find("\r\n");
  return statusEnd != std::string::npos &&
         raw.find_first_not_of("\r\n", statusEnd) != std::string::npos;
}

// Bytes without a status line are made into a "200 OK" without a single header line.
TEST(InternetHttpContract, ARawReplyIsA200WithoutHeaderLines) {
  REQUIRE_SERVER(base);
  HttpGet get(CurrentWorld().Get());
  ASSERT_EQ(get.Send(base, u"/nohead"), 0u);
  EXPECT_EQ(get.Status(), 200u);
  const std::string raw = Narrow(get.Header(win::kHttpQueryRawHeadersCrlf));
  EXPECT_FALSE(HasHeaderLine(raw)) << raw;
  // A plain answer has header lines.
  HttpGet plain(CurrentWorld().Get());
  ASSERT_EQ(plain.Send(base, u"/file"), 0u);
  EXPECT_TRUE(HasHeaderLine(Narrow(plain.Header(win::kHttpQueryRawHeadersCrlf))));
}

TEST(InternetHttpContract, ACutBodyEndsShortOrWithAReconnectCodeAndARangeGetsTheRest) {
  REQUIRE_SERVER(base);
  for (const char16_t* object : {u"/cut", u"/reset"}) {
    HttpGet get(CurrentWorld().Get());
    ASSERT_EQ(get.Send(base, object), 0u);
    EXPECT_EQ(get.Number(win::kHttpQueryContentLength), kContractFileSize);
    std::string body;
    const uint32_t outcome = get.ReadAll(&body);
    // A plain end of the data short of Content-Length, or one of the client's own codes for a
    // lost connection: never a raw socket code.
    EXPECT_TRUE(outcome == 0 || IsReconnectCode(outcome)) << Narrow(object) << ": " << outcome;
    EXPECT_EQ(body.size(), kContractCutAt) << Narrow(object);
    EXPECT_TRUE(body == ContractBytes(body.size())) << Narrow(object);

    HttpGet rest(CurrentWorld().Get());
    ASSERT_EQ(rest.Send(base, object, u"Range: bytes=30000-\r\n"), 0u);
    EXPECT_EQ(rest.Status(), 206u);
    std::string tail;
    EXPECT_EQ(rest.ReadAll(&tail), 0u);
    EXPECT_TRUE(tail == ContractBytes(kContractFileSize - kContractCutAt, kContractCutAt));
  }
}

TEST(InternetHttpContract, CallsCompleteThroughTheStatusCallback) {
  REQUIRE_SERVER(base);
  HttpGet get(CurrentWorld().Get());
  ASSERT_EQ(get.Send(base, u"/slow"), 0u);
  std::string body;
  EXPECT_EQ(get.ReadAll(&body), 0u);
  EXPECT_TRUE(body == ContractBytes(kContractFileSize));
  // The send at least, and reads that wait for the next piece.
  EXPECT_GE(get.pended, 2);
  EXPECT_TRUE(get.CloseRequest()) << "no closing report";
}

TEST(InternetHttpContract, AClosedPortCannotConnect) {
  REQUIRE_SERVER(base);
  HttpGet get(CurrentWorld().Get());
  EXPECT_EQ(get.Send(u"http://127.0.0.1:1", u"/file"), win::kErrorInternetCannotConnect);
}

}  // namespace
}  // namespace prereq::contract
