// COM library services.
#pragma once

#include <cstdint>

namespace prereq {

class Com {
 public:
  virtual ~Com() = default;
  // CoInitialize(null): the HRESULT, S_OK (0) only when this call initialised the apartment.
  virtual int32_t Initialize() = 0;
  virtual void Uninitialize() = 0;
};

}  // namespace prereq
