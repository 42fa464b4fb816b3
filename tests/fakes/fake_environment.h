// A fake process environment and system folders.
#pragma once

#include <map>

#include "fakes/fake_text.h"
#include "platform/environment.h"

namespace prereq::fake {

class FakeEnvironment final : public Environment {
 public:
  void SetVariable(TextView name, TextView value) { variables_[Folded(name)] = Text(value); }
  void UnsetVariable(TextView name) { variables_.erase(Folded(name)); }

  Text systemDirectory = u"C:\\windows\\system32";  // empty: the call fails
  Text windowsDirectory = u"C:\\windows";           // empty: the call fails
  Text userName = u"u";                             // empty: the call fails
  int variableCalls = 0;

  bool Variable(TextView name, Text* value) override {
    ++variableCalls;
    auto it = variables_.find(Folded(name));
    if (it == variables_.end()) return false;
    *value = it->second;
    return true;
  }
  Text SystemDirectory() override { return systemDirectory; }
  Text WindowsDirectory() override { return windowsDirectory; }
  bool UserName(Text* name) override {
    if (userName.empty() || userName.size() >= 100) return false;
    *name = userName;
    return true;
  }

 private:
  std::map<Text, Text> variables_;  // keyed by the case-folded name
};

}  // namespace prereq::fake
