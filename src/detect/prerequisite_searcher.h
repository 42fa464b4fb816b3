// What the engine and the run need of the prerequisite search.
#pragma once

#include <cstddef>

namespace prereq {

class PrerequisiteSearcher {
 public:
  virtual ~PrerequisiteSearcher() = default;
  // Evaluates prerequisite i and stores its state; recheck is the search after the install pass.
  virtual void SearchPrerequisite(size_t index, bool recheck) = 0;
  // Every prerequisite in list order, as the first search.
  virtual void SearchAll() = 0;
};

}  // namespace prereq
