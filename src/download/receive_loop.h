// Receiving the data into the part file, reconnecting a broken HTTP or HTTPS connection.
#pragma once

#include <cstdint>
#include <vector>

#include "download/transfer_state.h"
#include "platform/files.h"

namespace prereq {

enum class Received {
  Complete,   // every byte is in the part file
  Cancelled,  // a cancel came right after a write
  TooLong,    // the part file grew past the size announced or allowed: its bytes are not the file
  Failed,     // the code says why; the observer has been told unless it is TransferCancelled
};

struct ReceiveOutcome {
  Received how;
  uint32_t code;
};

// buffer is the one buffer of the run; the part file holds resumeOffset bytes when the loop
// begins. A body shorter than expectedSize is never complete: HTTP and HTTPS reconnect with a
// "Range" line for the part file's length, FTP fails with TransferIncomplete. The part file never
// grows past expectedSize nor past the transfer's largest size (when either is known).
ReceiveOutcome ReceiveIntoPartFile(TransferState& transfer, FileHandle& part, uint32_t resumeOffset,
                                   uint64_t expectedSize, std::vector<uint8_t>& buffer);

}  // namespace prereq
