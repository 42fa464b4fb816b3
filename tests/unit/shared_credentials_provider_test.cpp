#include "download/shared_credentials_provider.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "download/internet_transfer.h"
#include "unit/text_util.h"
#include "unit/transfer_world.h"

namespace prereq {
namespace {

using testing::Narrow;

// Plays the user: answers each question with the next scripted answer (none left: Cancel) and
// records what was asked.
class ScriptedQuestion final : public CredentialsQuestion {
 public:
  std::deque<CredentialsAnswer> answers;
  std::vector<std::string> asked;  // "host realm"
  std::vector<WindowHandle> owners;

  bool Ask(WindowHandle owner, TextView host, TextView realm, CredentialsAnswer* answer) override {
    asked.push_back(Narrow(Text(host)) + " " + Narrow(Text(realm)));
    owners.push_back(owner);
    if (answers.empty()) return false;
    *answer = answers.front();
    answers.pop_front();
    return true;
  }
};

CredentialsScope Server(const char16_t* host, uint16_t port = 80, const char16_t* realm = u"r") {
  return {host, port, realm, false};
}

class SharedCredentialsProviderTest : public ::testing::Test {
 protected:
  fake::FakePlatform world;
  ScriptedQuestion user;
  SharedCredentialsProvider provider{world.internet, user};

