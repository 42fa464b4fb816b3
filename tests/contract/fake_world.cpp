#include <gtest/gtest.h>

#include <memory>

#include "contract/contract_version.h"
#include "contract/world.h"
#include "fakes/fake_platform.h"

namespace prereq::contract {
namespace {

class FakeWorld final : public World {
 public:
  FakeWorld() {
    platform_.files.AddFolder(u"C:\\scratch");
    // The test program and its version resource, as contract_tests.rc gives them.
    platform_.process.modulePath = u"C:\\tests\\contract_tests.exe";
    platform_.files.SetFileVersion(
        platform_.process.modulePath, (CONTRACT_VERSION_MAJOR << 16) | CONTRACT_VERSION_MINOR,
        (CONTRACT_VERSION_BUILD << 16) | CONTRACT_VERSION_REVISION, u"" CONTRACT_PRODUCT_NAME,
        CONTRACT_LANGUAGE, CONTRACT_CODE_PAGE);
  }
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
