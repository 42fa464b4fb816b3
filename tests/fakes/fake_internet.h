// URL splitting done in the fake itself, by the rules InternetCrackUrlW follows.
#pragma once

#include "platform/internet.h"

namespace prereq::fake {

class FakeInternet final : public Internet {
 public:
  // The next CrackUrl fails with this error.
  void FailCrackUrl(uint32_t error) { failCrackUrl_ = error; }
  int crackUrlCalls = 0;

  uint32_t CrackUrl(TextView url, UrlParts* parts) override;

 private:
  uint32_t failCrackUrl_ = 0;
};

}  // namespace prereq::fake
