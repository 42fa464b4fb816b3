/*
 * Picks the realm out of an authentication header by walking its comma-separated pieces, without
 * copying until one matches.
 */
#include "download/realm.h"

#include "text/text_compare.h"

namespace prereq {
namespace {

TextView Unquoted(TextView value) {
  if (!value.empty() && value.front() == u'"') value.remove_prefix(1);
  // Checked for empty again, because a lone quote was already removed above.
  if (!value.empty() && value.back() == u'"') value.remove_suffix(1);
  return value;
}

}  // namespace

Text RealmOf(TextView header) {
  const size_t blank = header.find(u' ');
  if (blank == TextView::npos) return Text();
  TextView rest = header.substr(blank + 1);
  for (;;) {
    const size_t comma = rest.find(u',');
    // Without a comma this is all of rest: Basic realm="x" yields x from its only piece.
    const TextView piece = rest.substr(0, comma);
    const size_t equals = piece.find(u'=');
    if (equals != TextView::npos && equals > 0 &&
        EqualIgnoringCase(piece.substr(0, equals), u"realm")) {
      return Text(Unquoted(piece.substr(equals + 1)));
    }
    if (comma == TextView::npos) return Text();
    rest.remove_prefix(comma + 1);
  }
}

}  // namespace prereq
