// Reading back the entries a test's log wrote into the fake file system.
#pragma once

#include <string>
#include <vector>

#include "fakes/fake_files.h"
#include "platform/types.h"

namespace prereq::testing {

// The message of every time-stamped entry ("2013-05-07 @14:02:09-message"), in order; the
// header and the system block are left out.
inline std::vector<Text> LogMessages(const fake::FakeFiles& files, TextView path) {
  const std::string bytes = files.Contents(path);
  Text text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  constexpr size_t kStamp = 21;  // "2013-05-07 @14:02:09-"
  std::vector<Text> messages;
  size_t start = 0;
  for (size_t end = text.find(u"\r\n"); end != Text::npos; end = text.find(u"\r\n", start)) {
    const Text line = text.substr(start, end - start);
    if (line.size() >= kStamp && line[10] == u' ' && line[11] == u'@' && line[kStamp - 1] == u'-') {
      messages.push_back(line.substr(kStamp));
    }
    start = end + 2;
  }
  return messages;
}

}  // namespace prereq::testing
