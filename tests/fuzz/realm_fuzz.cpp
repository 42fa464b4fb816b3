// The realm comes from a server's authentication header: any header must read safely, and the
// realm is always a piece of it.
#include <cstddef>
#include <cstdint>

#include "download/realm.h"
#include "fuzz_text.h"

using prereq::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const prereq::Text header = prereq::fuzz::TextOf(data, size);
  const prereq::Text realm = prereq::RealmOf(header);
  Require(realm.size() < header.size() || header.empty());
  Require(realm.find(u',') == prereq::Text::npos);
  if (!realm.empty()) Require(header.find(realm) != prereq::Text::npos);
  // The scheme word is never looked at: another scheme word gives the same realm.
  const size_t blank = header.find(u' ');
  if (blank != prereq::Text::npos) {
    Require(prereq::RealmOf(u"X" + header.substr(blank)) == realm);
  } else {
    Require(realm.empty());
  }
  return 0;
}
