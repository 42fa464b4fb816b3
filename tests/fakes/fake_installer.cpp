/*
 * Answers product, related-product and component queries from tables that a test fills beforehand.
 * Codes are folded when stored and again when looked up, so letter case does not matter, and
 * related products come back in the order they were added. The queries log what they were asked
 * before checking it, so refused calls appear in the logs too.
 */
#include "fakes/fake_installer.h"

#include <algorithm>

#include "fakes/fake_text.h"

namespace prereq::fake {
namespace {

bool IsHexDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

void CopyTerminated(TextView text, char16_t* buffer) {
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = u'\0';
}

}  // namespace

bool IsGuidText(TextView text) {
  // Two braces, 32 digits and four dashes make 38. The size test comes first, so front() and
  // back() are not reached with an empty text.
  if (text.size() != 38 || text.front() != u'{' || text.back() != u'}') return false;
  for (size_t i = 1; i < 37; ++i) {
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash ? text[i] != u'-' : !IsHexDigit(text[i])) return false;
  }
  return true;
}

void FakeInstaller::AddProduct(TextView productCode, TextView versionString, TextView upgradeCode) {
  products_.push_back({Folded(productCode), Text(versionString), Folded(upgradeCode)});
}

void FakeInstaller::AddComponent(TextView componentCode, int32_t state, TextView path) {
  components_[Folded(componentCode)] = {state, Text(path)};
}

void FakeInstaller::FailProductInfo(TextView productCode, uint32_t error) {
  for (Product& product : products_) {
    // Marks products already in the list; an unknown code is ignored, so AddProduct has to come
    // first.
    if (product.code == Folded(productCode)) product.failure = error;
  }
}

uint32_t FakeInstaller::GetProductInfo(TextView product, TextView property, char16_t* buffer,
                                       uint32_t* length) {
  // *length is read here even for a null buffer, so length must always point to a value.
  productInfoCalls.push_back({Text(product), *length, buffer == nullptr});
  if (!available_) return win::kErrorModNotFound;
  if (!IsGuidText(product)) return win::kErrorInvalidParameter;
  // The property name is checked before the product, as the system does.
  if (property != u"VersionString") return win::kErrorUnknownProperty;
  auto it = std::find_if(products_.begin(), products_.end(),
                         [&](const Product& p) { return p.code == Folded(product); });
  if (it == products_.end()) return win::kErrorUnknownProduct;
  if (it->failure != 0) return it->failure;
  // The terminator is not included: "1.2.3" needs 5, so *length 5 gives kErrorMoreData and 6
  // succeeds, with *length set to 5 both times.
  const uint32_t needed = static_cast<uint32_t>(it->version.size());
  if (buffer == nullptr) {
    *length = needed;
    return win::kErrorSuccess;
  }
  // Too small (the terminator counts): the length needed, and nothing copied.
  if (needed >= *length) {
    *length = needed;
    return win::kErrorMoreData;
  }
  CopyTerminated(it->version, buffer);
  *length = needed;
  return win::kErrorSuccess;
}

uint32_t FakeInstaller::EnumRelatedProducts(TextView upgradeCode, uint32_t index,
                                            char16_t productCode[39]) {
  enumIndexes.push_back(index);
  if (!available_) return win::kErrorModNotFound;
  if (!IsGuidText(upgradeCode)) return win::kErrorNoMoreItems;
  uint32_t seen = 0;
  for (const Product& product : products_) {
    if (product.upgradeCode != Folded(upgradeCode)) continue;
    // index counts matches, not rows: with upgrade codes A, B, A, index 1 for A gives the third
    // product.
    if (seen++ == index) {
      CopyTerminated(product.code, productCode);
      return win::kErrorSuccess;
    }
  }
  return win::kErrorNoMoreItems;
}

int32_t FakeInstaller::LocateComponent(TextView component, char16_t* buffer, uint32_t* length) {
  componentCalls.push_back({Text(component), *length, buffer == nullptr});
  if (!available_) return win::kInstallStateUnknown;
  auto it = components_.find(Folded(component));
  if (!IsGuidText(component) || it == components_.end()) return win::kInstallStateUnknown;
  const Text& path = it->second.path;
  const uint32_t needed = static_cast<uint32_t>(path.size());
  if (buffer == nullptr) {
    *length = needed;
    return it->second.state;
  }
  // Too small: as much of the path as fits, terminated, and the length needed.
  if (needed >= *length) {
    // With a 10-character path and *length 4, three characters and the terminator are written and
    // *length becomes 10; *length 0 leaves the buffer untouched.
    if (*length > 0) CopyTerminated(TextView(path).substr(0, *length - 1), buffer);
    *length = needed;
    return win::kInstallStateMoreData;
  }
  CopyTerminated(path, buffer);
  *length = needed;
  return it->second.state;
}

}  // namespace prereq::fake
