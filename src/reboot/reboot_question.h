// The question that asks the user whether Windows may restart now; the windows implement it.
#pragma once

namespace prereq {

class RebootQuestion {
 public:
  virtual ~RebootQuestion() = default;
  // Shows the question and waits for the answer: true only for an explicit Yes. No, a question
  // closed any other way and one that could not be shown all give false.
  virtual bool AskToRestart() = 0;
};

}  // namespace prereq
