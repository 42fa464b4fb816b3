/*
 * Reads the major version from one registry key, trying the "Version" text before the old "IVer"
 * code, and gives no value when the key is missing or neither can be used, which the version 5
 * test counts as no.
 */
#include "machine/ie_version.h"

#include "base/registry_text.h"
#include "base/version.h"

namespace prereq {
namespace {

std::optional<int32_t> FromIVer(TextView code) {
  if (code == u"100") return 1;
  if (code == u"101" || code == u"102") return 2;
  if (code == u"103") return 3;
  return std::nullopt;
}

}  // namespace

std::optional<int32_t> IeMajorVersion(Registry& registry) {
  uint32_t error = 0;
  std::unique_ptr<RegistryKey> key = registry.OpenKeyEx(
      RegistryRoot::LocalMachine, u"Software\\Microsoft\\Internet Explorer", win::kKeyRead, &error);
  if (key == nullptr) return std::nullopt;
  Text version;
  if (ReadRegistryText(*key, u"Version", &version)) {
    const size_t dot = version.find(u'.');
    // The second dot is required: "5.50.4134.0600" gives 5, while "4.0" falls through to "IVer".
    if (dot != Text::npos && version.find(u'.', dot + 1) != Text::npos) {
      return DecimalValue(TextView(version).substr(0, dot));
    }
  }
  Text code;
  if (!ReadRegistryText(*key, u"IVer", &code)) return std::nullopt;
  return FromIVer(code);
}

bool IeAtLeast5(Registry& registry) {
  const std::optional<int32_t> major = IeMajorVersion(registry);
  return major.has_value() && *major >= 5;
}

}  // namespace prereq
