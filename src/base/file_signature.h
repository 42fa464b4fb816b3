// Whether a file's Authenticode signature comes from one of the signers a prerequisite names.
#pragma once

#include <cstdint>

#include "platform/trust.h"
#include "platform/types.h"

namespace prereq {

// The separator of the names in one SignedBy value.
constexpr char16_t kSignerSeparator = u'|';

// True when signer equals one of the names in signedBy, exactly and with its case: a
// certificate's name in other letter cases is another name. An empty name matches nothing.
bool IsOneOfSigners(TextView signedBy, TextView signer);

// 0 when the file's signature is intact, its chain trusted and its signer one of the names;
// otherwise the verification's result, or CERT_E_CN_NO_MATCH when the signature is good but
// comes from someone else. *signer (when given) gets the signer's name of a good signature.
uint32_t CheckSigner(Trust& trust, TextView path, TextView signedBy, Text* signer = nullptr);

}  // namespace prereq
