#include "config/prereq_list.h"

namespace prereq {

void ReadPrerequisites(const IniFile& ini, PrereqList& list) {
  ReadGeneralOptions(ini, list.Options());
  // Prerequisite definitions are read by the detection work that follows; until then the list
  // holds the general options only.
}

}  // namespace prereq
