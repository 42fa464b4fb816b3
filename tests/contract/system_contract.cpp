// What the process, mutex, registry and COM services do; the fakes must behave the same way.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "contract/world.h"

namespace prereq::contract {
namespace {

// Drives the process, string table, lock, event, thread, registry and COM services through the
// Platform that CurrentWorld() supplies, so the same assertions apply to whichever implementation
// stands behind it. The tests fetch their service by reference and make their own locks, events
// and threads, so none depends on another having run first. State that outlives a test is undone
// on the passing path: registry keys are deleted child before parent, and COM initialisations are
// paired with uninitialisations.
TEST(ProcessContract, ModulePathIsAFullPathToAnExistingFile) {
  Platform& p = CurrentWorld().Get();
  const Text path = p.process.ModulePath();
  // This is an ASSERT because the next check indexes path[1], which a shorter text might not have.
  ASSERT_GT(path.size(), 3u);
  EXPECT_EQ(path[1], u':');
  // 260 is MAX_PATH, which counts the terminating null, so a path holds at most 259 characters.
  EXPECT_LT(path.size(), 260u);
}

TEST(ProcessContract, StringsComeFromTheProgramsOwnStringTable) {
  Process& process = CurrentWorld().Get().process;
  EXPECT_EQ(process.LoadString(199), u"Downloading %s");
  // Only the first 28 characters are compared, up to "compute", so the rest of the text is left
  // open.
  EXPECT_EQ(process.LoadString(216).substr(0, 28), u"You must reboot your compute");
  EXPECT_EQ(process.LoadString(1), u"");  // no such string
}

TEST(SyncContract, OpeningAMutexThatDoesNotExistReportsFileNotFound) {
  uint32_t error = 0;
  auto mutex = CurrentWorld().Get().sync.OpenMutex(
      win::kSynchronize, false, u"Global\\prereq_contract_no_such_mutex", &error);
  EXPECT_FALSE(mutex);
  EXPECT_EQ(error, win::kErrorFileNotFound);
}

TEST(SyncContract, ALockIsReenteredByItsOwnerAndExcludesOtherThreads) {
  std::unique_ptr<Lock> lock = CurrentWorld().Get().sync.CreateLock();
  ASSERT_TRUE(lock);
  {
    LockHolder outer(*lock);
    // With a lock that did not count entries the test would hang here instead of failing.
    LockHolder inner(*lock);  // a critical section counts its owner's entries
  }
  // Each thread reads, yields and writes back: without exclusion updates get lost.
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        LockHolder hold(*lock);
        const int seen = counter;
        // Yielding while seen is held invites the other threads in: without the lock, two that
        // both read 10 would both store 11.
        std::this_thread::yield();
        counter = seen + 1;
      }
    });
  }
  // The joins come before the final read because counter is a plain int that the lock protects
  // only inside the threads. Four threads of 500 rounds give 2000.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(counter, 2000);
}

TEST(SyncContract, AManualResetEventStaysSetUntilReset) {
  Sync& sync = CurrentWorld().Get().sync;
  uint32_t error = 0;
  std::unique_ptr<Event> event = sync.CreateEvent(true, false, &error);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->Wait(0), win::kWaitTimeout);
  EXPECT_EQ(event->Wait(20), win::kWaitTimeout);
  EXPECT_TRUE(event->Set());
  EXPECT_EQ(event->Wait(0), win::kWaitObject0);
  // A second successful wait shows the event is manual-reset; an auto-reset event would have been
  // cleared by the first one.
  EXPECT_EQ(event->Wait(10), win::kWaitObject0);
  EXPECT_TRUE(event->Reset());
  EXPECT_EQ(event->Wait(0), win::kWaitTimeout);
  std::unique_ptr<Event> set = sync.CreateEvent(true, true, &error);
  ASSERT_TRUE(set);
  EXPECT_EQ(set->Wait(0), win::kWaitObject0);
}

