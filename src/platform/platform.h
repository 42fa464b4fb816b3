// The bundle of Windows service families, made once by the entry point and passed by reference.
#pragma once

#include "platform/com.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/installer.h"
#include "platform/internet.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/sync.h"
#include "platform/system_info.h"
#include "platform/trust.h"
#include "platform/ui.h"
#include "platform/version_info.h"

namespace prereq {

struct Platform {
  Files& files;
  Process& process;
  Sync& sync;
  Registry& registry;
  Com& com;
  SystemInfo& systemInfo;
  Environment& environment;
  Shell& shell;
  VersionInfo& versionInfo;
  Internet& internet;
  Installer& installer;
  UserInterface& ui;
  Trust& trust;
};

}  // namespace prereq
