/*
 * Splits a text into pieces and joins them again in order, copying literal and unclosed pieces and
 * looking up the rest. The two public methods share this path and differ in how a percent sign is
 * read.
 */
#include "machine/value_formatter.h"

#include "base/registry_text.h"
#include "machine/value_tokens.h"

namespace prereq {

Text ValueFormatter::FormatValue(TextView text) {
  return Format(text, PercentEscapes::AreReferences);
}

// In "a%20b" the percent sign stays literal here, while FormatValue takes it as the start of a
// variable name.
Text ValueFormatter::FormatUrl(TextView url) { return Format(url, PercentEscapes::AreKept); }

Text ValueFormatter::Format(TextView text, PercentEscapes escapes) {
  Text result;
  for (const ValuePiece& piece : SplitValue(text, escapes)) {
    if (piece.kind == ValuePieceKind::Literal || piece.kind == ValuePieceKind::Unclosed) {
      result.append(piece.text);
    } else {
      result.append(Replacement(piece.kind, piece.text));
    }
  }
  return result;
}

Text ValueFormatter::Replacement(ValuePieceKind kind, TextView name) {
  if (kind == ValuePieceKind::EnvironmentVariable) return EnvironmentValue(name);
  if (kind == ValuePieceKind::RegistryReference) {
    return ReadRegistryReference(platform_.registry, name);
  }
  Text value;
  if (ResolveFolderProperty(name, &value)) return value;
  // Puts back the brackets that SplitValue took off.
  return u"[" + Text(name) + u"]";
}

Text ValueFormatter::EnvironmentValue(TextView name) {
  // "%%" names the empty variable, which is never set.
  Text value;
  if (name.empty() || !platform_.environment.Variable(name, &value)) return Text();
  return value;
}

}  // namespace prereq
