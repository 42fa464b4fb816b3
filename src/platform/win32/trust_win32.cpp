#include "platform/win32/trust_win32.h"

#include "platform/win32/win32_api.h"

namespace prereq::win32 {
namespace {

LateBound<decltype(&WinVerifyTrust)> g_verifyTrust{L"wintrust.dll", "WinVerifyTrust"};
LateBound<decltype(&WTHelperProvDataFromStateData)> g_providerData{L"wintrust.dll",
                                                                   "WTHelperProvDataFromStateData"};
LateBound<decltype(&WTHelperGetProvSignerFromChain)> g_signer{L"wintrust.dll",
                                                              "WTHelperGetProvSignerFromChain"};
LateBound<decltype(&CertGetNameStringW)> g_nameString{L"crypt32.dll", "CertGetNameStringW"};

// Every function is needed; otherwise *error is why one cannot be had.
bool Bound(uint32_t* error) {
  return g_verifyTrust.Get(error) != nullptr && g_providerData.Get(error) != nullptr &&
         g_signer.Get(error) != nullptr && g_nameString.Get(error) != nullptr;
}

// The simple display name of the first signer's own certificate (the first of its chain).
Text SignerName(HANDLE state) {
  CRYPT_PROVIDER_DATA* data = g_providerData.Get()(state);
  if (data == nullptr) return Text();
  CRYPT_PROVIDER_SGNR* signer = g_signer.Get()(data, 0, FALSE, 0);
  if (signer == nullptr || signer->csCertChain == 0 || signer->pasCertChain == nullptr) {
    return Text();
  }
  PCCERT_CONTEXT leaf = signer->pasCertChain[0].pCert;
  if (leaf == nullptr) return Text();
  // The first call gives the size with the terminator; 1 means an empty name.
  const DWORD size =
      g_nameString.Get()(leaf, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
  if (size <= 1) return Text();
  std::wstring name(size, L'\0');
  const DWORD copied =
      g_nameString.Get()(leaf, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), size);
  if (copied <= 1) return Text();
  return FromWide(name.data(), copied - 1);
}

}  // namespace

uint32_t Win32Trust::VerifyFileSignature(TextView path, Text* signer) {
  uint32_t error = 0;
  if (!Bound(&error)) return error;
  const std::wstring file = Wide(path);
  WINTRUST_FILE_INFO fileInfo = {};
  fileInfo.cbStruct = sizeof(fileInfo);
  fileInfo.pcwszFilePath = file.c_str();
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
  if (result == 0) *signer = SignerName(data.hWVTStateData);
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  g_verifyTrust.Get()(noWindow, &action, &data);
  return static_cast<uint32_t>(result);
}

}  // namespace prereq::win32
