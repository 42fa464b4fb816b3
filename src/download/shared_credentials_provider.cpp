#include "download/shared_credentials_provider.h"

#include <algorithm>

#include "text/text_compare.h"

namespace prereq {
namespace {

// Host names are compared without regard to case; realms exactly, as servers send them.
bool SameScope(const CredentialsScope& a, const CredentialsScope& b) {
  return a.proxy == b.proxy && a.port == b.port && a.realm == b.realm &&
         EqualIgnoringCase(a.host, b.host);
}

}  // namespace

const SharedCredentialsProvider::Remembered* SharedCredentialsProvider::Find(
    const CredentialsScope& scope) const {
  for (const Remembered& entry : remembered_) {
    if (SameScope(entry.scope, scope)) return &entry;
  }
  return nullptr;
}

void SharedCredentialsProvider::Forget(const CredentialsScope& scope) {
  remembered_.erase(
      std::remove_if(remembered_.begin(), remembered_.end(),
                     [&](const Remembered& entry) { return SameScope(entry.scope, scope); }),
      remembered_.end());
}

bool SharedCredentialsProvider::GetRememberedCredentials(const CredentialsScope& scope, Text* user,
                                                         Text* password) {
  const Remembered* entry = Find(scope);
  if (entry == nullptr) return false;
  *user = entry->user;
  *password = entry->password;
  return true;
}

bool SharedCredentialsProvider::AskCredentials(TextView url, const CredentialsScope& scope,
                                               WindowHandle owner, Text* user, Text* password) {
  Forget(scope);
  UrlParts parts;
  const Text host = internet_.CrackUrl(url, &parts) == 0 ? parts.host : Text();
  CredentialsAnswer answer;
  if (!question_.Ask(owner, host, scope.realm, &answer)) return false;
  // An empty user name is never remembered, as nothing was given to remember.
  if (answer.remember && !answer.user.empty()) {
    remembered_.push_back({scope, answer.user, answer.password});
  }
  *user = std::move(answer.user);
  *password = std::move(answer.password);
  return true;
}

}  // namespace prereq
