#include "lint/fetcher.h"

namespace prereq::lint {

std::string StatusFailureText(uint32_t status) {
  const std::string number = " (status " + std::to_string(status) + ")";
  switch (status) {
    case 404:
    case 410:
      return "the server has no such file" + number;
    case 403:
      return "the server refuses the file" + number;
    case 401:
    case 407:
      return "the server asks for a user name and password" + number;
    default:
      return "the server answers with an error" + number;
  }
}

}  // namespace prereq::lint
