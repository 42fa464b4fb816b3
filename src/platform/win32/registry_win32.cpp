#include "platform/win32/registry_win32.h"

#include "platform/win32/win32_api.h"

namespace prereq::win32 {
namespace {

HKEY RootKey(RegistryRoot root) {
  return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<uint32_t>(root)));
}

class Win32RegistryKey final : public RegistryKey {
 public:
  explicit Win32RegistryKey(HKEY key) : key_(key) {}
  ~Win32RegistryKey() override { RegCloseKey(key_); }
  Win32RegistryKey(const Win32RegistryKey&) = delete;
  Win32RegistryKey& operator=(const Win32RegistryKey&) = delete;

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

  uint32_t EnumKey(uint32_t index, Text* name) override {
    WCHAR buffer[260];
    DWORD length = 260;  // in characters, the terminator included; out without it
    LONG rc = RegEnumKeyExW(key_, index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_SUCCESS) *name = FromWide(buffer, length);
    return static_cast<uint32_t>(rc);
  }

 private:
  HKEY key_;
};

std::unique_ptr<RegistryKey> Owned(LONG rc, HKEY key, uint32_t* error) {
  *error = static_cast<uint32_t>(rc);
  if (rc != ERROR_SUCCESS) return nullptr;
  return std::make_unique<Win32RegistryKey>(key);
}

}  // namespace

uint32_t Win32Registry::DeleteKeyA(RegistryRoot root, const std::string& subKey) {
  return static_cast<uint32_t>(RegDeleteKeyA(RootKey(root), subKey.c_str()));
}

uint32_t Win32Registry::CreateKeyA(RegistryRoot root, const std::string& subKey) {
  HKEY key = nullptr;
  LONG rc = RegCreateKeyExA(RootKey(root), subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_WRITE, nullptr, &key, nullptr);
  if (rc == ERROR_SUCCESS) RegCloseKey(key);
  return static_cast<uint32_t>(rc);
}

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

}  // namespace prereq::win32
