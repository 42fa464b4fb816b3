/*
 * Backs the contract tests with the real Windows services: MakeWorld hands out a RealWorld that
 * owns a Win32Platform and a temporary folder of its own. Tests reach the services through Get,
 * while the registry and environment helpers call the Windows API directly, so a test can arrange
 * state without the code it is checking. Packages, servers and signed samples can't be created
 * here; they are looked up in environment variables, and a missing one yields false. Destroying
 * the world removes its folder, but registry keys and variables a test has set stay until
 * something else removes them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "contract/world.h"
#include "platform/win32/platform_win32.h"
#include "platform/win32/win32_api.h"

namespace prereq::contract {
namespace {

// A variable of this process's environment; empty when it is not set.
std::wstring Variable(const wchar_t* name) {
  wchar_t value[512];
  const DWORD n = GetEnvironmentVariableW(name, value, 512);
  // On success n excludes the terminator, so 511 characters is the longest value returned; when
  // the buffer is too small n is the size needed, at least 512, and the value reads as empty, just
  // like an unset one.
  return n > 0 && n < 512 ? std::wstring(value, n) : std::wstring();
}

// Works depth first, because RemoveDirectoryW only removes an empty folder. Failures are ignored,
// so a file still held open leaves itself and its parent folders behind.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = data.cFileName;
      // Following ".." would climb out of the folder being deleted. The continue still evaluates
      // the loop condition, so the search moves on.
      if (name == L"." || name == L"..") continue;
      std::wstring path = folder + L"\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        // DeleteFileW refuses a read-only file, so the attributes are reset first.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(h, &data));
    FindClose(h);
  }
  RemoveDirectoryW(folder.c_str());
}

class RealWorld final : public World {
 public:
  RealWorld() {
    wchar_t temp[MAX_PATH];
    DWORD n = GetTempPathW(MAX_PATH, temp);
    static int counter = 0;
    // GetTempPathW ends its result with a backslash. Process id and counter keep worlds apart:
    // process 1234 gets contract_1234_1, then contract_1234_2.
    folder_ = std::wstring(temp, n) + L"contract_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
              std::to_wstring(++counter);
    CreateDirectoryW(folder_.c_str(), nullptr);
  }
  ~RealWorld() override { RemoveTree(folder_); }
  Platform& Get() override { return platform_.Get(); }
  Text ScratchFolder() override { return win32::FromWide(folder_.data(), folder_.size()); }
  bool RunsPrograms() const override { return true; }
  Text HelperProgram(TextView name) override {
    wchar_t module[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring beside(module, n);
    // Keeps the backslash: "C:\t\a.exe" and "b.exe" give "C:\t\b.exe".
    beside = beside.substr(0, beside.rfind(L'\\') + 1) + win32::Wide(name);
    if (GetFileAttributesW(beside.c_str()) != INVALID_FILE_ATTRIBUTES) {
      return win32::FromWide(beside.data(), beside.size());
    }
    return u"C:\\tools\\" + Text(name);
  }
  void SetVariable(TextView name, TextView value) override {
    SetEnvironmentVariableW(win32::Wide(name).c_str(), win32::Wide(value).c_str());
  }
  void WriteRegistryValue(RegistryRoot root, TextView key, TextView name, uint32_t type,
                          const std::string& bytes) override {
    Write(root, key, name, type, bytes, 0);
  }
  void WriteRegistryValue64(RegistryRoot root, TextView key, TextView name, uint32_t type,
                            const std::string& bytes) override {
    Write(root, key, name, type, bytes, KEY_WOW64_64KEY);
  }
  uint32_t CreateRegistryKey(RegistryRoot root, TextView key) override {
    HKEY opened = nullptr;
    const LONG rc = RegCreateKeyExW(RootKey(root), win32::Wide(key).c_str(), 0, nullptr, 0,
                                    KEY_WRITE, nullptr, &opened, nullptr);
    if (rc == ERROR_SUCCESS) RegCloseKey(opened);
    return static_cast<uint32_t>(rc);
  }
  void DeleteRegistryKey(RegistryRoot root, TextView key) override {
    RegDeleteKeyW(RootKey(root), win32::Wide(key).c_str());
  }
  void DeleteRegistryKey64(RegistryRoot root, TextView key) override {
    RegDeleteKeyExW(RootKey(root), win32::Wide(key).c_str(), KEY_WOW64_64KEY, 0);
  }

 private:
  static HKEY RootKey(RegistryRoot root) {
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<uint32_t>(root)));
  }
  // ASSERT_EQ returns from this function on failure, so no value is written through a null key;
  // EXPECT_EQ carries on, so the key is still closed. The bytes are stored exactly as given, so a
  // string value must bring its own UTF-16 terminator.
  void Write(RegistryRoot root, TextView key, TextView name, uint32_t type,
             const std::string& bytes, REGSAM view) {
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyExW(RootKey(root), win32::Wide(key).c_str(), 0, nullptr, 0,
                              KEY_SET_VALUE | view, nullptr, &opened, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(opened, win32::Wide(name).c_str(), 0, type,
                             reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(opened);
  }
  bool InstalledPackage(InstalledMsi* package) override {
    const wchar_t* names[] = {L"PREREQ_MSI_PRODUCT_CODE", L"PREREQ_MSI_UPGRADE_CODE",
                              L"PREREQ_MSI_VERSION", L"PREREQ_MSI_COMPONENT_CODE",
                              L"PREREQ_MSI_KEY_PATH"};
    Text* fields[] = {&package->productCode, &package->upgradeCode, &package->version,
                      &package->componentCode, &package->keyPath};
    // The two arrays pair up by index. A missing variable stops the loop with earlier fields
    // already filled, so the package is complete only on true.
    for (int i = 0; i < 5; ++i) {
      const std::wstring value = Variable(names[i]);
      if (value.empty()) return false;
      *fields[i] = win32::FromWide(value.data(), value.size());
    }
    return true;
  }
  // Any non-empty value counts, even "0".
  bool WithoutInstallerLibrary() override { return !Variable(L"PREREQ_MSI_DISABLED").empty(); }
  bool HttpServer(Text* baseUrl) override { return Url(L"PREREQ_CONTRACT_HTTP", baseUrl); }
  bool FtpServer(Text* baseUrl) override { return Url(L"PREREQ_CONTRACT_FTP", baseUrl); }
  bool SignedFiles(SignedSamples* samples) override {
    // All six variables are required; the chain stops at the first one missing.
    return Url(L"PREREQ_SIGNED_FILE", &samples->signedFile) &&
           Url(L"PREREQ_SIGNER", &samples->signer) &&
           Url(L"PREREQ_CHANGED_FILE", &samples->changedFile) &&
           Url(L"PREREQ_UNSIGNED_FILE", &samples->unsignedFile) &&
           Url(L"PREREQ_NO_CN_FILE", &samples->noCnFile) &&
           Url(L"PREREQ_TWO_CN_FILE", &samples->twoCnFile);
  }
  bool WithoutTrustLibrary() override { return !Variable(L"PREREQ_WINTRUST_DISABLED").empty(); }
  // The variable's value; false when it is not set.
  static bool Url(const wchar_t* variable, Text* url) {
    const std::wstring value = Variable(variable);
    if (value.empty()) return false;
    *url = win32::FromWide(value.data(), value.size());
    return true;
  }

  win32::Win32Platform platform_;
  std::wstring folder_;
};

}  // namespace

std::unique_ptr<World> MakeWorld() { return std::make_unique<RealWorld>(); }

}  // namespace prereq::contract
