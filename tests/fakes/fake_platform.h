// A whole fake world for one test: build what the test needs, pass Get() to the code under test.
#pragma once

#include "fakes/fake_environment.h"
#include "fakes/fake_files.h"
#include "fakes/fake_installer.h"
#include "fakes/fake_internet.h"
#include "fakes/fake_shell.h"
#include "fakes/fake_system.h"
#include "fakes/fake_system_info.h"
#include "fakes/fake_trust.h"
#include "fakes/fake_ui.h"
#include "fakes/fake_version_info.h"
#include "platform/platform.h"

namespace prereq::fake {

class FakePlatform {
 public:
  FakeFiles files;
  FakeProcess process;
  FakeSync sync;
  FakeRegistry registry;
  FakeCom com{&files};
  FakeSystemInfo systemInfo;
  FakeEnvironment environment;
  FakeShell shell{&files};
  FakeVersionInfo versionInfo{files};
  FakeInternet internet{&sync.clock};
  FakeInstaller installer;
  FakeUserInterface ui;
  FakeTrust trust;
  Platform& Get() { return bundle_; }

 private:
  Platform bundle_{files, process,     sync,     registry,  com, systemInfo, environment,
                   shell, versionInfo, internet, installer, ui,  trust};
};

}  // namespace prereq::fake
