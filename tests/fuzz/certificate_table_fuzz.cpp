// The certificate table is read from a downloaded file: any bytes must read safely, and the
// answer is one of the three the check knows.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/certificate_table.h"
#include "fakes/fake_files.h"
#include "fuzz_text.h"

using prereq::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  prereq::fake::FakeFiles files;
  files.AddFile(u"C:\\setup.exe", std::string(reinterpret_cast<const char*>(data), size));
  uint32_t error = 0;
  std::unique_ptr<prereq::FileHandle> file =
      files.CreateFile(u"C:\\setup.exe", prereq::win::kGenericRead, prereq::win::kFileShareRead,
                       prereq::win::kOpenExisting, prereq::win::kFileAttributeNormal, &error);
  Require(file != nullptr);
  const uint32_t result = prereq::CheckCertificateTable(*file);
  Require(result == 0 || result == prereq::win::kTrustEBadDigest);
  // A file that is no PE image has nothing to check.
  if (size < 2 || data[0] != 'M' || data[1] != 'Z') Require(result == 0);
  return 0;
}
