// Whether a file's Authenticode signature comes from one of the signers a prerequisite names.
#pragma once

#include <cstdint>

#include "platform/files.h"
#include "platform/trust.h"
#include "platform/types.h"

namespace prereq {

// The separator of the names in one SignedBy value.
constexpr char16_t kSignerSeparator = u'|';

// True when signer equals one of the names in signedBy, exactly and with its case: a
// certificate's name in other letter cases is another name. An empty name matches nothing.
bool IsOneOfSigners(TextView signedBy, TextView signer);

// 0 when the signature of the file open in `file` is intact and its chain trusted (all read
// through that handle), its certificate table holds nothing after it, and the signing
// certificate's subject has exactly one CN, which is one of the names. Otherwise the
// verification's result; TRUST_E_BAD_DIGEST for a certificate table longer than its signature;
// CERT_E_CN_NO_MATCH when the signature is good but its subject has no CN, several, or another
// one. *signer (when given) gets the first CN of a good signature.
uint32_t CheckSigner(Trust& trust, FileHandle& file, TextView path, TextView signedBy,
                     Text* signer = nullptr);

// The same on the file at path, opened for reading with read sharing only for the check; the
// opening's error when it cannot be opened.
uint32_t CheckSigner(Files& files, Trust& trust, TextView path, TextView signedBy,
                     Text* signer = nullptr);

}  // namespace prereq
