#include <gtest/gtest.h>

#include <memory>

#include "contract/world.h"
#include "platform/win32/platform_win32.h"
#include "platform/win32/win32_api.h"

namespace prereq::contract {
namespace {

void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring path = folder + L"\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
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
    folder_ = std::wstring(temp, n) + L"contract_" + std::to_wstring(GetCurrentProcessId()) +
              L"_" + std::to_wstring(++counter);
    CreateDirectoryW(folder_.c_str(), nullptr);
  }
  ~RealWorld() override { RemoveTree(folder_); }
  Platform& Get() override { return platform_.Get(); }
  Text ScratchFolder() override { return win32::FromWide(folder_.data(), folder_.size()); }
  bool RunsPrograms() const override { return true; }
  void SetVariable(TextView name, TextView value) override {
    SetEnvironmentVariableW(win32::Wide(name).c_str(), win32::Wide(value).c_str());
  }
  void WriteRegistryValue(RegistryRoot root, TextView key, TextView name, uint32_t type,
                          const std::string& bytes) override {
    HKEY opened = nullptr;
    HKEY rootKey = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<uint32_t>(root)));
    ASSERT_EQ(RegCreateKeyExW(rootKey, win32::Wide(key).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &opened, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(opened, win32::Wide(name).c_str(), 0, type,
                             reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(opened);
  }

 private:
  win32::Win32Platform platform_;
  std::wstring folder_;
};

std::unique_ptr<RealWorld> g_world;

class FreshWorld : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { g_world = std::make_unique<RealWorld>(); }
  void OnTestEnd(const ::testing::TestInfo&) override { g_world.reset(); }
};

const bool g_registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshWorld);
  return true;
}();

}  // namespace

World& CurrentWorld() { return *g_world; }

}  // namespace prereq::contract
