// How the file's bytes become text for the chainer: UTF-16LE after two bytes it skips untested,
// and lines that end at CR LF only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lint/finding.h"
#include "platform/types.h"

namespace prereq::lint {

// The bytes of the whole file; false when they are no UTF-16LE text at all.
bool CheckEncoding(const uint8_t* bytes, size_t size, Findings& out);
// The text after the first two bytes, as the chainer splits it into lines.
void CheckLineEnds(TextView text, Findings& out);

}  // namespace prereq::lint
