// The sections about the installation as a whole: the general options and the chainer's own.
#pragma once

#include "config/ini_file.h"
#include "lint/finding.h"

namespace prereq::lint {

void CheckGeneralOptions(const IniFile& ini, Findings& out);
void CheckChainerSection(const IniFile& ini, Findings& out);

}  // namespace prereq::lint
