// Obtaining a user name and password for one open, and handing them to the internet client.
#pragma once

#include "download/credentials_provider.h"
#include "download/transfer_state.h"

namespace prereq {

// The credentials one open may try. A remembered pair is tried only first: when the server
// rejects it, the user is asked. After kTries pairs the open gives up, so a pair the server keeps
// rejecting never makes it repeat without end.
class CredentialTries {
 public:
  static constexpr int kTries = 3;

  // Without a provider, after the last try, or when the user declines: false. Otherwise the
  // pair is set on handle (as proxy or server credentials, as the scope says), the provider is
  // told, and the pair is given back in *user and *password.
  bool Obtain(TransferState& transfer, TextView url, const CredentialsScope& scope,
              InternetHandle handle, Text* user, Text* password);

 private:
  int tries_ = 0;
};

}  // namespace prereq
