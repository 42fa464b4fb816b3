/*
 * Gets a pair from the provider, sets it on the handle as user name and password options, then
 * tells the provider. The count of tries lives in the object, so one object has to serve all tries
 * of an open.
 */
#include "download/credentials.h"

namespace prereq {

bool CredentialTries::Obtain(TransferState& transfer, TextView url, const CredentialsScope& scope,
                             InternetHandle handle, Text* user, Text* password) {
  CredentialsProvider* provider = transfer.credentials;
  if (provider == nullptr || tries_ >= kTries) return false;
  // Counted before asking, so a declined question uses up a try too.
  const bool first = tries_++ == 0;
  if (!(first && provider->GetRememberedCredentials(scope, user, password)) &&
      !provider->AskCredentials(url, scope, transfer.settings.owner, user, password)) {
    return false;
  }
  Internet& internet = transfer.platform.internet;
  internet.SetOptionText(
      handle, scope.proxy ? win::kInternetOptionProxyUsername : win::kInternetOptionUsername,
      *user);
  internet.SetOptionText(
      handle, scope.proxy ? win::kInternetOptionProxyPassword : win::kInternetOptionPassword,
      *password);
  provider->CredentialsApplied();
  return true;
}

}  // namespace prereq
