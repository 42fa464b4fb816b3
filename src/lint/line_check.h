// Lines that other INI dialects read as comments: this format has none.
#pragma once

#include "config/ini_file.h"
#include "lint/finding.h"

namespace prereq::lint {

// text: the file's text as the reader splits it into lines.
void CheckCommentLines(TextView text, const IniFile& ini, Findings& out);

// A key that begins with ';' or '#': the entry of a line meant as a comment.
bool IsCommentKey(TextView key);

}  // namespace prereq::lint
