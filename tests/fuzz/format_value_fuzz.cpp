// FormatValue over hostile text: the input is UTF-16LE text to format; a registry value and an
// environment variable of the fake world hold parts of the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/registry_text.h"
#include "fakes/fake_platform.h"
#include "machine/value_formatter.h"

namespace {

using prereq::RegistryRoot;
using prereq::Text;

Text TextOf(const uint8_t* data, size_t size) {
  Text text;
  for (size_t i = 0; i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  return text;
}

void BuildWorld(prereq::fake::FakePlatform& platform, const uint8_t* data, size_t size) {
  platform.environment.SetVariable(u"A", u"[WindowsFolder]%A%!HKLM\\K\\V!");
  platform.environment.SetVariable(u"B", TextOf(data, size));
  platform.shell.SetFolder(prereq::win::kCsidlProgramFiles, u"C:\\Program Files");
  platform.shell.SetFolderWithoutPath(prereq::win::kCsidlAppData);
  platform.shell.SetShfolderFolder(prereq::win::kCsidlFonts, u"C:\\windows\\Fonts");
  // The first byte picks the value's type; the rest is its data, odd sizes included.
  const uint32_t type = size > 0 ? data[0] % 8 : prereq::win::kRegSz;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  platform.registry.AddValue(RegistryRoot::LocalMachine, u"K", u"V", type, bytes.substr(size > 0));
  platform.registry.SetString(RegistryRoot::Users, u"K", u"", TextOf(data, size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  prereq::fake::FakePlatform platform;
  BuildWorld(platform, data, size);
  prereq::ValueFormatter formatter(platform.Get());
  const Text text = TextOf(data, size);
  const Text formatted = formatter.FormatValue(text);
  // A second run over the same text with the caches filled must give the same result.
  if (formatter.FormatValue(text) != formatted) __builtin_trap();
  Text value;
  formatter.ResolveFolderProperty(text, &value);
  prereq::ReadRegistryReference(platform.Get().registry, text);
  prereq::ReadRegistryReference(platform.Get().registry, u"HKLM\\K\\V");
  return 0;
}
