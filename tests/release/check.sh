#!/usr/bin/env bash
# The release as an author receives it: scripts/release.sh signs with a code-signing certificate
# of a test CA made in build/release-ca/; the archive holds the exes, the docs and the examples'
# sources, SHA256SUMS matches its files and was printed, both signatures verify against the CA,
# and each exe with its signature removed is byte for byte the exe of this tree's own build
# (build/win32/): the same sources, built again in another folder at another time, give the same
# SHA-256. Run after ./scripts/build.sh, on a tree without uncommitted changes.
set -euo pipefail
cd "$(dirname "$0")/../.."

fail() {
  echo "release check: $*" >&2
  exit 1
}

version=$(tr -d ' \r\n' <VERSION)
signer="Prereq Release Test"
ca=build/release-ca
{ read -r chain && read -r key; } < <(/usr/bin/python3 tests/e2e/signing.py "$ca" "$signer")
out=build/release-check
rm -rf "$out"
mkdir -p "$out"
PREREQ_SIGN_CERT=$chain PREREQ_SIGN_KEY=$key ./scripts/release.sh >"$out/release.log" 2>&1 ||
  { cat "$out/release.log"; fail "scripts/release.sh failed"; }
cat "$out/release.log"
grep -q "are signed by the certificate of" "$out/release.log" || fail "the exes were not signed"

/usr/bin/python3 -m zipfile -e "dist/prereq-$version.zip" "$out"
top=$out/prereq-$version
for file in prereq.exe prereq-lint.exe SHA256SUMS README.md CHANGELOG.md VERSION \
    docs/configuration.md docs/release.md examples/nsis/setup.nsi examples/inno/setup.iss \
    examples/package/prereq.ini.utf8; do
  [ -f "$top/$file" ] || fail "the archive has no $file"
done
[ "$(tr -d ' \r\n' <"$top/VERSION")" = "$version" ] || fail "the archive's VERSION is not $version"
(cd "$top" && sha256sum --quiet --strict -c SHA256SUMS) || fail "SHA256SUMS does not match"
[ "$(find "$top" -type f ! -name SHA256SUMS | wc -l)" = "$(wc -l <"$top/SHA256SUMS")" ] ||
  fail "SHA256SUMS does not cover every file of the archive"

for exe in prereq.exe prereq-lint.exe; do
  sum=$(grep -E "  $exe\$" "$top/SHA256SUMS")
  grep -qxF "$sum" "$out/release.log" || fail "the checksum of $exe was not printed"
  osslsigncode verify -CAfile "$ca/ca.pem" -in "$top/$exe" >"$out/$exe.verify" 2>&1 ||
    { cat "$out/$exe.verify"; fail "the signature of $exe does not verify"; }
  grep -q "CN=$signer" "$out/$exe.verify" || fail "$exe is not signed by $signer"
  osslsigncode remove-signature -in "$top/$exe" -out "$out/$exe.unsigned" >/dev/null
  here=$(sha256sum <"build/win32/$exe" | cut -d' ' -f1)
  released=$(sha256sum <"$out/$exe.unsigned" | cut -d' ' -f1)
  echo "$exe: $here built here, $released released (its signature removed)"
  [ "$here" = "$released" ] || fail "$exe built again from the same sources is not the same"
done
echo "release check: passed"
