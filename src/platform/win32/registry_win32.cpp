#include "platform/win32/registry_win32.h"

#include "platform/win32/win32_api.h"

namespace prereq::win32 {
namespace {

HKEY RootKey(RegistryRoot root) {
  return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<uint32_t>(root)));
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
  if (RegOpenKeyExA(RootKey(root), subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

}  // namespace prereq::win32

