#pragma once

#include "platform/internet.h"

namespace prereq::win32 {

class Win32Internet final : public Internet {
 public:
  uint32_t CrackUrl(TextView url, UrlParts* parts) override;
};

}  // namespace prereq::win32
