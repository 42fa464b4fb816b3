// A fake Windows Installer: products with their versions and upgrade codes, components with their
// states and paths, answering with the buffer and length rules of msi.dll.
#pragma once

#include <map>
#include <vector>

#include "platform/installer.h"

namespace prereq::fake {

class FakeInstaller final : public Installer {
 public:
  // An installed product; a non-empty upgrade code relates it to that code, in the order added.
  void AddProduct(TextView productCode, TextView versionString, TextView upgradeCode = u"");
  // A registered component with its install state (3 local, 4 source, 2 absent, ...) and path.
  void AddComponent(TextView componentCode, int32_t state, TextView path);
  // msi.dll cannot be loaded: Available() is false, the queries fail as Win32Installer's do.
  void SetUnavailable() { available_ = false; }
  // Every product-information query of this product answers the error.
  void FailProductInfo(TextView productCode, uint32_t error);

  // What the code under test asked, in order.
  struct Call {
    Text code;
    uint32_t lengthIn;  // *length on entry
    bool nullBuffer;
  };
  std::vector<Call> productInfoCalls;
  std::vector<uint32_t> enumIndexes;
  std::vector<Call> componentCalls;

  bool Available() override { return available_; }
  uint32_t GetProductInfo(TextView product, TextView property, char16_t* buffer,
                          uint32_t* length) override;
  uint32_t EnumRelatedProducts(TextView upgradeCode, uint32_t index,
                               char16_t productCode[39]) override;
  int32_t LocateComponent(TextView component, char16_t* buffer, uint32_t* length) override;

 private:
  struct Product {
    Text code;  // as the system gives it back: upper case
    Text version;
    Text upgradeCode;
    uint32_t failure = 0;
  };
  struct Component {
    int32_t state;
    Text path;
  };

  bool available_ = true;
  std::vector<Product> products_;         // in installation order
  std::map<Text, Component> components_;  // keyed by the upper-case code
};

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with hexadecimal digits, as the system accepts codes.
bool IsGuidText(TextView text);

}  // namespace prereq::fake
