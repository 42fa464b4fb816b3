// The run's one credentials provider: asks the user and keeps, in memory only, the pairs the
// user asked to remember, each for the place it was typed for.
#pragma once

#include <vector>

#include "download/credentials_provider.h"
#include "download/credentials_question.h"
#include "platform/internet.h"

namespace prereq {

class SharedCredentialsProvider final : public CredentialsProvider {
 public:
  SharedCredentialsProvider(Internet& internet, CredentialsQuestion& question)
      : internet_(internet), question_(question) {}
  SharedCredentialsProvider(const SharedCredentialsProvider&) = delete;
  SharedCredentialsProvider& operator=(const SharedCredentialsProvider&) = delete;

  void BeginAuthentication() override {}
  // The pair remembered for the same host, port, realm and kind (server or proxy), if any.
  bool GetRememberedCredentials(const CredentialsScope& scope, Text* user, Text* password) override;
  void CredentialsApplied() override {}
  // The question shows the host of the URL (empty when it cannot be split) and the realm. A pair
  // remembered for the scope is forgotten first: the transfer asks for such a place only after
  // the server refused that pair.
  bool AskCredentials(TextView url, const CredentialsScope& scope, WindowHandle owner, Text* user,
                      Text* password) override;

 private:
  // The password is wiped when the entry goes.
  struct Remembered {
    Remembered(CredentialsScope s, Text u, Text p)
        : scope(std::move(s)), user(std::move(u)), password(std::move(p)) {}
    Remembered(const Remembered&) = default;
    Remembered(Remembered&&) = default;
    Remembered& operator=(const Remembered&) = default;
    Remembered& operator=(Remembered&&) = default;
    ~Remembered() { WipeText(&password); }
    CredentialsScope scope;
    Text user;
    Text password;
  };
  const Remembered* Find(const CredentialsScope& scope) const;
  void Forget(const CredentialsScope& scope);

  Internet& internet_;
  CredentialsQuestion& question_;
  std::vector<Remembered> remembered_;
};

}  // namespace prereq
