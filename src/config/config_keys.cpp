/*
 * Recognises keys such as App12 by matching the base exactly and then reading the rest as a
 * decimal number.
 */
#include "config/config_keys.h"

namespace prereq {

bool IsNumberedKey(TextView key, TextView base, uint32_t* number) {
  if (key.size() <= base.size() || key.substr(0, base.size()) != base) return false;
  const TextView digits = key.substr(base.size());
  // At most nine digits keep value within 32 bits: 999999999 still fits.
  if (digits[0] == u'0' || digits.size() > 9) return false;
  uint32_t value = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + static_cast<uint32_t>(c - u'0');
  }
  *number = value;
  return true;
}

}  // namespace prereq
