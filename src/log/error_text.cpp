/*
 * Falls back to the signed number when the system has no text: 0xFFFFFFFF gives "-1".
 */
#include "log/error_text.h"

#include "text/text_format.h"

namespace prereq {

Text ErrorText(SystemInfo& system, uint32_t code) {
  Text text;
  if (system.FormatMessage(code, win::kLangUserDefault, &text)) return text;
  return SignedDecimal(static_cast<int32_t>(code));
}

}  // namespace prereq
