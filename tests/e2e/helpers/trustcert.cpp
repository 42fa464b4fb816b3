/* trustcert DERFILE
   Adds the DER certificate in DERFILE to the Root store of the local machine, so that this
   prefix, and no other, trusts the test CA. Prints the error and returns 1 on failure. */
#include <stdio.h>

#include "platform/win32/win32_api.h"
// The certificate store API builds on the types of <windows.h>.
#include <wincrypt.h>

extern "C" int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: trustcert DERFILE\n");
    return 2;
  }
  HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  static BYTE der[65536];
  DWORD size = 0;
  if (file == INVALID_HANDLE_VALUE || !ReadFile(file, der, sizeof der, &size, nullptr) ||
      size == 0 || size == sizeof der) {
    fprintf(stderr, "cannot read %ls: %lu\n", argv[1], GetLastError());
    return 1;
  }
  CloseHandle(file);
  HCERTSTORE store =
      CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
  if (store == nullptr) {
    fprintf(stderr, "CertOpenStore: %lu\n", GetLastError());
    return 1;
  }
  BOOL added = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der, size,
                                                CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
  DWORD error = GetLastError();
  CertCloseStore(store, 0);
  if (!added) {
    fprintf(stderr, "CertAddEncodedCertificateToStore: %lu\n", error);
    return 1;
  }
  printf("trusted %ls\n", argv[1]);
  return 0;
}
