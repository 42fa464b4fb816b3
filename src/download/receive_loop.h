// Receiving the data into the part file, reconnecting a broken HTTP or HTTPS connection.
#pragma once

#include <cstdint>

#include "download/transfer_state.h"
#include "platform/files.h"

namespace prereq {

enum class Received {
  Complete,   // every byte is in the part file
  Cancelled,  // a cancel came right after a write
  TooLong,    // past the length announced (TransferTooLong) or past the size the file must have
              // (TransferPastExactSize): its bytes are not the file
  OtherFile,  // a reconnect was answered for a file of another size: the part file holds another
  Failed,     // the code says why; the observer has been told unless it is TransferCancelled
};

struct ReceiveOutcome {
  Received how;
  uint32_t code;
};

// The part file holds resumeOffset bytes when the loop begins. A body shorter than expectedSize is
// never complete: HTTP and HTTPS reconnect with a "Range" line for the part file's length, FTP
// fails with TransferIncomplete. The part file never grows past expectedSize nor past the first
// length with the low 32 bits of the transfer's exact size (when either is known). A reconnect
// continues only the file of the first answer: an answer that announces another size ends the loop
// with OtherFile, its request left open.
//
// No transfer crawls for ever: one that brings fewer than 6,000 bytes in a minute of the time it
// was meant to move fails with 12002. A body that nothing bounds (no size announced, no exact
// size) stops with ERROR_DISK_FULL before its volume is left with less than 100 MiB free.
ReceiveOutcome ReceiveIntoPartFile(TransferState& transfer, FileHandle& part, TextView partPath,
                                   uint64_t resumeOffset, uint64_t expectedSize);

}  // namespace prereq
