// The open step of a transfer: connect, send the HTTP request or open the FTP file, and judge the
// answer, trying again while the server cannot be reached.
#pragma once

#include <cstdint>

#include "download/transfer_state.h"

namespace prereq {

// Up to RetryCount further attempts after a cannot-connect or name-not-resolved outcome, 10 s
// apart in 100 ms ticks that hold while paused and end the open with TransferCancelled on a
// cancel. Reads and sets *resumeOffset, sets *expectedSize (0: unknown). Returns 0 with
// transfer.current the open request or file and transfer.connection its connection; otherwise a
// result code, client or system error, with what the step opened closed again.
uint32_t OpenWithRetries(TransferState& transfer, uint64_t* resumeOffset, uint64_t* expectedSize);

}  // namespace prereq
