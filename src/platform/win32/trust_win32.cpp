#include "platform/win32/trust_win32.h"

#include <cstring>

#include "platform/win32/win32_api.h"

namespace prereq::win32 {
namespace {

LateBound<decltype(&WinVerifyTrust)> g_verifyTrust{L"wintrust.dll", "WinVerifyTrust"};
LateBound<decltype(&WTHelperProvDataFromStateData)> g_providerData{L"wintrust.dll",
                                                                   "WTHelperProvDataFromStateData"};
LateBound<decltype(&WTHelperGetProvSignerFromChain)> g_signer{L"wintrust.dll",
                                                              "WTHelperGetProvSignerFromChain"};
LateBound<decltype(&CertGetNameStringW)> g_nameString{L"crypt32.dll", "CertGetNameStringW"};
LateBound<decltype(&CryptDecodeObjectEx)> g_decode{L"crypt32.dll", "CryptDecodeObjectEx"};

// Every function is needed; otherwise *error is why one cannot be had.
bool Bound(uint32_t* error) {
  return g_verifyTrust.Get(error) != nullptr && g_providerData.Get(error) != nullptr &&
         g_signer.Get(error) != nullptr && g_nameString.Get(error) != nullptr &&
         g_decode.Get(error) != nullptr;
}

// The signing certificate: the first of the first signer's chain.
PCCERT_CONTEXT SigningCertificate(HANDLE state) {
  CRYPT_PROVIDER_DATA* data = g_providerData.Get()(state);
  if (data == nullptr) return nullptr;
  CRYPT_PROVIDER_SGNR* signer = g_signer.Get()(data, 0, FALSE, 0);
  if (signer == nullptr || signer->csCertChain == 0 || signer->pasCertChain == nullptr) {
    return nullptr;
  }
  return signer->pasCertChain[0].pCert;
}

// The value of the subject's first CN attribute: never another part of the name in its place.
Text CommonName(PCCERT_CONTEXT leaf) {
  void* oid = const_cast<char*>(szOID_COMMON_NAME);
  // The first call gives the size with the terminator; 1 means no such attribute.
  const DWORD size = g_nameString.Get()(leaf, CERT_NAME_ATTR_TYPE, 0, oid, nullptr, 0);
  if (size <= 1) return Text();
  std::wstring name(size, L'\0');
  const DWORD copied = g_nameString.Get()(leaf, CERT_NAME_ATTR_TYPE, 0, oid, name.data(), size);
  if (copied <= 1) return Text();
  return FromWide(name.data(), copied - 1);
}

// How many CN attributes the subject's relative names hold, all of them counted.
uint32_t CommonNameCount(PCCERT_CONTEXT leaf) {
  CERT_NAME_INFO* name = nullptr;
  DWORD size = 0;
  const CERT_NAME_BLOB& subject = leaf->pCertInfo->Subject;
  if (!g_decode.Get()(X509_ASN_ENCODING, X509_NAME, subject.pbData, subject.cbData,
                      CRYPT_DECODE_ALLOC_FLAG, nullptr, &name, &size)) {
    return 0;
  }
  uint32_t count = 0;
  for (DWORD r = 0; r < name->cRDN; ++r) {
    const CERT_RDN& rdn = name->rgRDN[r];
    for (DWORD a = 0; a < rdn.cRDNAttr; ++a) {
      if (std::strcmp(rdn.rgRDNAttr[a].pszObjId, szOID_COMMON_NAME) == 0) ++count;
    }
  }
  LocalFree(name);
  return count;
}

}  // namespace

uint32_t Win32Trust::VerifyFileSignature(FileHandle& file, TextView path, SignerNames* signer) {
  uint32_t error = 0;
  if (!Bound(&error)) return error;
  const std::wstring name = Wide(path);
  WINTRUST_FILE_INFO fileInfo = {};
  fileInfo.cbStruct = sizeof(fileInfo);
  fileInfo.pcwszFilePath = name.c_str();
  // The bytes verified are those of the caller's open file, never of a new open of the name.
  fileInfo.hFile = reinterpret_cast<HANDLE>(file.SystemHandle());
  WINTRUST_DATA data = {};
  data.cbStruct = sizeof(data);
  data.dwUIChoice = WTD_UI_NONE;
  // Revocation needs the issuers' lists or responders on the network: an offline machine would
  // wait for them or fail. Only what the file and the local stores hold is used.
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwProvFlags = WTD_REVOCATION_CHECK_NONE | WTD_CACHE_ONLY_URL_RETRIEVAL;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &fileInfo;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  HWND noWindow = static_cast<HWND>(INVALID_HANDLE_VALUE);
  const LONG result = g_verifyTrust.Get()(noWindow, &action, &data);
  if (result == 0) {
    SignerNames names;
    if (PCCERT_CONTEXT leaf = SigningCertificate(data.hWVTStateData)) {
      names.commonName = CommonName(leaf);
      names.commonNames = CommonNameCount(leaf);
    }
    *signer = names;
  }
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  g_verifyTrust.Get()(noWindow, &action, &data);
  return static_cast<uint32_t>(result);
}

}  // namespace prereq::win32
