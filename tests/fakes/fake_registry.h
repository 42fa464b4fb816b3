// An in-memory registry: keys and values ignore case, narrow and wide calls share one store.
// Subkeys enumerate in the order of their upper-cased names, as the system lists them.
// The views are those a 32-bit program sees on 64-bit Windows: HKLM\Software (but its Classes)
// opened without KEY_WOW64_64KEY is HKLM\Software\Wow6432Node of the 64-bit view; every other key
// is one key in both views. A 32-bit Windows has one view; the fake's calls then agree with it
// as long as the 64-bit flag is not passed, which the product never does there.
// Names are compared with ASCII letters folded only; Windows and Wine fold every letter (a key
// "é" opens as "É"). No rule of the product compares names itself, so only a test that
// spells one non-ASCII name in two cases would see the difference.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace prereq::fake {

class FakeRegistry final : public Registry {
 public:
  struct Value {
    uint32_t type = 0;
    std::string bytes;
    Text name;  // as first written
  };

  // Builders. Parent keys are created as needed. They write as a 32-bit program naming no view
  // does, unless the key lies below one set with SetOnlyIn64BitView.
  void AddKey(RegistryRoot root, TextView path);
  void AddValue(RegistryRoot root, TextView path, TextView name, uint32_t type, std::string bytes);
  // RegCreateKeyExW as the system answers it: a key name of more than 255 characters is refused
  // with ERROR_INVALID_PARAMETER, so no subkey name fills the 260 characters enumeration offers.
  uint32_t CreateKey(RegistryRoot root, TextView path);
  // REG_SZ with its terminating NUL, as RegSetValueExW stores a text.
  void SetString(RegistryRoot root, TextView path, TextView name, TextView text);
  void SetDword(RegistryRoot root, TextView path, TextView name, uint32_t value);
  // The key (made when missing) and everything the builders write below it go to the 64-bit
  // view, as a 64-bit program writes them: under HKLM\Software they are then seen only when
  // opened with KEY_WOW64_64KEY.
  void SetOnlyIn64BitView(RegistryRoot root, TextView path);
  // RegDeleteKeyExW(KEY_WOW64_64KEY) of a key without subkeys; 0 or the error.
  uint32_t DeleteKeyIn64BitView(RegistryRoot root, TextView path);
  // The next open of this key fails with the error.
  void FailOpen(RegistryRoot root, TextView path, uint32_t error);
  // The next query of this value fails with the error.
  void FailQuery(RegistryRoot root, TextView path, TextView name, uint32_t error);

  // What the code under test asked: every buffer size offered to QueryValue (0 without a buffer),
  // and the access mask of the last OpenKeyEx.
  std::vector<uint32_t> offeredSizes;
  uint32_t lastAccess = 0;
  int openKeys = 0;  // keys open right now
  // The subkey of every wide open asked for, in order, whatever came of it.
  std::vector<Text> openRequests;

  uint32_t DeleteKeyA(RegistryRoot root, const std::string& subKey) override;
  uint32_t CreateKeyA(RegistryRoot root, const std::string& subKey) override;
  bool KeyExistsA(RegistryRoot root, const std::string& subKey) override;
  std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, TextView subKey,
                                       uint32_t* error) override;
  std::unique_ptr<RegistryKey> OpenKeyEx(RegistryRoot root, TextView subKey, uint32_t access,
                                         uint32_t* error) override;
  std::unique_ptr<RegistryKey> CreateKeyEx(RegistryRoot root, TextView subKey, uint32_t access,
                                           uint32_t* error) override;
  // The narrow calls keep texts as UTF-16 (each byte of the narrow text one code unit, code page
  // 1252 read as Latin-1) and turn them back on reading; values enumerate in the order of their
  // upper-cased names, as Wine lists them. A FailOpen of the key applies to them as well.
  uint32_t QueryValueA(RegistryRoot root, const std::string& subKey, const std::string& name,
                       std::string* data) override;
  uint32_t SetTextA(RegistryRoot root, const std::string& subKey, const std::string& name,
                    const std::string& text) override;
  uint32_t DeleteValueA(RegistryRoot root, const std::string& subKey,
                        const std::string& name) override;
  uint32_t EnumValuesA(RegistryRoot root, const std::string& subKey,
                       std::vector<NarrowValue>* values) override;

  // The value a 32-bit program naming no view reads, or null; for tests that look at what was
  // written.
  const Value* Find(RegistryRoot root, TextView path, TextView name) const;

  // For the open keys: the query of one value of a key by its folded name.
  uint32_t Query(const Text& keyName, TextView name, uint32_t* type, void* data, uint32_t* size);
  // For the open keys: the index-th subkey.
  uint32_t Enum(const Text& keyName, uint32_t index, Text* name);
  // For the open keys: a value written.
  uint32_t Set(const Text& keyName, TextView name, uint32_t type, std::string bytes);

 private:
  struct Key {
    Text name;                     // the last part of the path, as first written
    std::map<Text, Value> values;  // keyed by the case-folded value name
  };
  // The folded "root\path" of the key in the 64-bit view that holds the keys of both views.
  static Text KeyName(RegistryRoot root, TextView path);
  // The path of the key that a path opened in that view names, in the 64-bit view.
  static Text InView(RegistryRoot root, TextView path, bool view64);
  // The path the builders write to.
  Text BuilderPath(RegistryRoot root, TextView path) const;
  void AddKeyAt(RegistryRoot root, TextView path);
  uint32_t DeleteKeyAt(RegistryRoot root, TextView path);
  Key* Find(const Text& keyName);
  // The error of a failing open of the key (consumed), or 0.
  uint32_t TakeOpenFailure(const Text& keyName);
  // The KeyName of a key the narrow calls name, which see the 32-bit view.
  static Text NarrowKeyName(RegistryRoot root, const std::string& subKey);
  std::unique_ptr<RegistryKey> Open(RegistryRoot root, TextView subKey, bool view64,
                                    uint32_t* error);

  std::map<Text, Key> keys_;  // keyed by KeyName
  std::set<Text> only64_;     // KeyName of the keys set with SetOnlyIn64BitView
  std::map<Text, uint32_t> failOpen_;
  std::map<Text, uint32_t> failQuery_;  // keyed by folded "root\path" NUL folded value name
};

}  // namespace prereq::fake
