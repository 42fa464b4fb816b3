#include "download/http_status.h"

#include "download/redirect.h"
#include "platform/internet.h"

namespace prereq {
namespace {

StatusEffect Refuse(uint32_t code) { return {StatusVerdict::Refused, 0, 0, code}; }

// A 206 is the range asked for when its Content-Range starts at the offset and its total, when
// both are known, is the offset plus the length. Without a Content-Range that can be read there is
// nothing to show that the bytes continue the part file.
bool IsRangeAskedFor(const ResponseSizes& sizes, uint64_t resumeOffset) {
  if (!sizes.contentRange) return false;
  const ContentRange& range = *sizes.contentRange;
  if (!range.hasBytes || range.first != resumeOffset) return false;
  return !range.total || !sizes.hasContentLength ||
         *range.total == resumeOffset + sizes.contentLength;
}

// The length the part file will have at the end of a 206 answer without Content-Length: known
// only from its Content-Range.
uint64_t PartialEnd(const ContentRange& range) {
  return range.total ? *range.total : range.last + 1;
}

StatusEffect Partial(const ResponseSizes& sizes, uint64_t resumeOffset) {
  if (!IsRangeAskedFor(sizes, resumeOffset)) {
    // Without a part file there was nothing to ignore: a part of the file is no file.
    if (resumeOffset == 0) return Refuse(kErrorHttpInvalidResponse);
    return {StatusVerdict::RangeIgnored, 0, 0};
  }
  if (!sizes.hasContentLength)
    return {StatusVerdict::GoOn, PartialEnd(*sizes.contentRange), resumeOffset};
  return {StatusVerdict::GoOn, uint64_t{resumeOffset} + sizes.contentLength, resumeOffset};
}

// Only a total that is the part file's length says the part file is whole. Without one (no
// Content-Range, or one without a total) nothing says where the file ends: the part file is no
// start, and the file is fetched from byte 0, as for a total smaller or larger than it.
StatusEffect RangeNotSatisfiable(const ResponseSizes& sizes, uint64_t resumeOffset) {
  if (resumeOffset == 0) return Refuse(kErrorHttpErrorStatus);  // no range was asked for
  const std::optional<uint64_t> total =
      sizes.contentRange ? sizes.contentRange->total : std::nullopt;
  if (total && *total == resumeOffset) return {StatusVerdict::PartComplete, *total, resumeOffset};
  return {StatusVerdict::RangeIgnored, 0, 0};
}

// An answer that is not the file and not in the table: a redirect that was not followed (no
// usable Location reached here, or a kind that is never followed), a 2xx that carries no copy of
// the file, a status HTTP does not define.
StatusEffect NoFile(uint32_t status) {
  if (status >= 400) return Refuse(kErrorHttpErrorStatus);
  if (IsRedirectStatus(status) || status == 300 || status == 305) {
    return Refuse(win::kErrorHttpRedirectFailed);
  }
  return Refuse(kErrorHttpInvalidResponse);
}

}  // namespace

StatusEffect ApplyStatus(uint32_t status, const ResponseSizes& sizes, uint64_t resumeOffset,
                         uint64_t expectedSize) {
  const uint64_t length = sizes.contentLength;
  if (sizes.headless || status < 200 || status > 999) return Refuse(kErrorHttpInvalidResponse);
  switch (status) {
    case 200:
    case 203:  // the file as a proxy passed it on
      // A part file longer than the server's file is stale: it starts again.
      if (length > 0 && resumeOffset == length) {
        return {StatusVerdict::NothingToFetch, length, resumeOffset};
      }
      return {StatusVerdict::GoOn, length, 0};
    case 206:
      return Partial(sizes, resumeOffset);
    case 304:
      return {StatusVerdict::NotModified, expectedSize, resumeOffset};
    case 401:
    case 407:
      return {StatusVerdict::AuthRequired, 0, resumeOffset};
    case 403:
      return {StatusVerdict::Forbidden, 0, 0};
    case 404:
    case 410:
      return {StatusVerdict::NotFound, 0, 0};
    case 416:
      return RangeNotSatisfiable(sizes, resumeOffset);
    default:
      return NoFile(status);
  }
}

}  // namespace prereq
