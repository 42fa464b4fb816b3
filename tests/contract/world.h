// The world a contract test runs in: the fakes on the host, the real Windows services under Wine.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace prereq::contract {

// A Windows Installer package installed for the machine: its codes, version and key file.
struct InstalledMsi {
  Text productCode;
  Text upgradeCode;
  Text version;
  Text componentCode;
  Text keyPath;  // the component's key file, as the installer reports it
};

// Files whose Authenticode signatures the trust cases verify, all in one folder.
struct SignedSamples {
  Text signedFile;    // signed by a certificate whose root is in no store
  Text signer;        // the CN of that certificate, its only one
  Text changedFile;   // a copy of it with one byte changed after signing
  Text unsignedFile;  // a program without a signature
  Text noCnFile;      // signed by a certificate whose subject has an O and an OU, both the signer
  Text twoCnFile;     // signed by one whose subject has two CNs: "Other", then the signer
};

class World {
 public:
  virtual ~World() = default;
  virtual Platform& Get() = 0;
  // A folder that exists, is empty and belongs to this test alone (no trailing backslash).
  virtual Text ScratchFolder() = 0;
  // Whether files opened through the shell really run (the fakes only record the request).
  virtual bool RunsPrograms() const = 0;
  // The full path of a program of tests/e2e/helpers (for instance "exitwith.exe"): on Windows
  // beside the test program or in C:\tools, where the e2e bench puts them; the fakes know what
  // exitwith.exe does.
  virtual Text HelperProgram(TextView name) = 0;

  // Test support that the product never needs, done outside the families.
  // SetEnvironmentVariableW in this process.
  virtual void SetVariable(TextView name, TextView value) = 0;
  // RegCreateKeyExW and RegSetValueExW of raw bytes (no view flag).
  virtual void WriteRegistryValue(RegistryRoot root, TextView key, TextView name, uint32_t type,
                                  const std::string& bytes) = 0;
  // The package installed before the test ran: the fakes install one; on Windows the e2e bench
  // installs a real one and names it in PREREQ_MSI_PRODUCT_CODE, _UPGRADE_CODE, _VERSION,
  // _COMPONENT_CODE and _KEY_PATH. False when there is none.
  virtual bool InstalledPackage(InstalledMsi* package) = 0;
  // Makes msi.dll impossible to load for this test. The fakes can; a Windows process cannot do
  // it to itself, so there the e2e bench disables the library and sets PREREQ_MSI_DISABLED.
  // False when the library stays.
  virtual bool WithoutInstallerLibrary() = 0;
  // RegCreateKeyExW (no view flag), the key closed at once: 0 or the system error; and
  // RegDeleteKeyW of a key without subkeys.
  virtual uint32_t CreateRegistryKey(RegistryRoot root, TextView key) = 0;
  virtual void DeleteRegistryKey(RegistryRoot root, TextView key) = 0;
  // The same in the 64-bit registry view (KEY_WOW64_64KEY), and RegDeleteKeyExW of a key
  // without subkeys in that view.
  virtual void WriteRegistryValue64(RegistryRoot root, TextView key, TextView name, uint32_t type,
                                    const std::string& bytes) = 0;
  virtual void DeleteRegistryKey64(RegistryRoot root, TextView key) = 0;
  // The base URL ("http://127.0.0.1:port") of a server with the resources the internet cases
  // read: /file (100000 bytes of ContractBytes, ranges honoured), /cut and /reset (the same file,
  // a request without a Range line cut after 30000 bytes by a close or a reset), /slow (the file
  // in pieces with pauses between them); anything else is 404. The fakes script one; on Windows
  // the e2e bench starts one and names it in PREREQ_CONTRACT_HTTP. False when there is none.
  virtual bool HttpServer(Text* baseUrl) = 0;
  // The base URL ("ftp://127.0.0.1:port") of an FTP server that lets anonymous users read /file
  // (the same 100000 bytes). The e2e bench names it in PREREQ_CONTRACT_FTP. False when none.
  virtual bool FtpServer(Text* baseUrl) = 0;
  // The signed samples: the fakes make their own; on Windows the e2e bench signs real programs
  // and names them in PREREQ_SIGNED_FILE, _SIGNER, _CHANGED_FILE and _UNSIGNED_FILE. False when
  // there are none.
  virtual bool SignedFiles(SignedSamples* samples) = 0;
  // Makes wintrust.dll impossible to load, as WithoutInstallerLibrary does msi.dll (on Windows
  // the e2e bench sets PREREQ_WINTRUST_DISABLED). False when the library stays.
  virtual bool WithoutTrustLibrary() = 0;
};

// Byte i of the contract server's file.
inline char ContractByte(size_t i) { return static_cast<char>((i * 7 + 3) % 251); }
inline std::string ContractBytes(size_t size, size_t from = 0) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = ContractByte(from + i);
  return bytes;
}
constexpr size_t kContractFileSize = 100000;
constexpr size_t kContractCutAt = 30000;

// Made fresh for every test.
World& CurrentWorld();
// The world of this build: the fakes on the host, the real services on Windows.
std::unique_ptr<World> MakeWorld();

}  // namespace prereq::contract
