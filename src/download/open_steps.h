// The protocol halves of one open attempt (used by OpenWithRetries only).
#pragma once

#include <cstdint>

#include "download/credentials.h"
#include "download/transfer_state.h"
#include "platform/internet.h"

namespace prereq {

uint32_t OpenHttp(TransferState& transfer, const UrlParts& url, bool secure, CredentialTries& tries,
                  uint64_t* resumeOffset, uint64_t* expectedSize);
uint32_t OpenFtp(TransferState& transfer, const UrlParts& url, CredentialTries& tries,
                 uint64_t* resumeOffset, uint64_t* expectedSize);

}  // namespace prereq
