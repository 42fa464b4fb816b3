/*
 * Reaches the registry in two ways. The wide calls open or create a key and hand it back as an
 * object that owns the handle, for repeated queries, enumeration and writes. The narrow calls,
 * whose names end in A, take root, subkey and value name each time, open the key, do one job and
 * close it before they return. Results are the registry's own error codes, with zero for success,
 * except where a yes or no is enough.
 */
#include "platform/win32/registry_win32.h"

#include "platform/win32/win32_api.h"

namespace prereq::win32 {
namespace {

// Turns the enumerator's number into a predefined root handle. Nothing is opened, so the result
// needs no closing.
HKEY RootKey(RegistryRoot root) {
  return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<uint32_t>(root)));
}

// Owns an open key and closes it when destroyed. Copying is deleted because two copies would close
// the same handle twice.
class Win32RegistryKey final : public RegistryKey {
 public:
  explicit Win32RegistryKey(HKEY key) : key_(key) {}
  ~Win32RegistryKey() override { RegCloseKey(key_); }
  Win32RegistryKey(const Win32RegistryKey&) = delete;
  Win32RegistryKey& operator=(const Win32RegistryKey&) = delete;

  // With null data and a size, this asks only for the length. A buffer that is too small still
  // reports type and length: a 40-byte value read into 16 bytes gives ERROR_MORE_DATA and *size
  // 40. After other errors both outputs keep what they had.
  uint32_t QueryValue(TextView name, uint32_t* type, void* data, uint32_t* size) override {
    DWORD valueType = 0;
    DWORD bytes = size != nullptr ? *size : 0;
    LONG rc = RegQueryValueExW(key_, Wide(name).c_str(), nullptr, &valueType,
                               static_cast<BYTE*>(data), size != nullptr ? &bytes : nullptr);
    if (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) {
      if (type != nullptr) *type = valueType;
      if (size != nullptr) *size = bytes;
    }
    return static_cast<uint32_t>(rc);
  }

  // Callers count the index up from 0 until ERROR_NO_MORE_ITEMS. Key names are at most 255
  // characters, so the buffer holds each with its terminator.
  uint32_t EnumKey(uint32_t index, Text* name) override {
    WCHAR buffer[260];
    DWORD length = 260;  // in characters, the terminator included; out without it
    LONG rc = RegEnumKeyExW(key_, index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_SUCCESS) *name = FromWide(buffer, length);
    return static_cast<uint32_t>(rc);
  }

  // The size is in bytes, not characters: three wide characters and their terminator are 8.
  uint32_t SetValue(TextView name, uint32_t type, const void* data, uint32_t size) override {
    return static_cast<uint32_t>(
        RegSetValueExW(key_, Wide(name).c_str(), 0, type, static_cast<const BYTE*>(data), size));
  }

 private:
  HKEY key_;
};

