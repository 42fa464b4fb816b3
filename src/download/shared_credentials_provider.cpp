#include "download/shared_credentials_provider.h"

#include <algorithm>

namespace prereq {
namespace {

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; }

// Host names are compared without regard to case; realms exactly, as servers send them.
bool SameHost(TextView a, TextView b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char16_t x, char16_t y) { return AsciiLower(x) == AsciiLower(y); });
}

bool SameScope(const CredentialsRequest& a, const CredentialsRequest& b) {
  return a.isProxy == b.isProxy && a.port == b.port && a.realm == b.realm &&
         SameHost(a.host, b.host);
}

}  // namespace

SharedCredentialsProvider::Remembered* SharedCredentialsProvider::Find(
    const CredentialsRequest& request) {
  for (Remembered& entry : remembered_) {
    if (SameScope(entry.scope, request)) return &entry;
  }
  return nullptr;
}

void SharedCredentialsProvider::Forget(const CredentialsRequest& request) {
  remembered_.erase(
      std::remove_if(remembered_.begin(), remembered_.end(),
                     [&](const Remembered& entry) { return SameScope(entry.scope, request); }),
      remembered_.end());
}

bool SharedCredentialsProvider::GetCredentials(const CredentialsRequest& request, Text* user,
                                               Text* password) {
  if (request.previousRejected) Forget(request);
  if (const Remembered* entry = Find(request)) {
    *user = entry->user;
    *password = entry->password;
    return true;
  }
  CredentialsAnswer answer;
  if (!question_.Ask(request.host, request.realm, &answer)) return false;
  // An empty user name is never remembered, as nothing was given to remember.
  if (answer.remember && !answer.user.empty()) {
    Remembered entry{request, answer.user, answer.password};
    entry.scope.previousRejected = false;
    remembered_.push_back(std::move(entry));
  }
  *user = std::move(answer.user);
  *password = std::move(answer.password);
  return true;
}

}  // namespace prereq
