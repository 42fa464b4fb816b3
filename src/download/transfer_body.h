// What the worker thread of an InternetTransfer runs.
#pragma once

#include <cstdint>

#include "download/transfer_state.h"

namespace prereq {

// The whole transfer: root handle, URL check, target, open, part file, receiving, completion.
// Its result is the worker's exit code. Whatever the outcome, every handle it opened is closed
// before it returns.
uint32_t RunTransferBody(TransferState& transfer);

}  // namespace prereq
