#include "app/entry.h"

#include "app/chainer_app.h"
#include "ui/window_support.h"

namespace prereq {

int32_t RunChainer(Platform& platform, ChainerLog& log) {
  const bool comInitialised = platform.com.Initialize() == win::kSOk;
  int32_t result = 0;
  {
    WindowSupport windows(platform.sync);
    ChainerApp app(platform, log);
    app.Run();
    result = app.ResultCode();
  }  // the application object's removals run here, before the window support goes
  if (comInitialised) platform.com.Uninitialize();
  return result;
}

}  // namespace prereq
