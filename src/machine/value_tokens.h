// The references a configuration text may hold: "[WindowsFolder]" folder properties, "%TEMP%"
// environment variables and "!HKLM\Software\Maker\Dir!" registry references.
#pragma once

#include <vector>

#include "platform/types.h"

namespace prereq {

enum class ValuePieceKind {
  Literal,              // text copied as it is
  Unclosed,             // an opening character without its closing one, and the rest of the text
  FolderProperty,       // the name between '[' and ']'
  EnvironmentVariable,  // the name between two '%'
  RegistryReference,    // the reference between two '!'
};

struct ValuePiece {
  ValuePieceKind kind;
  TextView text;  // a view into the text that was split
};

// How a '%' followed by two hexadecimal digits is read.
enum class PercentEscapes {
  AreReferences,  // the opening of an environment variable, as in every text
  AreKept,        // percent-encoding of a URL, copied as it is ("My%20Setup%20v2.exe")
};

// The text in order as formatting reads it: a token ends at the first closing character after
// its opening one (for a registry reference, not the character right after it); what follows a
// token is never part of it.
std::vector<ValuePiece> SplitValue(TextView text,
                                   PercentEscapes escapes = PercentEscapes::AreReferences);

}  // namespace prereq
