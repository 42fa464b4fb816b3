#!/usr/bin/env bash
# Makes the release: dist/prereq-<version>.zip with prereq.exe and prereq-lint.exe, built from a
# clean clone of the committed sources, the docs, the examples' sources and SHA256SUMS, whose
# checksums it prints too. The version is the VERSION file's.
#
# Where PREREQ_SIGN_CERT names a PEM file with the code-signing certificate (its chain after it)
# and PREREQ_SIGN_KEY the PEM file of its key, both exes are signed with osslsigncode (SHA-256);
# PREREQ_SIGN_TIMESTAMP_URL, when set, names a time-stamp server for the signatures. Without a
# certificate and key the exes are shipped unsigned, and the script says so.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -n "$(git status --porcelain)" ]; then
  git status --short >&2
  echo "release.sh: the tree has changes that are not committed; a release is made of committed" \
    "sources only" >&2
  exit 1
fi
if [ -n "${PREREQ_SIGN_CERT:-}${PREREQ_SIGN_KEY:-}" ]; then
  for file in "${PREREQ_SIGN_CERT:-}" "${PREREQ_SIGN_KEY:-}"; do
    [ -n "$file" ] && [ -f "$file" ] ||
      { echo "release.sh: PREREQ_SIGN_CERT and PREREQ_SIGN_KEY must both name files" >&2; exit 1; }
  done
fi
./scripts/install-deps.sh
version=$(tr -d ' \r\n' <VERSION)
name=prereq-$version
commit=$(git rev-parse HEAD)

# The committed sources in a folder of their own: nothing of this tree's builds reaches them.
work=build/release
rm -rf "$work"
mkdir -p "$work/source"
git archive "$commit" | tar -x -C "$work/source"
if ! (cd "$work/source" && cmake --preset win32 &&
      cmake --build --preset win32 --target prereq prereq-lint) >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  echo "release.sh: the build failed; full output in $work/build.log" >&2
  exit 1
fi

stage=$work/$name
mkdir -p "$stage"
cp "$work/source/build/win32/prereq.exe" "$work/source/build/win32/prereq-lint.exe" "$stage/"
if [ -n "${PREREQ_SIGN_CERT:-}" ]; then
  timestamp=()
  [ -n "${PREREQ_SIGN_TIMESTAMP_URL:-}" ] && timestamp=(-ts "$PREREQ_SIGN_TIMESTAMP_URL")
  for exe in prereq.exe prereq-lint.exe; do
    osslsigncode sign -certs "$PREREQ_SIGN_CERT" -key "$PREREQ_SIGN_KEY" -h sha256 \
      -n "Prerequisite chainer" "${timestamp[@]}" \
      -in "$work/source/build/win32/$exe" -out "$stage/$exe.signed" >"$work/sign.log" 2>&1 ||
      { cat "$work/sign.log" >&2; echo "release.sh: signing $exe failed" >&2; exit 1; }
    mv "$stage/$exe.signed" "$stage/$exe"
  done
  signed="signed by the certificate of $PREREQ_SIGN_CERT"
else
  signed="UNSIGNED: set PREREQ_SIGN_CERT and PREREQ_SIGN_KEY to sign them"
fi
git archive "$commit" README.md CHANGELOG.md VERSION docs examples | tar -x -C "$stage"
(cd "$stage" && find . -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort |
  xargs -d '\n' sha256sum >SHA256SUMS)

mkdir -p dist
# The archive's entries in a fixed order, dated by the commit: the same commit makes the same zip
# as long as the exes are the same.
/usr/bin/python3 - "$stage" "$(git log -1 --format=%ct "$commit")" "dist/$name.zip" <<'PY'
import os, sys, time, zipfile
stage, when, out = sys.argv[1], time.gmtime(int(sys.argv[2])), sys.argv[3]
top = os.path.basename(stage)
names = sorted(os.path.relpath(os.path.join(d, f), stage)
               for d, _, files in os.walk(stage) for f in files)
with zipfile.ZipFile(out + ".tmp", "w", zipfile.ZIP_DEFLATED) as z:
    for name in names:
        info = zipfile.ZipInfo(f"{top}/{name}", date_time=tuple(when[:6]))
        info.compress_type = zipfile.ZIP_DEFLATED
        path = os.path.join(stage, name)
        mode = 0o755 if os.stat(path).st_mode & 0o111 else 0o644
        info.external_attr = (0o100000 | mode) << 16
        with open(path, "rb") as f:
            z.writestr(info, f.read())
os.replace(out + ".tmp", out)
PY
echo "== dist/$name.zip: commit $commit"
echo "prereq.exe and prereq-lint.exe are $signed"
echo "SHA256SUMS:"
cat "$stage/SHA256SUMS"
echo "$(sha256sum "dist/$name.zip" | cut -d' ' -f1)  $name.zip"