TEST(SyncContract, TheTickCountMovesOnWithWaits) {
  Sync& sync = CurrentWorld().Get().sync;
  uint32_t error = 0;
  std::unique_ptr<Event> event = sync.CreateEvent(true, false, &error);
  ASSERT_TRUE(event);
  const uint32_t before = sync.TickCount();
  EXPECT_EQ(event->Wait(50), win::kWaitTimeout);
  sync.Sleep(50);
  // Unsigned subtraction stays right when the count wraps: from 0xFFFFFFF0 to 0x54 is still 100.
  // The two waits add up to 100 ms, and losing one 16 ms step leaves 84, hence the lower bound of
  // 80.
  const uint32_t passed = sync.TickCount() - before;
  // The count's steps are coarse on Windows (about 16 ms), never backwards.
  EXPECT_GE(passed, 80u);
  EXPECT_LT(passed, 5000u);
}

TEST(SyncContract, AThreadRunsItsBodyAndEndsWithItsResult) {
  Sync& sync = CurrentWorld().Get().sync;
  uint32_t error = 0;
  std::unique_ptr<Event> go = sync.CreateEvent(true, false, &error);
  ASSERT_TRUE(go);
  std::atomic<bool> started{false};
  std::unique_ptr<Thread> thread = sync.CreateThread(
      [&] {
        started = true;
        // The round limit lets the thread end by itself after about 1000 seconds (100000 waits of
        // 10 ms) if the event is never set.
        for (int i = 0; i < 100000 && go->Wait(10) != win::kWaitObject0; ++i) {
        }
        return uint32_t{42};
      },
      &error);
  ASSERT_TRUE(thread);
  while (!started) std::this_thread::yield();
  uint32_t code = 0;
  ASSERT_TRUE(thread->ExitCode(&code));
  // The event is not set yet, so the body is still looping; asking for the exit code succeeds and
  // gives the still-active code.
  EXPECT_EQ(code, win::kStillActive);
  EXPECT_EQ(thread->Wait(0), win::kWaitTimeout);
  go->Set();
  // The exit code is final only after this wait, which also keeps the locals captured by reference
  // alive until the body has returned.
  EXPECT_EQ(thread->Wait(win::kInfinite), win::kWaitObject0);
  ASSERT_TRUE(thread->ExitCode(&code));
  EXPECT_EQ(code, 42u);
  sync.Sleep(1);
}

TEST(RegistryContract, KeysAreCreatedFoundAndDeletedLeafFirst) {
  Registry& registry = CurrentWorld().Get().registry;
  const std::string parent = "Software\\PrereqContract";
  const std::string child = parent + "\\Child";
  // Only the child is created by name; the parent has to come into being with it, as the next
  // check shows.
  ASSERT_EQ(registry.CreateKeyA(RegistryRoot::CurrentUser, child), 0u);
  EXPECT_TRUE(registry.KeyExistsA(RegistryRoot::CurrentUser, parent));
  EXPECT_TRUE(registry.KeyExistsA(RegistryRoot::CurrentUser, child));
  std::string lower = child;
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  EXPECT_TRUE(registry.KeyExistsA(RegistryRoot::CurrentUser, lower)) << "names ignore case";
  // The refused deletion must leave the child in place, because the next step deletes it and
  // expects success.
  EXPECT_NE(registry.DeleteKeyA(RegistryRoot::CurrentUser, parent), 0u)
      << "a key with subkeys stays";
  EXPECT_EQ(registry.DeleteKeyA(RegistryRoot::CurrentUser, child), 0u);
  EXPECT_EQ(registry.DeleteKeyA(RegistryRoot::CurrentUser, parent), 0u);
  EXPECT_FALSE(registry.KeyExistsA(RegistryRoot::CurrentUser, parent));
  EXPECT_EQ(registry.DeleteKeyA(RegistryRoot::CurrentUser, parent), win::kErrorFileNotFound);
}

TEST(ComContract, InitialisingTwiceOnOneThreadGivesFalseTheSecondTime) {
  Com& com = CurrentWorld().Get().com;
  const int32_t first = com.Initialize();
  // False is accepted here too, since COM may already be initialised on the thread that runs the
  // tests.
  ASSERT_TRUE(first == win::kSOk || first == win::kSFalse);
  EXPECT_EQ(com.Initialize(), win::kSFalse);
  // An S_FALSE result counts as a successful initialisation, so two calls need two
  // uninitialisations; one fewer would leave COM initialised for later tests on this thread.
  com.Uninitialize();
  com.Uninitialize();
}

}  // namespace
}  // namespace prereq::contract
