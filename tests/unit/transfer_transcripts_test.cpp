// Transcripts of whole transfers: what the server does in; the requests with their Range lines,
// the result, the observer's reports and what is left on disk out. Every row runs with the client
// answering at once and answering later, so the asynchronous path gives the same transcript.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

#include "unit/transfer_world.h"

namespace prereq {
namespace {

using testing::AnswerMode;
using testing::Pattern;
using testing::TransferWorld;
using Script = std::function<void(TransferWorld&)>;
using Lines = std::vector<std::string>;

// The bytes the servers hand out, 300,000 of them as the "begin" events show. Objects at namespace
// scope are initialized from top to bottom within a file, so this has to stay above the tables
// that copy it into their rows.
const std::string kWhole = Pattern(TransferWorld::kSize);
constexpr const char16_t* kUrl = u"http://dl.example.test/f.bin";
constexpr const char16_t* kFtpUrl = u"ftp://dl.example.test/f.bin";

// One row: script sets up the world, url is fetched, and the remaining fields are what must be
// seen afterwards. Rows are filled in by position, so inserting a field in the middle shifts the
// values of every row below.
struct Transcript {
  const char* name;
  // Runs on a fresh world before the transfer starts. The same script object is called once for
  // each answer mode, so it must not use up or change what it has captured.
  Script script;
  const char16_t* url;
  // 0 is success. A failure normally shows up in events too, as "error" with the same code, in hex
  // for the 0xe... codes and in decimal for the others. Rows for TransferNotModified and
  // TransferCancelled expect no such event.
  uint32_t result;
  Lines requests;  // HTTP sends, or FTP commands for an ftp URL
  // "begin" gives the announced total, or 0 when it is not known, "at" the offset where writing
  // starts, "+" the bytes received. One "+" entry sums many reads and even reconnects: a transfer
  // cut at 70000 and then resumed still shows a single "+300000".
  Lines events;
  std::optional<std::string> target;  // none: no file at the target path
  // 0 differs from -1: the part file exists but is empty, as after a reply that stalls right
  // behind its head. The length may exceed the bytes reported: DiskFull reports 98304 (12 reads of
  // 8192) but leaves 100000, because the failing write still filled the remaining space.
  long partLength;                    // -1: no part file; otherwise its first bytes of the file
};

// The position counts from the start of this reply's body, not of the file: six replies of
// Cut(10000, 12030) lead to ranges from 10000, 20000 and so on up to 60000. With error 0 the body
// simply ends early, and only its announced length tells that bytes are lacking.
fake::HttpReply Cut(size_t at, uint32_t error) {
  fake::HttpReply reply;
  reply.cutAt = at;
  reply.cutError = error;
  return reply;
}
// Not even the head arrives, so a row using this as its first reply expects "error 12002" with no
// "begin" before it.
fake::HttpReply Silent() {
  fake::HttpReply reply;
  reply.silent = true;
  return reply;
}
// The head arrives, then the body stops after this many bytes without ending. StallAt(0) therefore
// still gives "begin" and "at 0" before the timeout, and an empty part file, which Silent() does
// not.
fake::HttpReply StallAt(size_t at) {
  fake::HttpReply reply;
  reply.stallAt = at;
  return reply;
}
// n replies, each made by make(i).
std::vector<fake::HttpReply> Each(size_t n, const std::function<fake::HttpReply(size_t)>& make) {
  std::vector<fake::HttpReply> replies;
  for (size_t i = 0; i < n; ++i) replies.push_back(make(i));
  return replies;
}
// "GET /f.bin", then one Range line for each offset.
Lines GetThenFrom(const std::vector<size_t>& offsets) {
  // The first request carries no Range because nothing is on disk yet. GetThenFrom({70000}) equals
  // kGetThenFrom70000.
  Lines lines = {"GET /f.bin"};
  for (size_t at : offsets)
    lines.push_back("GET /f.bin | Range: bytes=" + std::to_string(at) + "-");
  return lines;
}
// Multiples of step, starting at step itself since the plain GET already stands for offset 0.
// Steps(10, 20) gives 10 to 200: with the first GET that makes 21 connections of 10 bytes each,
// the "+210" at which FewBytesPerConnectionAreBounded gives up, although 40 such replies are
// queued.
std::vector<size_t> Steps(size_t step, size_t count) {
  std::vector<size_t> offsets;
  for (size_t i = 1; i <= count; ++i) offsets.push_back(step * i);
  return offsets;
}
// The target may be absolute or relative, such as "/f.bin" or "f.bin". Ten redirects are followed:
// RedirectLoopIsBounded queues twelve and expects eleven requests, the eleventh redirect ending in
// 12156.
fake::HttpReply Redirect(Text to) {
  fake::HttpReply reply;
  reply.redirectTo = std::move(to);
  return reply;
}
// /f.bin on another server, asking for the URL's user name and password.
Script ElsewhereAsking(const char16_t* host, uint16_t port) {
  // The host is captured as a pointer, not as a copy of its text, so callers must pass a literal
  // or another string that outlives the table.
  return [host, port](TransferWorld& w) {
    fake::HttpResource& there =
        w.platform.internet.AddResource(host, port, u"/f.bin", Pattern(TransferWorld::kSize));
    there.user = u"u";
    there.password = u"p";
  };
}
// The server answers a Range request with the whole file. On a first request that means starting
// again from byte 0; on a reconnect the rows expect failure with the 70,000 bytes kept.
fake::HttpReply IgnoringRange() {
  fake::HttpReply reply;
  reply.ignoreRange = true;
  return reply;
}
// With withRange left true, a partial answer still states its offset, so a resume can go on
// without a length. With false neither header is there, and the resume has to start again from
// byte 0.
fake::HttpReply WithoutLength(bool withRange = true) {
  fake::HttpReply reply;
  reply.sendContentLength = false;
  reply.sendContentRange = withRange;
  return reply;
}
fake::HttpReply Status(uint32_t status, std::string body = "") {
  fake::HttpReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}
// A 206 whose Content-Range and body are given.
fake::HttpReply Partial(Text contentRange, std::string body) {
  // Header and body are taken as given and need not agree with each other or with the request.
  // That is how rows build a 206 that starts at byte 0 though 1000 was asked for, or one that
  // names a total of 400000 for a file of 300,000 bytes.
  fake::HttpReply reply = Status(206, std::move(body));
  reply.contentRange = std::move(contentRange);
  return reply;
}
// Queues the replies for /f.bin in order, one for each request. Once the queue is empty the file
// is served normally, ranges included: Replies({Cut(70000, 12030)}) breaks the first connection,
// and the second delivers the rest. A part of 0 means no part file, not an empty one.
Script Replies(std::vector<fake::HttpReply> replies, size_t part = 0) {
  // Captured by value, because the script outlives this call and runs again for each answer mode.
  return [replies, part](TransferWorld& w) {
    for (const fake::HttpReply& r : replies) w.File().replies.push_back(r);
    // Called for its effect: it puts the file on the server. Without any server the connection
    // itself fails, as the CannotConnect row shows with its empty script and 12029.
    if (replies.empty()) w.File();
    if (part > 0) w.PartFile(part);
  };
}
// Both act on the same world, so the second can build on what the first set up. Replies followed
// by FileOf keeps the queued replies and changes only the bytes served after them.
Script Then(Script first, Script second) {
  return [first, second](TransferWorld& w) {
    first(w);
    second(w);
  };
}
// The file is refused until a request brings this user name and password. Nobody answers the
// prompt unless Typed is added, and then the result is TransferAuthFailed.
Script Asking(Text user, Text password) {
  return [user, password](TransferWorld& w) {
    fake::HttpResource& file = w.File();
    file.user = user;
    file.password = password;
  };
}
// Queues one answer to the credentials prompt. Server and proxy draw from the same queue, so the
// order matters if a row needs both.
Script Typed(Text user, Text password) {
  return [user, password](TransferWorld& w) { w.credentials.typed.push_back({user, password}); };
}

// The limit is checked against bytes received, not against the announced length: with 1000 and a
// file of 300,000 bytes the transfer still begins, and stops after the first read of 8192. Unlike
// TransferTooLong, which leaves an empty part file, this outcome leaves none.
Script ExactSize(uint32_t low32Bits) {
  return [low32Bits](TransferWorld& w) { w.exactSize = low32Bits; };
}
// The file at /f.bin is these bytes.
Script FileOf(std::string bytes) {
  // Needed when a reconnect must find nothing more to fetch. With a file of 100 bytes, a request
  // from byte 100 is past its end; the usual 300,000 bytes would supply further data instead.
  return [bytes](TransferWorld& w) { w.File().bytes = bytes; };
}
// The length is text so that it can go beyond 32 bits and can contradict the body. Announcing 1000
// while sending 300,000 bytes fails after the first read of 8192 and empties the part file;
// announcing 400000 looks like a broken connection and causes a reconnect from 300000.
fake::HttpReply Announcing(Text length, std::string body) {
  fake::HttpReply reply = Status(200, std::move(body));
  reply.contentLength = std::move(length);
  return reply;
}
// Still a length, but nothing that says where the bytes belong in the file. A first request is
// then repeated without Range, while a reconnect fails and keeps what it has.
fake::HttpReply WithoutRange() {
  fake::HttpReply reply;
  reply.sendContentRange = false;
  return reply;
}
// The cancel takes effect after a whole read. For 100000 that is the 13th read of 8192 bytes: 12
// make 98304, 13 make 106496, which is both the amount reported and the length of the part file
// left behind.
Script CancelAfterBytes(uint64_t bytes) {
  return [bytes](TransferWorld& w) { w.observer.cancelAfterBytes = bytes; };
}

// "begin" reports the size of the whole file even for a resume; only "at" and "+" differ. From
// offset 1000 the remaining 299000 bytes are counted, so offset plus count still gives 300000.
const Lines kWholeEvents = {"begin 300000", "at 0", "+300000", "end"};
const Lines kResumedEvents = {"begin 300000", "at 1000", "+299000", "end"};
const Lines kGet = {"GET /f.bin"};
const Lines kGetFrom1000 = {"GET /f.bin | Range: bytes=1000-"};
// 70,000 bytes came, then the connection broke and the reconnect found no way to go on.
const Lines kFailsAfter70000 = {"begin 300000", "at 0", "+70000", "error 12002"};
// The second request starts at the number of bytes already received, so nothing is fetched twice
// and no gap is left.
const Lines kGetThenFrom70000 = {"GET /f.bin", "GET /f.bin | Range: bytes=70000-"};

// The http and https rows. Each name becomes part of a test name, so it must be unique across both
// tables and consist of letters, digits and underscores only. AllRows keeps pointers to the
// elements, which is why the table has static storage.
const Transcript kHttp[] = {
    {"Whole", Replies({}), kUrl, 0, kGet, kWholeEvents, kWhole, -1},
    {"ResumesWith206", Replies({}, 1000), kUrl, 0, kGetFrom1000, kResumedEvents, kWhole, -1},
    {"RangeIgnoredStartsAgain", Replies({IgnoringRange()}, 1000), kUrl, 0, kGetFrom1000,
     kWholeEvents, kWhole, -1},
    {"WholeFileNotLargerThanPart",
     Replies({IgnoringRange()}, 300000),
     kUrl,
     TransferNothingToFetch,
     {"GET /f.bin | Range: bytes=300000-"},
     {"error 0xe0000010"},
     std::nullopt,
     300000},
    {"RangeNotSatisfiableForCompletePartCompletes",
     Replies({}, 300000),
     kUrl,
     0,
     {"GET /f.bin | Range: bytes=300000-"},
     {"begin 300000", "at 300000", "end"},
     kWhole,
     -1},
    {"RangeNotSatisfiableForLongerPartStartsAgain",
     Replies({}, 300500),
     kUrl,
     0,
     {"GET /f.bin | Range: bytes=300500-", "GET /f.bin"},
     kWholeEvents,
     kWhole,
     -1},
    // No byte of the longer part file may survive into the new one.
    {"WholeFileShorterThanPartStartsAgain",
     Replies({IgnoringRange()}, 300500),
     kUrl,
     0,
     {"GET /f.bin | Range: bytes=300500-"},
     kWholeEvents,
     kWhole,
     -1},
    {"CompleteThenResetDoesNotReconnect", Replies({Cut(300000, 12031)}), kUrl, 0, kGet,
     kWholeEvents, kWhole, -1},
    {"PartialFromElsewhereStartsAgain",
     Replies({Partial(u"bytes 0-299999/300000", kWhole)}, 1000),
     kUrl,
     0,
     {"GET /f.bin | Range: bytes=1000-", "GET /f.bin"},
     kWholeEvents,
     kWhole,
     -1},
    {"PartialWithAnotherTotalStartsAgain",
     Replies({Partial(u"bytes 1000-299999/400000", kWhole.substr(1000))}, 1000),
     kUrl,
     0,
     {"GET /f.bin | Range: bytes=1000-", "GET /f.bin"},
     kWholeEvents,
     kWhole,
     -1},
    {"PartialFromElsewhereOnReconnectFails",
     Replies({Cut(70000, 12030), Partial(u"bytes 0-299999/300000", kWhole)}),
     kUrl,
     12002,
     kGetThenFrom70000,
     kFailsAfter70000,
     std::nullopt,
     70000},
    {"PartialNotAskedForFails",
     Replies({Partial(u"bytes 1000-299999/300000", kWhole.substr(1000))}),
     kUrl,
     12152,
     kGet,
     {"error 12152"},
     std::nullopt,
     -1},
    // The reconnect hears of a file of 300,000 bytes: another file, fetched from its start.
    {"LengthPast4GiBDoesNotWrap",
     [](TransferWorld& w) {
       // The total is 4 GiB plus 256 bytes, so cut to 32 bits it would be 256, less than the 512
       // bytes already on disk. Only 34 bytes of body follow, which moves the next request to 512
       // + 34 = 546.
       fake::HttpReply huge = Partial(u"bytes 512-4294967551/4294967552", Pattern(34, 512));
       huge.contentLength = u"4294967040";  // 0x200 + this is 256 in 32 bits
       w.File().replies.push_back(huge);
       // The part file makes the first request ask for a range from 512. Without it the 206 would
       // be an answer nobody asked for, which is the failure in PartialNotAskedForFails.
       w.PartFile(512);
     },
     kUrl,
     0,
     {"GET /f.bin | Range: bytes=512-", "GET /f.bin | Range: bytes=546-", "GET /f.bin"},
     {"begin 4294967552", "at 512", "+34", "begin 300000", "at 0", "+300000", "end"},
     kWhole,
     -1},
    {"ReconnectToAnotherTotalStartsAgain",
     Replies({Cut(70000, 12031), Partial(u"bytes 70000-399999/400000", Pattern(330000, 70000)),
              Status(200, Pattern(400000))}),
     kUrl,
     0,
     {"GET /f.bin", "GET /f.bin | Range: bytes=70000-", "GET /f.bin"},
     {"begin 300000", "at 0", "+70000", "begin 400000", "at 0", "+400000", "end"},
     Pattern(400000),
     -1},
    {"ReconnectToAnotherTotalWithoutLengthStartsAgain",
     [](TransferWorld& w) {
       // The total is given as "*" and the length is left out, so the last byte, 399999, is the
       // only thing in the head that does not fit the 300,000-byte file announced first. The
       // restart then gets the normal file, hence the second "begin 300000".
       fake::HttpReply other = Partial(u"bytes 70000-399999/*", Pattern(330000, 70000));
       other.sendContentLength = false;
       Replies({Cut(70000, 12030), other})(w);
     },
     kUrl,
     0,
     {"GET /f.bin", "GET /f.bin | Range: bytes=70000-", "GET /f.bin"},
     {"begin 300000", "at 0", "+70000", "begin 300000", "at 0", "+300000", "end"},
     kWhole,
     -1},
    // A file that changes on every connection is given up on after its second change.
    {"AnotherTotalTwiceFails",
     Replies({Cut(70000, 12030), Partial(u"bytes 70000-399999/400000", Pattern(330000, 70000)),
              Cut(10000, 12030), Partial(u"bytes 10000-499999/500000", Pattern(490000, 10000))}),
     kUrl,
     12002,
     {"GET /f.bin", "GET /f.bin | Range: bytes=70000-", "GET /f.bin",
      "GET /f.bin | Range: bytes=10000-"},
     {"begin 300000", "at 0", "+70000", "begin 300000", "at 0", "+10000", "error 12002"},
     std::nullopt,
     0},
    {"PartialWithoutRangeStartsAgain", Replies({WithoutRange()}, 1000), kUrl, 0,
     {"GET /f.bin | Range: bytes=1000-", "GET /f.bin"}, kWholeEvents, kWhole, -1},
    {"PartialWithUnreadableRangeStartsAgain",
     Replies({Partial(u"bytes=1000-299999/300000", kWhole.substr(1000))}, 1000),
     kUrl,
     0,
     {"GET /f.bin | Range: bytes=1000-", "GET /f.bin"},
     kWholeEvents,
     kWhole,
     -1},
    {"PartialFromZeroOfUnknownTotalStartsAgain",
     Replies({Partial(u"bytes 0-299999/*", kWhole)}, 1000),
     kUrl,
     0,
     {"GET /f.bin | Range: bytes=1000-", "GET /f.bin"},
     kWholeEvents,
     kWhole,
     -1},
    {"PartialWithoutRangeOnReconnectFails",
     Replies({Cut(70000, 12030), WithoutRange()}),
     kUrl,
     12002,
     kGetThenFrom70000,
     kFailsAfter70000,
     std::nullopt,
     70000},
    // Read in 32 bits its length would be 100: the body would look complete.
    {"LengthPast4GiBSentShortIsNotComplete",
     Then(Replies({Announcing(u"4294967396", Pattern(100))}), FileOf(Pattern(100))),
     kUrl,
     12002,
     {"GET /f.bin", "GET /f.bin | Range: bytes=100-"},
     {"begin 4294967396", "at 0", "+100", "error 12002"},
     std::nullopt,
     100},
    {"ShortBodyThenRangeNotSatisfiableIsNotComplete",
     Replies({Announcing(u"400000", kWhole)}),
     kUrl,
     12002,
     {"GET /f.bin", "GET /f.bin | Range: bytes=300000-"},
     {"begin 400000", "at 0", "+300000", "error 12002"},
     std::nullopt,
     300000},
    {"BodyPastItsLengthIsCut",
     Replies({Announcing(u"1000", kWhole)}),
     kUrl,
     TransferTooLong,
     kGet,
     {"begin 1000", "at 0", "+8192", "error 0xe0000019"},
     std::nullopt,
     0},
    {"EndlessBodyStopsPastTheExactSize",
     Then(Replies({WithoutLength(false)}), ExactSize(34)),
     kUrl,
     TransferPastExactSize,
     kGet,
     {"begin 0", "at 0", "+8192", "error 0xe000001a"},
     std::nullopt,
     -1},
    {"BodyPastTheExactSizeStops",
     Then(Replies({}), ExactSize(1000)),
     kUrl,
     TransferPastExactSize,
     kGet,
     {"begin 300000", "at 0", "+8192", "error 0xe000001a"},
     std::nullopt,
     -1},
    {"ExactSizeAllowsTheWholeFile", Then(Replies({}), ExactSize(300000)), kUrl, 0, kGet,
     kWholeEvents, kWhole, -1},
    {"CancelAfterAWriteIsNoSuccess",
     Then(Replies({}), CancelAfterBytes(100000)),
     kUrl,
     TransferCancelled,
     kGet,
     {"begin 300000", "at 0", "+106496"},
     std::nullopt,
     106496},
    {"NoContentLength",
     Replies({WithoutLength()}),
     kUrl,
     0,
     kGet,
     {"begin 0", "at 0", "+300000", "end"},
     kWhole,
     -1},
    {"AbortedReconnects", Replies({Cut(70000, 12030)}), kUrl, 0, kGetThenFrom70000, kWholeEvents,
     kWhole, -1},
    {"ResetReconnects", Replies({Cut(70000, 12031)}), kUrl, 0, kGetThenFrom70000, kWholeEvents,
     kWhole, -1},
    {"TimeoutReconnects", Replies({Cut(70000, 12002)}), kUrl, 0, kGetThenFrom70000, kWholeEvents,
     kWhole, -1},
    {"DisconnectedReconnects", Replies({Cut(70000, 12163)}), kUrl, 0, kGetThenFrom70000,
     kWholeEvents, kWhole, -1},
    {"ShortBodyReconnects", Replies({Cut(70000, 0)}), kUrl, 0, kGetThenFrom70000, kWholeEvents,
     kWhole, -1},
    {"ReconnectAnsweredWholeFails",
     Replies({Cut(70000, 12030), IgnoringRange()}),
     kUrl,
     12002,
     kGetThenFrom70000,
     kFailsAfter70000,
     std::nullopt,
     70000},
    {"ReconnectAnsweredWithoutLength", Replies({Cut(70000, 12030), WithoutLength()}), kUrl, 0,
     kGetThenFrom70000, kWholeEvents, kWhole, -1},
    {"PartialWithoutLengthKeepsOffset", Replies({WithoutLength()}, 1000), kUrl, 0, kGetFrom1000,
     kResumedEvents, kWhole, -1},
    {"PartialWithoutLengthOrRangeStartsAgain",
     Replies({WithoutLength(false)}, 1000),
     kUrl,
     0,
     {"GET /f.bin | Range: bytes=1000-", "GET /f.bin"},
     kWholeEvents,
     kWhole,
     -1},
    {"OtherErrorMidBodyFails",
     Replies({Cut(70000, 10054)}),
     kUrl,
     10054,
     kGet,
     {"begin 300000", "at 0", "+70000", "error 10054"},
     std::nullopt,
     70000},
    {"ReconnectsWithoutDataAreBounded",
     Replies({Cut(70000, 12030), Cut(0, 12030), Cut(0, 12030), Cut(0, 12030), Cut(0, 12030),
              Cut(0, 12030), Cut(0, 12030)}),
     kUrl,
     12002,
     {"GET /f.bin", "GET /f.bin | Range: bytes=70000-", "GET /f.bin | Range: bytes=70000-",
      "GET /f.bin | Range: bytes=70000-", "GET /f.bin | Range: bytes=70000-",
      "GET /f.bin | Range: bytes=70000-"},
     kFailsAfter70000,
     std::nullopt,
     70000},
    {"DropsEachAfterNewDataComplete", Replies(Each(6, [](size_t) { return Cut(10000, 12030); })),
     kUrl, 0, GetThenFrom(Steps(10000, 6)), kWholeEvents, kWhole, -1},
    {"FewBytesPerConnectionAreBounded",
     Replies(Each(40, [](size_t) { return Cut(10, 0); })),
     kUrl,
     12002,
     GetThenFrom(Steps(10, 20)),
     {"begin 300000", "at 0", "+210", "error 12002"},
     std::nullopt,
     210},
    {"SilentServerTimesOut",
     Replies({Silent()}),
     kUrl,
     12002,
     kGet,
     {"error 12002"},
     std::nullopt,
     -1},
    {"SilentAfterTheHeadTimesOut",
     Replies({StallAt(0)}),
     kUrl,
     12002,
     kGet,
     {"begin 300000", "at 0", "error 12002"},
     std::nullopt,
     0},
    {"StallMidBodyReconnects", Replies({StallAt(70000)}), kUrl, 0, kGetThenFrom70000, kWholeEvents,
     kWhole, -1},
    {"StallOnEveryConnectionFails",
     Replies({StallAt(70000), StallAt(0)}),
     kUrl,
     12002,
     kGetThenFrom70000,
     kFailsAfter70000,
     std::nullopt,
     70000},
    {"SilentOnReconnectFails",
     Replies({Cut(70000, 12030), Silent()}),
     kUrl,
     12002,
     kGetThenFrom70000,
     kFailsAfter70000,
     std::nullopt,
     70000},
    {"RedirectFollowed",
     Replies({Redirect(u"/f.bin")}),
     kUrl,
     0,
     {"GET /f.bin", "GET /f.bin"},
     kWholeEvents,
     kWhole,
     -1},
    {"RedirectKeepsTheRange",
     Replies({Redirect(u"f.bin")}, 1000),
     kUrl,
     0,
     {"GET /f.bin | Range: bytes=1000-", "GET /f.bin | Range: bytes=1000-"},
     kResumedEvents,
     kWhole,
     -1},
    {"RedirectLoopIsBounded",
     Replies(Each(12, [](size_t) { return Redirect(kUrl); })),
     kUrl,
     12156,
     Lines(11, "GET /f.bin"),
     {"error 12156"},
     std::nullopt,
     -1},
    {"TenRedirectsAreFollowed", Replies(Each(10, [](size_t) { return Redirect(u"/f.bin"); })), kUrl,
     0, Lines(11, "GET /f.bin"), kWholeEvents, kWhole, -1},
    {"RedirectFromHttpsToHttpFails",
     [](TransferWorld& w) { w.File(443).replies.push_back(Redirect(kUrl)); },
     u"https://dl.example.test/f.bin",
     12040,
     kGet,
     {"error 12040"},
     std::nullopt,
     -1},
    {"RedirectFromHttpToHttpsIsFollowed",
     Then(Replies({Redirect(u"https://dl.example.test/f.bin")}),
          [](TransferWorld& w) { w.File(443); }),
     kUrl,
     0,
     {"GET /f.bin", "GET /f.bin"},
     kWholeEvents,
     kWhole,
     -1},
    {"RedirectToAnotherSchemeFails",
     Replies({Redirect(u"ftp://dl.example.test/f.bin")}),
     kUrl,
     12156,
     kGet,
     {"error 12156"},
     std::nullopt,
     -1},
    {"UrlCredentialsStayOnTheirServer",
     Then(Replies({Redirect(u"http://other.example.test/f.bin")}),
          ElsewhereAsking(u"other.example.test", 80)),
     u"http://u:p@dl.example.test/f.bin",
     TransferAuthFailed,
     {"GET /f.bin | auth u:p", "GET /f.bin"},
     {"error 0xe0000012"},
     std::nullopt,
     -1},
    {"UrlCredentialsStayOnTheirPort",
     Then(Replies({Redirect(u"http://dl.example.test:8080/f.bin")}),
          ElsewhereAsking(TransferWorld::kHost, 8080)),
     u"http://u:p@dl.example.test/f.bin",
     TransferAuthFailed,
     {"GET /f.bin | auth u:p", "GET /f.bin"},
     {"error 0xe0000012"},
     std::nullopt,
     -1},
    {"UrlCredentialsGoAlongOnTheirServer",
     [](TransferWorld& w) {
       // Used here on the transfer's own host, so that /f.bin itself asks for u and p.
       ElsewhereAsking(TransferWorld::kHost, 80)(w);
       auto& resources = w.platform.internet.HttpServer(TransferWorld::kHost, 80).resources;
       // Copied after the user name and password are set, so /g.bin asks for them too, and before
       // the redirect is queued, so /g.bin does not redirect to itself.
       resources[u"/g.bin"] = resources[u"/f.bin"];
       // The host is in capitals on purpose: host names ignore case, so this is still the same
       // server and the URL's credentials must go along.
       resources[u"/f.bin"].replies.push_back(Redirect(u"http://DL.example.test/g.bin"));
     },
     u"http://u:p@dl.example.test/f.bin",
     0,
     {"GET /f.bin | auth u:p", "GET /g.bin | auth u:p"},
     kWholeEvents,
     kWhole,
     -1},
    {"RedirectFragmentIsNotSent",
     [](TransferWorld& w) {
       auto& resources = w.platform.internet.HttpServer(TransferWorld::kHost, 80).resources;
       // A fragment is for the client alone and has no place in a request, so the second request
       // must read "GET /g.bin". The other file name lets the transcript tell the two requests
       // apart.
       w.File().replies.push_back(Redirect(u"/g.bin#part"));
       resources[u"/g.bin"].bytes = kWhole;
     },
     kUrl,
     0,
     {"GET /f.bin", "GET /g.bin"},
     kWholeEvents,
     kWhole,
     -1},
    {"NotModified", Replies({Status(304)}), kUrl, TransferNotModified, kGet, {}, std::nullopt, -1},
    {"Forbidden",
     Replies({Status(403, "no")}),
     kUrl,
     TransferForbidden,
     kGet,
     {"error 0xe0000016"},
     std::nullopt,
     -1},
    {"NotFound",
     [](TransferWorld& w) { w.File(); },
     u"http://dl.example.test/gone.bin",
     TransferNotFound,
     {"GET /gone.bin"},
     {"error 0xe0000018"},
     std::nullopt,
     -1},
    {"Gone",
     Replies({Status(410)}),
     kUrl,
     TransferNotFound,
     kGet,
     {"error 0xe0000018"},
     std::nullopt,
     -1},
    {"NotFoundLeavesPart",
     Replies({Status(404)}, 1000),
     kUrl,
     TransferNotFound,
     kGetFrom1000,
     {"error 0xe0000018"},
     std::nullopt,
     1000},
    {"ServerErrorFails",
     Replies({Status(500, "@echo off")}),
     kUrl,
     12003,
     kGet,
     {"error 12003"},
     std::nullopt,
     -1},
    {"BadRequestFails",
     Replies({Status(400, "@echo off")}),
     kUrl,
     12003,
     kGet,
     {"error 12003"},
     std::nullopt,
     -1},
    {"UnavailableFails",
     Replies({Status(503, "later")}),
     kUrl,
     12003,
     kGet,
     {"error 12003"},
     std::nullopt,
     -1},
    {"RangeNotSatisfiableUnaskedFails",
     Replies({Status(416)}),
     kUrl,
     12003,
     kGet,
     {"error 12003"},
     std::nullopt,
     -1},
    // Answers that are no file: a redirect not followed, a 2xx or 3xx that is no copy of the
    // file, a status outside the table. 203 is the file as a proxy passed it on.
    {"MultipleChoicesFails", Replies({Status(300, "menu")}), kUrl, 12156, kGet, {"error 12156"},
     std::nullopt, -1},
    {"RedirectWithoutLocationFails", Replies({Status(302, "moved")}), kUrl, 12156, kGet,
     {"error 12156"}, std::nullopt, -1},
    {"PermanentRedirectWithoutLocationFails", Replies({Status(301, "moved")}), kUrl, 12156, kGet,
     {"error 12156"}, std::nullopt, -1},
    {"UseProxyFails", Replies({Status(305, "proxy")}), kUrl, 12156, kGet, {"error 12156"},
     std::nullopt, -1},
    {"StatusOutsideTheTableFails", Replies({Status(399, "odd")}), kUrl, 12152, kGet,
     {"error 12152"}, std::nullopt, -1},
    {"NoContentFails", Replies({Status(204)}), kUrl, 12152, kGet, {"error 12152"}, std::nullopt,
     -1},
    {"AcceptedFails", Replies({Status(202, "queued")}), kUrl, 12152, kGet, {"error 12152"},
     std::nullopt, -1},
    {"NonAuthoritativeIsTheFile", Replies({Status(203, kWhole)}), kUrl, 0, kGet, kWholeEvents,
     kWhole, -1},
    {"RangeNotSatisfiableWithoutContentRangeStartsAgain",
     [](TransferWorld& w) {
       // A 416 normally tells the real size, which shows whether the part file is already
       // complete. Without Content-Range the 1000 bytes cannot be judged, so the file is fetched
       // again from the start.
       fake::HttpReply unsatisfiable = Status(416);
       unsatisfiable.sendContentRange = false;
       Replies({unsatisfiable}, 1000)(w);
     },
     kUrl,
     0,
     {"GET /f.bin | Range: bytes=1000-", "GET /f.bin"},
     kWholeEvents,
     kWhole,
     -1},
    {"ReplyWithoutStatusLineFails",
     [](TransferWorld& w) {
       // Status and body would make a good answer, but with no head sent there is no status to go
       // by. The text must not end up on disk as the file, so the row expects neither target nor
       // part.
       fake::HttpReply old = Status(200, "echo not a file");
       old.noHead = true;
       w.File().replies.push_back(old);
     },
     kUrl,
     12152,
     kGet,
     {"error 12152"},
     std::nullopt,
     -1},
    {"AuthDeclined",
     Asking(u"u", u"p"),
     kUrl,
     TransferAuthFailed,
     {"GET /f.bin"},
     {"error 0xe0000012"},
     std::nullopt,
     -1},
    {"AuthTyped",
     Then(Asking(u"u", u"p"), Typed(u"u", u"p")),
     kUrl,
     0,
     {"GET /f.bin", "GET /f.bin | auth u:p"},
     kWholeEvents,
     kWhole,
     -1},
    {"AuthKeepsResumeOffset",
     Then(Then(Asking(u"u", u"p"), Typed(u"u", u"p")), [](TransferWorld& w) { w.PartFile(1000); }),
     kUrl,
     0,
     {"GET /f.bin | Range: bytes=1000-", "GET /f.bin | Range: bytes=1000- | auth u:p"},
     kResumedEvents,
     kWhole,
     -1},
    {"ProxyAuthTyped",
     [](TransferWorld& w) {
       // The file itself asks for nothing, so the one typed answer can only be meant for the
       // proxy, and the second request shows it as "proxy" instead of "auth".
       w.File();
       w.platform.internet.proxyUser = u"pu";
       w.platform.internet.proxyPassword = u"pp";
       w.credentials.typed.push_back({u"pu", u"pp"});
     },
     kUrl,
     0,
     {"GET /f.bin", "GET /f.bin | proxy pu:pp"},
     kWholeEvents,
     kWhole,
     -1},
    {"CertificateDeclined",
     [](TransferWorld& w) {
       w.File();
       // errorDialogAnswer is left at its default, which counts as declining, so the transfer ends
       // with the certificate's own error. The one request is still in the transcript although it
       // brought no data.
       w.platform.internet.HttpServer(TransferWorld::kHost, 443).certificateError = 12045;
     },
     u"https://dl.example.test/f.bin",
     12045,
     {"GET /f.bin"},
     {"error 12045"},
     std::nullopt,
     -1},
    {"CertificateAcceptedSendsAgain",
     [](TransferWorld& w) {
       w.File(443);
       w.platform.internet.HttpServer(TransferWorld::kHost, 443).certificateError = 12037;
       // 0 is the success code, meaning the user accepts the certificate. The request then goes
       // out a second time.
       w.platform.internet.errorDialogAnswer = 0;
       // A resume is used so that the transcript proves the repeated request still carries its
       // Range line.
       w.PartFile(1000);
     },
     u"https://dl.example.test/f.bin",
     0,
     {"GET /f.bin | Range: bytes=1000-", "GET /f.bin | Range: bytes=1000-"},
     kResumedEvents,
     kWhole,
     -1},
    {"UnknownScheme",
     Replies({}),
     u"news://dl.example.test/f.bin",
     2,
     {},
     {"error 2"},
     std::nullopt,
     -1},
    {"Gopher",
     Replies({}),
     u"gopher://dl.example.test/f.bin",
     12006,
     {},
     {"error 12006"},
     std::nullopt,
     -1},
    {"UrlNotSplit", Replies({}), u"no scheme", 12006, {}, {"error 12006"}, std::nullopt, -1},
    {"NameNotResolved",
     [](TransferWorld& w) { w.platform.internet.unresolvableHosts.insert(TransferWorld::kHost); },
     kUrl,
     12007,
     {},
     {"error 12007"},
     std::nullopt,
     -1},
    {"CannotConnect", [](TransferWorld&) {}, kUrl, 12029, {}, {"error 12029"}, std::nullopt, -1},
    {"CannotConnectLeavesPart",
     [](TransferWorld& w) { w.PartFile(1000); },
     kUrl,
     12029,
     {},
     {"error 12029"},
     std::nullopt,
     1000},
    {"PartFileHeldOpen",
     Then(Replies({}, 1000),
          [](TransferWorld& w) { w.platform.files.HoldOpen(TransferWorld::kPart); }),
     kUrl,
     32,
     kGet,
     {"begin 300000", "error 32"},
     std::nullopt,
     1000},
    {"DiskFull",
     Then(Replies({}), [](TransferWorld& w) { w.platform.files.freeBytes = 100000; }),
     kUrl,
     112,
     kGet,
     {"begin 300000", "at 0", "+98304", "error 112"},
     std::nullopt,
     100000},
    {"TargetHeldOpen",
     Then(Replies({}),
          [](TransferWorld& w) {
            // The old target must survive with its content when it cannot be replaced. The
            // download is not lost either: all 300,000 bytes stay in the part file.
            w.platform.files.AddFile(TransferWorld::kTarget, "old");
            w.platform.files.HoldOpen(TransferWorld::kTarget);
          }),
     kUrl,
     183,
     kGet,
     {"begin 300000", "at 0", "+300000", "error 183"},
     std::string("old"),
     300000},
    {"TargetReplacedAtTheEnd",
     Then(Replies({}),
          [](TransferWorld& w) { w.platform.files.AddFile(TransferWorld::kTarget, "old"); }),
     kUrl, 0, kGet, kWholeEvents, kWhole, -1},
};

// Sets up the server together with its file, and returns it by reference so that a row can change
// its behaviour. Rows that need only the defaults call it for that effect.
fake::FakeFtpServer& Ftp(TransferWorld& w) { return w.FtpFile(); }

// The ftp rows, where requests holds FTP commands. A resume shows as TYPE I, REST and RETR, a
// transfer from the start as RETR alone. A login is not among the commands: a typed one leaves the
// same list as an open server.
const Transcript kFtp[] = {
    {"FtpWhole",
     [](TransferWorld& w) { Ftp(w); },
     kFtpUrl,
     0,
     {"RETR /f.bin"},
     kWholeEvents,
     kWhole,
     -1},
    {"FtpSizeFromListing",
     [](TransferWorld& w) {
       Ftp(w);
       // The size now has to come from a directory listing, so LIST precedes RETR. The total in
       // "begin" must be the same as when the size call works.
       w.platform.internet.ftpGetFileSizeIsStub = true;
     },
     kFtpUrl,
     0,
     {"LIST /f.bin", "RETR /f.bin"},
     kWholeEvents,
     kWhole,
     -1},
    {"FtpResumes",
     [](TransferWorld& w) {
       Ftp(w);
       w.PartFile(1000);
     },
     kFtpUrl,
     0,
     {"TYPE I", "REST 1000", "RETR /f.bin"},
     kResumedEvents,
     kWhole,
     -1},
    {"FtpResumesWithSizeFromListing",
     [](TransferWorld& w) {
       Ftp(w);
       w.platform.internet.ftpGetFileSizeIsStub = true;
       // Combines listing and resume: the listing comes first, then the same three commands as in
       // a plain resume.
       w.PartFile(1000);
     },
     kFtpUrl,
     0,
     {"LIST /f.bin", "TYPE I", "REST 1000", "RETR /f.bin"},
     kResumedEvents,
     kWhole,
     -1},
    {"FtpRestartRefusedStartsAgain",
     [](TransferWorld& w) {
       // The commands are the same as for a resume that works; only the server's refusal of REST
       // tells that the data will start at byte 0. The events show the restart, and the 1000 old
       // bytes are not kept in front of the new ones.
       Ftp(w).restartSupported = false;
       w.PartFile(1000);
     },
     kFtpUrl,
     0,
     {"TYPE I", "REST 1000", "RETR /f.bin"},
     kWholeEvents,
     kWhole,
     -1},
    {"FtpRestartIgnoredIsCut",
     [](TransferWorld& w) {
       // Here the server accepts REST but sends the file from byte 0. Writing began at 1000, so
       // 1000 + 300000 goes past the size of 300000. The part file holds misplaced bytes by then
       // and is emptied, so that no later resume builds on it.
       Ftp(w).restartIgnored = true;
       w.PartFile(1000);
     },
     kFtpUrl,
     TransferTooLong,
     {"TYPE I", "REST 1000", "RETR /f.bin"},
     {"begin 300000", "at 1000", "+300000", "error 0xe0000019"},
     std::nullopt,
     0},
    {"FtpCompleteThenBrokenCompletes",
     [](TransferWorld& w) {
       fake::FakeFtpServer& server = Ftp(w);
       // The break comes exactly at the file's size. All bytes are there, so the error must not
       // spoil the result.
       server.cutAt = 300000;
       server.cutError = 12030;
     },
     kFtpUrl,
     0,
     {"RETR /f.bin"},
     kWholeEvents,
     kWhole,
     -1},
    {"FtpCompletePart",
     [](TransferWorld& w) {
       Ftp(w);
       // Resuming at 300000 yields no data, which is reported as TransferNothingToFetch with the
       // part file left alone. Over HTTP a 416 that confirms the size completes the same part file
       // instead.
       w.PartFile(300000);
     },
     kFtpUrl,
     TransferNothingToFetch,
     {"TYPE I", "REST 300000", "RETR /f.bin"},
     {"error 0xe0000010"},
     std::nullopt,
     300000},
    {"FtpOlderClientNeverResumes",
     [](TransferWorld& w) {
       Ftp(w);
       // With this version neither the size call nor REST is used: the size comes from LIST, and
       // the part file of 1000 bytes is overwritten from byte 0.
       w.SetIeVersion(u"4.72.3110.0");
       w.PartFile(1000);
     },
     kFtpUrl,
     0,
     {"LIST /f.bin", "RETR /f.bin"},
     kWholeEvents,
     kWhole,
     -1},
    {"FtpEndsShort",
     [](TransferWorld& w) { Ftp(w).cutAt = 70000; },
     kFtpUrl,
     TransferIncomplete,
     {"RETR /f.bin"},
     {"begin 300000", "at 0", "+70000", "error 0xe000000f"},
     std::nullopt,
     70000},
    {"FtpBrokenNeverReconnects",
     [](TransferWorld& w) {
       fake::FakeFtpServer& server = Ftp(w);
       server.cutAt = 70000;
       // Over HTTP this error leads to a reconnect. Here it is returned as it is after one RETR,
       // and the 70,000 bytes stay for a later attempt.
       server.cutError = 12030;
     },
     kFtpUrl,
     12030,
     {"RETR /f.bin"},
     {"begin 300000", "at 0", "+70000", "error 12030"},
     std::nullopt,
     70000},
    {"FtpLoginRefused",
     [](TransferWorld& w) {
       fake::FakeFtpServer& server = Ftp(w);
       // No answer is typed and the URL has no credentials, so the login fails before any command
       // for the file is sent.
       server.user = u"u";
       server.password = u"p";
     },
     kFtpUrl,
     12015,
     {},
     {"error 12015"},
     std::nullopt,
     -1},
    {"FtpLoginTyped",
     [](TransferWorld& w) {
       fake::FakeFtpServer& server = Ftp(w);
       server.user = u"u";
       server.password = u"p";
       // The only difference from the refused login: one typed answer is enough for the transfer
       // to go through.
       w.credentials.typed.push_back({u"u", u"p"});
     },
     kFtpUrl,
     0,
     {"RETR /f.bin"},
     kWholeEvents,
     kWhole,
     -1},
    {"FtpLoginInUrl",
     [](TransferWorld& w) {
       fake::FakeFtpServer& server = Ftp(w);
       // Nothing is typed here, so the row passes only if the name and password are taken from the
       // URL.
       server.user = u"u";
       server.password = u"p";
     },
     u"ftp://u:p@dl.example.test/f.bin",
     0,
     {"RETR /f.bin"},
     kWholeEvents,
     kWhole,
     -1},
    {"FtpMissingFile",
     [](TransferWorld& w) { Ftp(w); },
     u"ftp://dl.example.test/none.bin",
     12003,
     {"RETR /none.bin"},
     {"error 12003"},
     std::nullopt,
     -1},
};

// Small enough to copy, as the test framework does with parameters. The pointer refers to an
// element of kHttp or kFtp, which live until the program ends.
struct Row {
  const Transcript* transcript;
  AnswerMode mode;
};

std::vector<Row> AllRows() {
  std::vector<Row> rows;
  for (AnswerMode mode :
       {AnswerMode::AtOnce, AnswerMode::LaterCountInError, AnswerMode::LaterCountInNumber}) {
    // t must stay a reference: its address is stored in the row, and the address of a loop copy
    // would be dangling after each pass.
    for (const Transcript& t : kHttp) rows.push_back({&t, mode});
    for (const Transcript& t : kFtp) rows.push_back({&t, mode});
  }
  return rows;
}

// The test framework finds this through the argument's namespace, so it must stay in the same one
// as Row. Without it a failure would print the raw bytes of the struct.
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.transcript->name << " " << testing::ModeName(row.mode);
}

class TransferTranscript : public ::testing::TestWithParam<Row> {};

// Prepares a world, runs one transfer in it and compares everything visible from outside. The
// checks are EXPECT, not ASSERT, so one failing row shows all its differences at once.
TEST_P(TransferTranscript, MatchesItsTranscript) {
  const Transcript& t = *GetParam().transcript;
  // A new world for each row and mode, so queued replies, files and typed answers cannot leak into
  // the next test.
  TransferWorld world(GetParam().mode);
  t.script(world);
  world.Run(t.url);

  EXPECT_EQ(testing::CodeText(world.result), testing::CodeText(t.result));
  // Decides which log to compare. URLs with other schemes, and the one with no scheme at all, are
  // checked against the HTTP requests, which must then be empty.
  const bool ftp = TextView(t.url).substr(0, 4) == u"ftp:";
  EXPECT_EQ(ftp ? world.FtpCommands() : world.Requests(), t.requests);
  EXPECT_EQ(world.observer.events, t.events);
  fake::FakeFiles& files = world.platform.files;
  if (t.target) {
    EXPECT_TRUE(files.Exists(TransferWorld::kTarget));
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings, up to 400,000 bytes
    // each, when they differ.
    EXPECT_TRUE(files.Contents(TransferWorld::kTarget) == *t.target) << "target differs";
  } else {
    EXPECT_FALSE(files.Exists(TransferWorld::kTarget));
  }
  if (t.partLength < 0) {
    EXPECT_FALSE(files.Exists(TransferWorld::kPart));
  } else {
    // The content is checked as well as the length: a later resume appends to these bytes, so they
    // must be exactly the beginning of the file.
    EXPECT_TRUE(files.Contents(TransferWorld::kPart) == Pattern(t.partLength))
        << "part file of " << files.Contents(TransferWorld::kPart).size() << " bytes";
  }

  // What every transfer keeps to, whatever its outcome.
  const fake::FakeInternet& client = world.platform.internet;
  // These hold for failed and cancelled transfers too. Every handle must be closed, and by its own
  // call instead of through its parent. No read may exceed 51200 bytes, and no call may be made
  // while an earlier one is still pending.
  EXPECT_EQ(client.OpenHandles(), 0);
  EXPECT_EQ(client.closedWithParent, 0);
  EXPECT_FALSE(client.readBeyondAvailable);
  EXPECT_FALSE(client.callWhileOutstanding);
  EXPECT_LE(client.largestRead, 51200u);
  EXPECT_FALSE(world.observer.stuck);
}

INSTANTIATE_TEST_SUITE_P(Transfers, TransferTranscript, ::testing::ValuesIn(AllRows()),
                         [](const ::testing::TestParamInfo<Row>& row) {
                           // The mode has to be in the name because every transcript occurs once
                           // per mode, and the framework rejects duplicate names.
                           return std::string(row.param.transcript->name) + "_" +
                                  testing::ModeName(row.param.mode);
                         });

}  // namespace
}  // namespace prereq
