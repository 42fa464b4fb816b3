// The run's one credentials provider: asks the user and keeps, in memory only, the pairs the
// user asked to remember, each for the place it was typed for.
#pragma once

#include <vector>

#include "download/credentials_provider.h"
#include "download/credentials_question.h"

namespace prereq {

class SharedCredentialsProvider final : public CredentialsProvider {
 public:
  explicit SharedCredentialsProvider(CredentialsQuestion& question) : question_(question) {}
  SharedCredentialsProvider(const SharedCredentialsProvider&) = delete;
  SharedCredentialsProvider& operator=(const SharedCredentialsProvider&) = delete;

  // A pair remembered for the same host, port, realm and kind (server or proxy) is handed out
  // without a question, unless the server has just refused it: then it is forgotten and the user
  // is asked again.
  bool GetCredentials(const CredentialsRequest& request, Text* user, Text* password) override;

 private:
  struct Remembered {
    CredentialsRequest scope;
    Text user;
    Text password;
  };
  Remembered* Find(const CredentialsRequest& request);
  void Forget(const CredentialsRequest& request);

  CredentialsQuestion& question_;
  std::vector<Remembered> remembered_;
};

}  // namespace prereq
