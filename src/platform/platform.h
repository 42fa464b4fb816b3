// The bundle of Windows service families, made once by the entry point and passed by reference.
#pragma once

#include "platform/com.h"
#include "platform/files.h"
#include "platform/internet.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/sync.h"
#include "platform/version_info.h"

namespace prereq {

struct Platform {
  Files& files;
  Process& process;
  Sync& sync;
  Registry& registry;
  Com& com;
  VersionInfo& versionInfo;
  Internet& internet;
};

}  // namespace prereq
