// Where a transfer gets a user name and password when a server, a proxy or an FTP login asks.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace prereq {

// The place credentials are asked for. A provider that remembers a pair keeps it for this place
// only, so that a password typed for one server is never handed to another.
struct CredentialsScope {
  // The server's host name and port, after any redirect. For a proxy: the proxy text the transfer
  // was given (empty for the system's proxy settings) and port 0.
  Text host;
  uint16_t port = 0;
  Text realm;  // from the authentication header; "FTP Server" for an FTP login
  bool proxy = false;
};

// Called on the transfer's worker thread.
class CredentialsProvider {
 public:
  virtual ~CredentialsProvider() = default;
  // At the start of every open.
  virtual void BeginAuthentication() = 0;
  // True with both texts when a pair was remembered for this scope.
  virtual bool GetRememberedCredentials(const CredentialsScope& scope, Text* user,
                                        Text* password) = 0;
  // After the credentials were handed to the internet client.
  virtual void CredentialsApplied() = 0;
  // Asks the user; false when the user declines. url is where the request is, after redirects.
  virtual bool AskCredentials(TextView url, const CredentialsScope& scope, WindowHandle owner,
                              Text* user, Text* password) = 0;
};

}  // namespace prereq
