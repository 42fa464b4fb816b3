// Every contract test starts in a world of its own, made before the test and dropped after it.
#include <gtest/gtest.h>

#include <memory>

#include "contract/world.h"

namespace prereq::contract {
namespace {

std::unique_ptr<World> g_world;

class FreshWorld : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { g_world = MakeWorld(); }
  void OnTestEnd(const ::testing::TestInfo&) override { g_world.reset(); }
};

const bool g_registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshWorld);
  return true;
}();

}  // namespace

World& CurrentWorld() { return *g_world; }

}  // namespace prereq::contract