  // "user:password", or "none" (nothing remembered) / "declined" (the user cancelled).
  std::string Remembered(const CredentialsScope& scope) {
    Text name = u"untouched", password = u"untouched";
    if (!provider.GetRememberedCredentials(scope, &name, &password)) {
      EXPECT_EQ(name, u"untouched");
      return "none";
    }
    return Narrow(name) + ":" + Narrow(password);
  }
  std::string Ask(const CredentialsScope& scope, TextView url = u"http://a.test/f.bin") {
    Text name = u"untouched", password = u"untouched";
    if (!provider.AskCredentials(url, scope, 0, &name, &password)) {
      EXPECT_EQ(name, u"untouched");
      return "declined";
    }
    return Narrow(name) + ":" + Narrow(password);
  }
};

TEST_F(SharedCredentialsProviderTest, TheQuestionShowsTheUrlsHostAndTheRealm) {
  user.answers = {{u"ann", u"pw1", false}};
  EXPECT_EQ(Ask(Server(u"a.test", 8080, u"Files"), u"http://files.test:8080/x?y"), "ann:pw1");
  EXPECT_EQ(Ask(Server(u"a.test"), u"not a url"), "declined");
  EXPECT_EQ(user.asked, (std::vector<std::string>{"files.test Files", " r"}))
      << "a URL that cannot be split shows an empty host";
  EXPECT_EQ(Remembered(Server(u"a.test", 8080, u"Files")), "none") << "not asked to remember";
}

TEST_F(SharedCredentialsProviderTest, ARememberedPairGoesOnlyWhereItWasTyped) {
  user.answers = {{u"ann", u"secret", true}};
  EXPECT_EQ(Ask(Server(u"a.test", 8080, u"Files")), "ann:secret");
  EXPECT_EQ(Remembered(Server(u"a.test", 8080, u"Files")), "ann:secret");
  EXPECT_EQ(Remembered(Server(u"A.Test", 8080, u"Files")), "ann:secret") << "hosts ignore case";

  const struct {
    const char* what;
    CredentialsScope scope;
  } elsewhere[] = {
      {"another host", Server(u"b.test", 8080, u"Files")},
      {"another port", Server(u"a.test", 8081, u"Files")},
      {"another realm", Server(u"a.test", 8080, u"Admin")},
      {"a realm differing in case", Server(u"a.test", 8080, u"files")},
      {"the same place as a proxy", {u"a.test", 8080, u"Files", true}},
  };
  for (const auto& c : elsewhere) EXPECT_EQ(Remembered(c.scope), "none") << c.what;
  EXPECT_EQ(user.asked.size(), 1u);
}

TEST_F(SharedCredentialsProviderTest, ProxyAndServerKeepTheirOwnPairs) {
  const CredentialsScope proxy{u"", 0, u"Squid", true};
  const CredentialsScope server = Server(u"files.test", 80, u"Squid");
  user.answers = {{u"p", u"proxy-pw", true}, {u"s", u"server-pw", true}};
  EXPECT_EQ(Ask(proxy), "p:proxy-pw");
  EXPECT_EQ(Ask(server), "s:server-pw");
  EXPECT_EQ(Remembered(proxy), "p:proxy-pw");
  EXPECT_EQ(Remembered(server), "s:server-pw");
}

TEST_F(SharedCredentialsProviderTest, AQuestionForARememberedPlaceForgetsTheRefusedPair) {
  // The transfer asks for a place with a remembered pair only once the server refused it.
  user.answers = {{u"ann", u"wrong", true}, {u"ann", u"right", false}, {u"ann", u"new", true}};
  EXPECT_EQ(Ask(Server(u"a.test")), "ann:wrong");
  EXPECT_EQ(Ask(Server(u"a.test")), "ann:right");
  EXPECT_EQ(Remembered(Server(u"a.test")), "none") << "the refused pair is gone";
  EXPECT_EQ(Ask(Server(u"a.test")), "ann:new");
  EXPECT_EQ(Remembered(Server(u"a.test")), "ann:new") << "a later answer is remembered";
  EXPECT_EQ(Ask(Server(u"a.test")), "declined") << "Cancel";
  EXPECT_EQ(Remembered(Server(u"a.test")), "none");
}

TEST_F(SharedCredentialsProviderTest, AnEmptyUserNameIsNotRemembered) {
  user.answers = {{u"", u"pw", true}};
  EXPECT_EQ(Ask(Server(u"a.test")), ":pw");
  EXPECT_EQ(Remembered(Server(u"a.test")), "none");
}

TEST_F(SharedCredentialsProviderTest, TheOwnerIsPassedOn) {
  Text name, password;
  provider.AskCredentials(u"http://a.test/", Server(u"a.test"), 77, &name, &password);
  EXPECT_EQ(user.owners, std::vector<WindowHandle>{77});
}

// Whole downloads from two servers that both want a login, through the real transfer.
TEST(SharedCredentialsWithTransfers, APasswordTypedForOneServerIsNeverSentToAnother) {
  testing::TransferWorld world;
  for (const char16_t* host : {u"a.test", u"b.test"}) {
    fake::HttpResource& file =
        world.platform.internet.AddResource(host, 80, u"/f.bin", testing::Pattern(5000));
    file.user = host[0] == u'a' ? u"ann" : u"bob";
    file.password = host[0] == u'a' ? u"pw-a" : u"pw-b";
  }
  ScriptedQuestion user;
  user.answers = {{u"ann", u"pw-a", true}, {u"bob", u"pw-b", false}};
  SharedCredentialsProvider provider(world.platform.internet, user);
  auto download = [&](const char16_t* url, const char16_t* target) {
    InternetTransfer transfer(world.platform.Get(), &world.observer, u"C:\\dl", &provider);
    const uint32_t started = transfer.Start(url, target, 0, true, u"", false);
    return started != 0 ? started : transfer.Wait();
  };
  EXPECT_EQ(download(u"http://a.test/f.bin", u"C:\\dl\\1.bin"), 0u);
  EXPECT_EQ(download(u"http://a.test/f.bin", u"C:\\dl\\2.bin"), 0u);
  EXPECT_EQ(user.asked, std::vector<std::string>{"a.test Files"}) << "remembered for a.test";
  EXPECT_EQ(download(u"http://b.test/f.bin", u"C:\\dl\\3.bin"), 0u);
  EXPECT_EQ(user.asked, (std::vector<std::string>{"a.test Files", "b.test Files"}));
  for (const fake::SentRequest& request : world.platform.internet.requests) {
    if (request.host == u"b.test") {
      EXPECT_NE(request.password, u"pw-a") << "a.test's password went to b.test";
    }
  }
  EXPECT_EQ(world.platform.files.Contents(u"C:\\dl\\3.bin"), testing::Pattern(5000));
}

}  // namespace
}  // namespace prereq
