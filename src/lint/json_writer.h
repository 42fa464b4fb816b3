// A small JSON writer: objects, arrays, strings (UTF-8, escaped), numbers and booleans, indented
// two blanks per level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace prereq::lint {

class JsonWriter {
 public:
  JsonWriter& BeginObject() { return Open('{'); }
  JsonWriter& EndObject() { return Close('}'); }
  JsonWriter& BeginArray() { return Open('['); }
  JsonWriter& EndArray() { return Close(']'); }
  // The name of the next member of the current object.
  JsonWriter& Key(const char* name);
  JsonWriter& String(const std::string& utf8);
  JsonWriter& String(TextView text);
  JsonWriter& Number(int64_t value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();

  // The document, ending with a line break.
  std::string Take() { return out_ + "\n"; }

 private:
  JsonWriter& Open(char bracket);
  JsonWriter& Close(char bracket);
  void BeforeValue();
  void NewLine();

  std::string out_;
  std::vector<bool> hasItems_;  // per open level
  bool afterKey_ = false;
};

}  // namespace prereq::lint
