/* cominit: a program that only initialises COM on its main thread and ends, as every run of the
   chainer starts; the floor for a program that must do so under Wine. */
#include "platform/win32/win32_api.h"

extern "C" int wmain(void) {
  HRESULT hr = CoInitialize(NULL);
  if (hr == S_OK) CoUninitialize();
  return 0;
}
