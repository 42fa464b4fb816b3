#include "download/http_status.h"

namespace prereq {
namespace {

// The length the part file will have at the end of a 206 answer without Content-Length: known
// only from a Content-Range that starts where the part file ends.
uint32_t PartialEnd(const ResponseSizes& sizes, uint32_t resumeOffset) {
  if (!sizes.contentRange || sizes.contentRange->first != resumeOffset) return 0;
  if (sizes.contentRange->total) return *sizes.contentRange->total;
  return sizes.contentRange->last + 1;  // 0 for the largest 32-bit offset: unknown
}

}  // namespace

StatusEffect ApplyStatus(uint32_t status, const ResponseSizes& sizes, uint32_t resumeOffset,
                         uint32_t expectedSize) {
  const uint32_t length = sizes.contentLength;
  switch (status) {
    case 200:
      if (length > 0 && resumeOffset >= length) {
        return {StatusVerdict::NothingToFetch, length, resumeOffset};
      }
      return {StatusVerdict::GoOn, length, 0};
    case 206:
      if (!sizes.hasContentLength) {
        return {StatusVerdict::GoOn, PartialEnd(sizes, resumeOffset), resumeOffset};
      }
      return {StatusVerdict::GoOn, resumeOffset + length, resumeOffset};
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
      if (resumeOffset > 0) return {StatusVerdict::NothingToFetch, 0, resumeOffset};
      return {StatusVerdict::GoOn, length, 0};
    default:
      return {StatusVerdict::GoOn, length, 0};
  }
}

}  // namespace prereq
