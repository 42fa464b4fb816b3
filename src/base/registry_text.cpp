/*
 * Turns a one-line registry reference into the text of the value it names. ReadRegistryReference
 * splits the reference, opens the key under the parsed root and hands it to ReadRegistryText,
 * which fetches the raw bytes and decodes them by type. The decoders are given a byte count along
 * with the buffer, because the buffer can be larger than the value.
 */
#include "base/registry_text.h"

#include <vector>

#include "text/text_format.h"

namespace prereq {
namespace {

constexpr uint32_t kFirstBufferBytes = 200;

// Stored strings need not end in a NUL, so the byte count ends the loop as well; an odd last byte
// is ignored.
Text TextUpToNul(const std::vector<uint8_t>& data, size_t bytes) {
  Text text;
  for (size_t i = 0; i + 1 < bytes; i += 2) {
    const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit == u'\0') break;
    text.push_back(unit);
  }
  return text;
}

// Little-endian, as the registry stores it; a value shorter than 4 bytes counts the missing
// bytes as zero.
uint32_t DwordOf(const std::vector<uint8_t>& data, size_t bytes) {
  uint32_t value = 0;
  // Widening each byte before the shift keeps the arithmetic unsigned. The bytes 01 02 00 00 give
  // 1 + 512 = 513.
  for (size_t i = 0; i < 4 && i < bytes; ++i) value |= static_cast<uint32_t>(data[i]) << (8 * i);
  return value;
}

}  // namespace

std::optional<RegistryRoot> ParseRegistryRoot(TextView text) {
  const size_t slash = text.find(u'\\');
  if (slash == TextView::npos) return std::nullopt;
  const TextView name = text.substr(0, slash);
  if (name == u"HKLM") return RegistryRoot::LocalMachine;
  if (name == u"HKCU") return RegistryRoot::CurrentUser;
  if (name == u"HKCR") return RegistryRoot::ClassesRoot;
  if (name == u"HKCC") return RegistryRoot::CurrentConfig;
  return RegistryRoot::Users;
}

bool SplitRegistryReference(TextView text, RegistryReference* reference) {
  const std::optional<RegistryRoot> root = ParseRegistryRoot(text);
  if (!root) return false;
  const size_t first = text.find(u'\\');
  const size_t last = text.rfind(u'\\');
  reference->root = *root;
  // "HKLM\Software\App\Version" gives the key path "Software\App" and the value name "Version".
  // With a single backslash, last - first - 1 would wrap to the largest size_t and the value name
  // would be taken as the key path too, hence the separate case.
  reference->keyPath = first == last ? Text() : Text(text.substr(first + 1, last - first - 1));
  reference->valueName = Text(text.substr(last + 1));
  return true;
}

bool ReadRegistryText(RegistryKey& key, TextView valueName, Text* text) {
  std::vector<uint8_t> data(kFirstBufferBytes);
  uint32_t type = win::kRegNone;
  uint32_t size = kFirstBufferBytes;
  uint32_t rc = key.QueryValue(valueName, &type, data.data(), &size);
  // A buffer that is too small reports the size needed; the value may grow before the retry.
  while (rc == win::kErrorMoreData) {
    data.assign(size + 1, 0);
    size = static_cast<uint32_t>(data.size());
    rc = key.QueryValue(valueName, &type, data.data(), &size);
  }
  if (rc != win::kErrorSuccess) return false;
  // Limits the count to the buffer, so the decoders never read past its end even if the reported
  // size is larger.
  const size_t bytes = size < data.size() ? size : data.size();
  if (type == win::kRegSz) {
    *text = TextUpToNul(data, bytes);
    return true;
  }
  if (type == win::kRegDword) {
    *text = UnsignedDecimal(DwordOf(data, bytes));
    return true;
  }
  return false;
}

// An empty result does not tell a failure from a value that is itself empty; the open error is not
// passed on.
Text ReadRegistryReference(Registry& registry, TextView reference) {
  RegistryReference parts;
  if (!SplitRegistryReference(reference, &parts)) return Text();
  uint32_t error = 0;
  std::unique_ptr<RegistryKey> key = registry.OpenKey(parts.root, parts.keyPath, &error);
  Text text;
  if (key == nullptr || !ReadRegistryText(*key, parts.valueName, &text)) return Text();
  return text;
}

}  // namespace prereq
