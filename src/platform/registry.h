// Registry services. Narrow (ANSI) calls serve the reboot store; wide ones serve detection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

namespace prereq {

enum class RegistryRoot : uint32_t {
  ClassesRoot = 0x80000000u,
  CurrentUser = 0x80000001u,
  LocalMachine = 0x80000002u,
  Users = 0x80000003u,
  CurrentConfig = 0x80000005u,
};

// An open registry key (wide calls); closed with RegCloseKey when the object goes away.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;
  // RegQueryValueExW of the named value ("" is the key's default value), with its size rule:
  // - data null: 0, and *size the bytes the value holds;
  // - *size too small for the data: kErrorMoreData, *size the bytes needed, the buffer unspecified;
  // - otherwise 0, the data copied and *size the bytes delivered.
  // *type (when not null) receives the value's type whenever the value exists. A missing value
  // gives 2, and then *type and *size are not touched. size may be null only when data is.
  virtual uint32_t QueryValue(TextView name, uint32_t* type, void* data, uint32_t* size) = 0;
  // RegEnumKeyExW with a name buffer of 260 characters: 0 and *name the subkey at that index;
  // otherwise the system error (259 past the last subkey), *name untouched.
  virtual uint32_t EnumKey(uint32_t index, Text* name) = 0;
  // RegSetValueExW of size bytes of data under the name ("" is the default value): 0 or the
  // system error code. The key must have been opened with KEY_SET_VALUE.
  virtual uint32_t SetValue(TextView name, uint32_t type, const void* data, uint32_t size) = 0;
};

// One value of a key as the narrow calls see it: the name and the data in the ANSI code page.
struct NarrowValue {
  std::string name;
  std::string data;
};

class Registry {
 public:
  virtual ~Registry() = default;
  // RegOpenKeyW: no view flag, so a 32-bit process sees the 32-bit view. An empty subkey opens
  // the root itself. Null on failure, with *error the system error code (2 for a missing key);
  // *error is 0 on success.
  virtual std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, TextView subKey,
                                               uint32_t* error) = 0;
  // RegOpenKeyExW with the access mask (kKeyRead, with kKeyWow6464Key for the 64-bit view).
  // Same result rule as OpenKey.
  virtual std::unique_ptr<RegistryKey> OpenKeyEx(RegistryRoot root, TextView subKey,
                                                 uint32_t access, uint32_t* error) = 0;
  // RegDeleteKeyA: 0 or the system error code (2 when the key does not exist). A key that still
  // has subkeys is not deleted.
  virtual uint32_t DeleteKeyA(RegistryRoot root, const std::string& subKey) = 0;
  // RegCreateKeyExA then RegCloseKey: 0 or the system error code.
  virtual uint32_t CreateKeyA(RegistryRoot root, const std::string& subKey) = 0;
  // RegOpenKeyExA (KEY_READ) then RegCloseKey: true when the key exists.
  virtual bool KeyExistsA(RegistryRoot root, const std::string& subKey) = 0;
  // RegCreateKeyExW (non-volatile, the access mask), the key made when missing. Same result rule
  // as OpenKey.
  virtual std::unique_ptr<RegistryKey> CreateKeyEx(RegistryRoot root, TextView subKey,
                                                   uint32_t access, uint32_t* error) = 0;

  // The narrow calls: names and data in the ANSI code page; the system keeps them as UTF-16, so
  // a wide read of a narrow write gives the same text.
  // RegOpenKeyExA (KEY_QUERY_VALUE) and RegQueryValueExA, first into 260 bytes and again with
  // the size the registry asks for: 0 and *data exactly the bytes delivered (a text's
  // terminating NUL included when it was stored with one); otherwise the system error (2 for a
  // missing key or value), *data untouched.
  virtual uint32_t QueryValueA(RegistryRoot root, const std::string& subKey,
                               const std::string& name, std::string* data) = 0;
  // RegCreateKeyA, then RegSetValueExA of a REG_SZ given exactly the bytes of text, without a
  // terminating NUL: 0 or the system error of the call that failed. The system counts the NUL
  // that follows a non-empty text in memory, so the value is stored with its terminator.
  virtual uint32_t SetTextA(RegistryRoot root, const std::string& subKey, const std::string& name,
                            const std::string& text) = 0;
  // RegOpenKeyExA (KEY_SET_VALUE) and RegDeleteValueA: 0 or the system error (2 when the key or
  // the value is missing).
  virtual uint32_t DeleteValueA(RegistryRoot root, const std::string& subKey,
                                const std::string& name) = 0;
  // RegOpenKeyExA (KEY_READ), the value count from RegQueryInfoKeyW, and RegEnumValueA for each
  // index below it: 0 and *values every value in the registry's order; otherwise the error of
  // the open or of the count, *values untouched. A value that cannot be read is left out.
  virtual uint32_t EnumValuesA(RegistryRoot root, const std::string& subKey,
                               std::vector<NarrowValue>* values) = 0;
};

}  // namespace prereq
