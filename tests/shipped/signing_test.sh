#!/usr/bin/env bash
# Signs a copy of the shipped program as a book maker would, with a throwaway
# code-signing certificate made here, and checks the signature: it verifies with that
# certificate as the trusted root, the signed file's PE checksum is valid, a byte changed
# after signing breaks it, and taking it off gives the shipped bytes back. The signed copy
# stays in BUILD_FOLDER/signed/ for the process tests that run against it.
#   signing_test.sh SOURCE_FOLDER BUILD_FOLDER
set -euo pipefail
source=$(realpath "$1")
build=$(realpath "$2")
shipped=$build/shipped/webbook-autorun.exe
signed=$build/signed/webbook-autorun.exe
[ -f "$shipped" ] || { echo "no shipped program in $build" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Editions de test/O=Test" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
  -keyout "$work/key.pem" -out "$work/certificate.pem" 2>"$work/openssl.txt" ||
  { cat "$work/openssl.txt" >&2; fail "no test certificate"; }

rm -rf "$build/signed"
mkdir -p "$build/signed"
osslsigncode sign -certs "$work/certificate.pem" -key "$work/key.pem" -h sha256 \
  -n "Livre Web" -i "https://www.lirado.example/" -in "$shipped" -out "$signed" >/dev/null

if ! osslsigncode verify -CAfile "$work/certificate.pem" -in "$signed" >"$work/verify.txt" 2>&1; then
  cat "$work/verify.txt" >&2
  fail "the signature does not verify"
fi
grep -q "^Signature verification: ok" "$work/verify.txt" || fail "no verified signature"
# Given two checksums, osslsigncode found the file's own one wrong.
if grep -q "Calculated PE checksum" "$work/verify.txt"; then
  grep "PE checksum" "$work/verify.txt" >&2
  fail "the signed file's PE checksum is not valid"
fi
echo "signed and verified: $signed"

cp "$signed" "$work/changed.exe"
printf 'X' | dd of="$work/changed.exe" bs=1 seek=4096 conv=notrunc status=none
if osslsigncode verify -CAfile "$work/certificate.pem" -in "$work/changed.exe" >/dev/null 2>&1; then
  fail "a file changed after signing still verifies"
fi
echo "a byte changed after signing fails the verification"

"$source/scripts/shipped-identity.sh" --check "$signed" "$build" | tail -n 3 ||
  fail "the signed file, its signature taken off, is not the shipped file"