// Owns a key from the narrow calls; closes it once.
class OwnedKey {
 public:
  OwnedKey() = default;
  ~OwnedKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  OwnedKey(const OwnedKey&) = delete;
  OwnedKey& operator=(const OwnedKey&) = delete;
  // For one open call per object: a second would overwrite the held handle without closing it.
  HKEY* Out() { return &key_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// RegQueryValueExA into a first buffer of 260 bytes; when the data is larger the registry tells
// the size it needs, and the read is made again with that size (the value may grow meanwhile).
LONG QueryNarrow(HKEY key, const std::string& name, std::string* data) {
  std::string buffer(260, '\0');
  // Starts as "more data" so that the loop makes its first read.
  LONG rc = ERROR_MORE_DATA;
  // Four reads at most, so a value that keeps growing cannot hold the caller here; the result is
  // then ERROR_MORE_DATA and *data is unchanged.
  for (int attempt = 0; attempt < 4 && rc == ERROR_MORE_DATA; ++attempt) {
    DWORD size = static_cast<DWORD>(buffer.size());
    rc = RegQueryValueExA(key, name.c_str(), nullptr, nullptr,
                          reinterpret_cast<BYTE*>(buffer.data()), &size);
    if (rc == ERROR_SUCCESS) {
      // Cuts off the unused rest of the buffer. A terminator stored with the value counts in the
      // size and stays in the data.
      buffer.resize(size);
      *data = std::move(buffer);
    } else if (rc == ERROR_MORE_DATA) {
      // A 300-byte value fails the first read with size 300, and the second read fits.
      buffer.assign(size, '\0');
    }
  }
  return rc;
}

// Shared end of the three calls that return a key: *error is written on success too, as zero, and
// ownership of the handle passes to the new object.
std::unique_ptr<RegistryKey> Owned(LONG rc, HKEY key, uint32_t* error) {
  *error = static_cast<uint32_t>(rc);
  if (rc != ERROR_SUCCESS) return nullptr;
  return std::make_unique<Win32RegistryKey>(key);
}

}  // namespace

// The registry refuses to delete a key that still has subkeys, so those must go first.
uint32_t Win32Registry::DeleteKeyA(RegistryRoot root, const std::string& subKey) {
  return static_cast<uint32_t>(RegDeleteKeyA(RootKey(root), subKey.c_str()));
}

// Succeeds also when the key is already there, and creates missing parents on the way. The handle
// is closed at once, since only the key's existence matters.
uint32_t Win32Registry::CreateKeyA(RegistryRoot root, const std::string& subKey) {
  HKEY key = nullptr;
  LONG rc = RegCreateKeyExA(RootKey(root), subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_WRITE, nullptr, &key, nullptr);
  if (rc == ERROR_SUCCESS) RegCloseKey(key);
  return static_cast<uint32_t>(rc);
}

// False means the key could not be opened for reading, which covers denied access as well as
// absence.
bool Win32Registry::KeyExistsA(RegistryRoot root, const std::string& subKey) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(RootKey(root), subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

std::unique_ptr<RegistryKey> Win32Registry::OpenKey(RegistryRoot root, TextView subKey,
                                                    uint32_t* error) {
  HKEY key = nullptr;
  LONG rc = RegOpenKeyW(RootKey(root), Wide(subKey).c_str(), &key);
  return Owned(rc, key, error);
}

std::unique_ptr<RegistryKey> Win32Registry::OpenKeyEx(RegistryRoot root, TextView subKey,
                                                      uint32_t access, uint32_t* error) {
  HKEY key = nullptr;
  LONG rc = RegOpenKeyExW(RootKey(root), Wide(subKey).c_str(), 0, access, &key);
  return Owned(rc, key, error);
}

std::unique_ptr<RegistryKey> Win32Registry::CreateKeyEx(RegistryRoot root, TextView subKey,
                                                        uint32_t access, uint32_t* error) {
  HKEY key = nullptr;
  LONG rc = RegCreateKeyExW(RootKey(root), Wide(subKey).c_str(), 0, nullptr,
                            REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
  return Owned(rc, key, error);
}

uint32_t Win32Registry::QueryValueA(RegistryRoot root, const std::string& subKey,
                                    const std::string& name, std::string* data) {
  OwnedKey key;
  LONG rc = RegOpenKeyExA(RootKey(root), subKey.c_str(), 0, KEY_QUERY_VALUE, key.Out());
  // The value is read only once the key is open, so rc carries the first failure of either step.
  if (rc == ERROR_SUCCESS) rc = QueryNarrow(key.Get(), name, data);
  return static_cast<uint32_t>(rc);
}

uint32_t Win32Registry::SetTextA(RegistryRoot root, const std::string& subKey,
                                 const std::string& name, const std::string& text) {
  OwnedKey key;
  // Opens the key or creates it when missing, so no CreateKeyA is needed beforehand.
  LONG rc = RegCreateKeyA(RootKey(root), subKey.c_str(), key.Out());
  if (rc != ERROR_SUCCESS) return static_cast<uint32_t>(rc);
  return static_cast<uint32_t>(RegSetValueExA(key.Get(), name.c_str(), 0, REG_SZ,
                                              reinterpret_cast<const BYTE*>(text.data()),
                                              static_cast<DWORD>(text.size())));
}

// A missing key and a missing value both come back as ERROR_FILE_NOT_FOUND.
uint32_t Win32Registry::DeleteValueA(RegistryRoot root, const std::string& subKey,
                                     const std::string& name) {
  OwnedKey key;
  LONG rc = RegOpenKeyExA(RootKey(root), subKey.c_str(), 0, KEY_SET_VALUE, key.Out());
  if (rc == ERROR_SUCCESS) rc = RegDeleteValueA(key.Get(), name.c_str());
  return static_cast<uint32_t>(rc);
}

uint32_t Win32Registry::EnumValuesA(RegistryRoot root, const std::string& subKey,
                                    std::vector<NarrowValue>* values) {
  OwnedKey key;
  LONG rc = RegOpenKeyExA(RootKey(root), subKey.c_str(), 0, KEY_READ, key.Out());
  if (rc != ERROR_SUCCESS) return static_cast<uint32_t>(rc);
  DWORD count = 0;
  DWORD longestName = 0;  // in characters, without the terminator
  DWORD longestData = 0;  // in bytes of UTF-16, never fewer than the ANSI form needs
  // Count and longest sizes are taken once, before the loop, and size the buffers for every value.
  rc = RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                        &longestName, &longestData, nullptr, nullptr);
  if (rc != ERROR_SUCCESS) return static_cast<uint32_t>(rc);
  std::vector<NarrowValue> found;
  for (DWORD index = 0; index < count; ++index) {
    // A character of a double-byte code page takes two bytes.
    std::string name(2 * longestName + 2, '\0');
    // Fresh buffers and sizes on each pass, because the call overwrites the sizes with what it
    // used. A longest name of 10 characters gives a name buffer of 22 bytes.
    std::string data(longestData + 2, '\0');
    DWORD nameSize = static_cast<DWORD>(name.size());
    DWORD dataSize = static_cast<DWORD>(data.size());
    LONG step = RegEnumValueA(key.Get(), index, name.data(), &nameSize, nullptr, nullptr,
                              reinterpret_cast<BYTE*>(data.data()), &dataSize);
    // Values may have been deleted since the count was taken, so the list can end early.
    if (step == ERROR_NO_MORE_ITEMS) break;
    // A value that cannot be read is left out and the rest still listed.
    if (step != ERROR_SUCCESS) continue;
    // The name's size comes back without its terminator, the data's with whatever was stored.
    name.resize(nameSize);
    data.resize(dataSize);
    found.push_back({std::move(name), std::move(data)});
  }
  *values = std::move(found);
  return ERROR_SUCCESS;
}

}  // namespace prereq::win32
