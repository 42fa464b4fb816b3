// The ids of the COM classes and interfaces the program uses, defined here, one discardable
// record each, so that the link keeps those used: libuuid holds them in one object with hundreds
// of others, which a single reference pulls in whole.
#include <initguid.h>

#include "platform/win32/win32_api.h"
