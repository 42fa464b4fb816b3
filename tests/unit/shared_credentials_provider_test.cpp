#include "download/shared_credentials_provider.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;

// Plays the user: answers each question with the next scripted answer (none left: Cancel) and
// records what was asked.
class ScriptedQuestion final : public CredentialsQuestion {
 public:
  std::deque<CredentialsAnswer> answers;
  std::vector<std::string> asked;  // "host realm"

  bool Ask(TextView host, TextView realm, CredentialsAnswer* answer) override {
    asked.push_back(Narrow(Text(host)) + " " + Narrow(Text(realm)));
    if (answers.empty()) return false;
    *answer = answers.front();
    answers.pop_front();
    return true;
  }
};

CredentialsRequest Server(const char16_t* host, uint32_t port = 80, const char16_t* realm = u"r") {
  return {host, port, realm, false, false};
}

class SharedCredentialsProviderTest : public ::testing::Test {
 protected:
  ScriptedQuestion user;
  SharedCredentialsProvider provider{user};

  // "user:password", or "declined".
  std::string Get(const CredentialsRequest& request) {
    Text name = u"untouched", password = u"untouched";
    if (!provider.GetCredentials(request, &name, &password)) {
      EXPECT_EQ(name, u"untouched");
      return "declined";
    }
    return Narrow(name) + ":" + Narrow(password);
  }
};

TEST_F(SharedCredentialsProviderTest, WithoutRememberEveryRequestAsks) {
  user.answers = {{u"ann", u"pw1", false}, {u"bob", u"pw2", false}};
  EXPECT_EQ(Get(Server(u"a.test")), "ann:pw1");
  EXPECT_EQ(Get(Server(u"a.test")), "bob:pw2");
  EXPECT_EQ(Get(Server(u"a.test")), "declined") << "Cancel";
  EXPECT_EQ(user.asked, (std::vector<std::string>{"a.test r", "a.test r", "a.test r"}));
}

TEST_F(SharedCredentialsProviderTest, RememberedPairGoesOnlyWhereItWasTyped) {
  user.answers = {{u"ann", u"secret", true}};
  EXPECT_EQ(Get(Server(u"a.test", 8080, u"Files")), "ann:secret");
  EXPECT_EQ(Get(Server(u"A.Test", 8080, u"Files")), "ann:secret") << "host names ignore case";
  EXPECT_EQ(user.asked.size(), 1u);

  const struct {
    const char* what;
    CredentialsRequest request;
  } elsewhere[] = {
      {"another host", Server(u"b.test", 8080, u"Files")},
      {"another port", Server(u"a.test", 8081, u"Files")},
      {"another realm", Server(u"a.test", 8080, u"Admin")},
      {"a realm differing in case", Server(u"a.test", 8080, u"files")},
      {"the same place as a proxy", {u"a.test", 8080, u"Files", true, false}},
  };
  for (const auto& c : elsewhere) {
    user.asked.clear();
    EXPECT_EQ(Get(c.request), "declined") << c.what;
    EXPECT_EQ(user.asked.size(), 1u) << c.what << ": the user is asked";
  }
  EXPECT_EQ(Get(Server(u"a.test", 8080, u"Files")), "ann:secret") << "declining elsewhere keeps it";
}

TEST_F(SharedCredentialsProviderTest, ProxyAndServerKeepTheirOwnPairs) {
  const CredentialsRequest proxy{u"proxy.test", 3128, u"Squid", true, false};
  const CredentialsRequest server = Server(u"files.test", 80, u"Squid");
  user.answers = {{u"p", u"proxy-pw", true}, {u"s", u"server-pw", true}};
  EXPECT_EQ(Get(proxy), "p:proxy-pw");
  EXPECT_EQ(Get(server), "s:server-pw");
  EXPECT_EQ(Get(proxy), "p:proxy-pw");
  EXPECT_EQ(Get(server), "s:server-pw");
  EXPECT_EQ(user.asked.size(), 2u);
}

TEST_F(SharedCredentialsProviderTest, ARejectedRememberedPairIsForgottenAndTheUserAsked) {
  const CredentialsRequest first = Server(u"a.test");
  CredentialsRequest rejected = first;
  rejected.previousRejected = true;
  user.answers = {{u"ann", u"wrong", true}, {u"ann", u"right", false}};
  EXPECT_EQ(Get(first), "ann:wrong");
  EXPECT_EQ(Get(rejected), "ann:right") << "asked again, not handed the refused pair";
  EXPECT_EQ(user.asked.size(), 2u);
  EXPECT_EQ(Get(rejected), "declined") << "the refused pair is gone; Cancel ends it";
  EXPECT_EQ(Get(first), "declined") << "the refused pair is not remembered any more";
}

TEST_F(SharedCredentialsProviderTest, ALaterRememberReplacesTheEarlierPair) {
  CredentialsRequest rejected = Server(u"a.test");
  rejected.previousRejected = true;
  user.answers = {{u"ann", u"old", true}, {u"ann", u"new", true}};
  EXPECT_EQ(Get(Server(u"a.test")), "ann:old");
  EXPECT_EQ(Get(rejected), "ann:new");
  EXPECT_EQ(Get(Server(u"a.test")), "ann:new");
  EXPECT_EQ(user.asked.size(), 2u);
}

TEST_F(SharedCredentialsProviderTest, AnEmptyUserNameIsNotRemembered) {
  user.answers = {{u"", u"pw", true}, {u"ann", u"pw", false}};
  EXPECT_EQ(Get(Server(u"a.test")), ":pw");
  EXPECT_EQ(Get(Server(u"a.test")), "ann:pw");
  EXPECT_EQ(user.asked.size(), 2u);
}

}  // namespace
}  // namespace prereq
