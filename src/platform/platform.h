// The bundle of Windows service families, made once by the entry point and passed by reference.
#pragma once

#include "platform/com.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/sync.h"

namespace prereq {

struct Platform {
  Files& files;
  Process& process;
  Sync& sync;
  Registry& registry;
  Com& com;
  Environment& environment;
  Shell& shell;
};

}  // namespace prereq
