// Late binding under threads that make the first call at once: every caller gets the answer the
// system gives, never a null that a slower thread has not yet replaced. Windows only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/win32_api.h"

namespace prereq::win32 {
namespace {

constexpr int kThreads = 8;
// Rounds on a fresh binding each: a collision in the window of the first call is likely in one
// round, not certain, so the race is run many times over.
constexpr int kRounds = 100;

using PathIsDirectoryFn = decltype(&PathIsDirectoryW);

// One round: the threads wait on one event, which releases them into the first call together.
class Round {
 public:
  Round(const wchar_t* library, const char* name) : binding_(library, name) {}
  ~Round() { CloseHandle(start_); }
  Round(const Round&) = delete;
  Round& operator=(const Round&) = delete;

  // Every thread's answer, in thread order.
  std::vector<PathIsDirectoryFn> Run(std::vector<uint32_t>* errors) {
    std::vector<HANDLE> threads;
    for (Caller& caller : callers_) {
      caller.round = this;
      HANDLE thread = CreateThread(nullptr, 0, &Round::Call, &caller, 0, nullptr);
      if (thread != nullptr) threads.push_back(thread);
    }
    EXPECT_EQ(threads.size(), static_cast<size_t>(kThreads));
    SetEvent(start_);
    WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
    for (HANDLE thread : threads) CloseHandle(thread);
    std::vector<PathIsDirectoryFn> answers;
    for (const Caller& caller : callers_) {
      answers.push_back(caller.answer);
      if (errors != nullptr) errors->push_back(caller.error);
    }
    return answers;
  }

 private:
  struct Caller {
    Round* round = nullptr;
    PathIsDirectoryFn answer = nullptr;
    uint32_t error = 0;
  };
  static DWORD WINAPI Call(void* parameter) {
    Caller& caller = *static_cast<Caller*>(parameter);
    WaitForSingleObject(caller.round->start_, INFINITE);
    caller.answer = caller.round->binding_.Get(&caller.error);
    return 0;
  }

  LateBound<PathIsDirectoryFn> binding_;
  HANDLE start_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  Caller callers_[kThreads];
};

TEST(LateBindingUnderThreads, EveryCallerOfTheFirstCallGetsTheRealAddress) {
  HMODULE shlwapi = LoadLibraryW(L"shlwapi.dll");
  ASSERT_NE(shlwapi, nullptr);
  const auto real = ProcAddress<PathIsDirectoryFn>(shlwapi, "PathIsDirectoryW");
  ASSERT_NE(real, nullptr);
  int failedRounds = 0;
  for (int round = 0; round < kRounds; ++round) {
    Round race(L"shlwapi.dll", "PathIsDirectoryW");
    const std::vector<PathIsDirectoryFn> answers = race.Run(nullptr);
    for (PathIsDirectoryFn answer : answers) {
      if (answer != real) {
        ++failedRounds;
        break;
      }
    }
  }
  EXPECT_EQ(failedRounds, 0) << "rounds of " << kRounds << " in which a caller got another answer";
  FreeLibrary(shlwapi);
}

TEST(LateBindingUnderThreads, EveryCallerGetsTheSameFailureAndItsReason) {
  const struct {
    const wchar_t* library;
    const char* name;
    uint32_t error;
  } cases[] = {
      {L"shlwapi.dll", "PrereqNoSuchExport", ERROR_PROC_NOT_FOUND},
      {L"prereq_no_such_library.dll", "PathIsDirectoryW", ERROR_MOD_NOT_FOUND},
  };
  for (const auto& c : cases) {
    for (int round = 0; round < 10; ++round) {
      Round race(c.library, c.name);
      std::vector<uint32_t> errors;
      const std::vector<PathIsDirectoryFn> answers = race.Run(&errors);
      EXPECT_EQ(answers, std::vector<PathIsDirectoryFn>(kThreads, nullptr)) << c.name;
      EXPECT_EQ(errors, std::vector<uint32_t>(kThreads, c.error)) << c.name;
    }
  }
}

std::wstring LowerCase(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

std::wstring ModulePath(HMODULE module) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  return LowerCase(std::wstring(path, length < MAX_PATH ? length : 0));
}

// Both ways of loading by the system folder give the system's own library, the flag's way and the
// full path's way (which loaders without the flag take); a missing one fails with the loader's
// reason.
TEST(SystemLibraries, ComeFromTheSystemFolderByTheSearchFlagOrTheFullPath) {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  ASSERT_GT(length, 0u);
  const std::wstring expected = LowerCase(std::wstring(folder, length)) + L"\\shlwapi.dll";
  for (const wchar_t* name : {L"shlwapi.dll", L"SHLWAPI.DLL"}) {
    uint32_t error = 0;
    auto bySearch = static_cast<HMODULE>(LoadSystemLibrary(name, &error));
    ASSERT_NE(bySearch, nullptr) << error;
    EXPECT_EQ(ModulePath(bySearch), expected);
    auto byPath = static_cast<HMODULE>(LoadSystemLibraryByPath(name));
    EXPECT_EQ(byPath, bySearch);
    FreeLibrary(byPath);
    FreeLibrary(bySearch);
  }
  uint32_t error = 0;
  EXPECT_EQ(LoadSystemLibrary(L"prereq_no_such_library.dll", &error), nullptr);
  EXPECT_EQ(error, static_cast<uint32_t>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(LoadSystemLibraryByPath(L"prereq_no_such_library.dll"), nullptr);
}

// Kernel32 has SetDefaultDllDirectories on Windows 8 and later and under Wine: the call succeeds,
// and a bare name still finds the system's libraries afterwards.
TEST(SystemLibraries, TheDefaultSearchCanBeNarrowedToTheSystemFolder) {
  EXPECT_TRUE(SearchOnlyTheSystemFolderForLibraries());
  HMODULE shlwapi = LoadLibraryW(L"shlwapi.dll");
  ASSERT_NE(shlwapi, nullptr);
  FreeLibrary(shlwapi);
}

}  // namespace
}  // namespace prereq::win32
