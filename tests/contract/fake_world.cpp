#include <gtest/gtest.h>

#include <memory>

#include "contract/world.h"
#include "fakes/fake_platform.h"

namespace prereq::contract {
namespace {

class FakeWorld final : public World {
 public:
  FakeWorld() { platform_.files.AddFolder(u"C:\\scratch"); }
  Platform& Get() override { return platform_.Get(); }
  Text ScratchFolder() override { return u"C:\\scratch"; }

 private:
  fake::FakePlatform platform_;
};

std::unique_ptr<FakeWorld> g_world;

class FreshWorld : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { g_world = std::make_unique<FakeWorld>(); }
  void OnTestEnd(const ::testing::TestInfo&) override { g_world.reset(); }
};

const bool g_registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshWorld);
  return true;
}();

}  // namespace

World& CurrentWorld() { return *g_world; }

}  // namespace prereq::contract
