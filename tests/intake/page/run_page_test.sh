#!/usr/bin/env bash
# The status page test: a CA and certificate made with openssl, an account issued with qmrtool,
# qmr-intake on loopback, and page_test.mjs driving chromium. ZULI_SCREENSHOTS=<folder> keeps
# the screenshots it takes.
set -euo pipefail
build=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -d "$here/node_modules/puppeteer-core" ]; then
  echo "run_page_test: puppeteer-core is missing: scripts/install-deps installs it" >&2
  exit 1
fi
dir=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT

curve=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
openssl req -x509 "${curve[@]}" -keyout "$dir/ca.key" -out "$dir/ca.pem" -subj /CN=ZuliPageCA -days 2 2>/dev/null
openssl req "${curve[@]}" -keyout "$dir/key.pem" -out "$dir/req.csr" -subj /CN=localhost 2>/dev/null
printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\n' > "$dir/ext"
openssl x509 -req -in "$dir/req.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" -CAcreateserial \
  -out "$dir/cert.pem" -days 2 -extfile "$dir/ext" 2>/dev/null
spki=$(openssl x509 -in "$dir/cert.pem" -pubkey -noout | openssl pkey -pubin -outform der |
       openssl dgst -sha256 -binary | base64)

account=12345675
code=$("$build/src/cli/qmrtool" applicant add "$account" --db "$dir/register.db")
"$build/src/intake/qmr-intake" --listen 127.0.0.1:0 --db "$dir/register.db" \
  --cert "$dir/cert.pem" --key "$dir/key.pem" 2>"$dir/log" &
pid=$!
port=""
for _ in $(seq 200); do
  port=$(sed -n 's/^listening on https:\/\/127.0.0.1:\([0-9]*\)$/\1/p' "$dir/log")
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { cat "$dir/log" >&2; exit 1; }
printf 'a missing page\n' > "$dir/supplement.txt"

URL="https://localhost:$port" ACCOUNT=$account CODE=$code SPKI=$spki \
  COMPLETE="$data/files/complete.QMR" INCOMPLETE="$data/files/incomplete.QMR" \
  SUPPLEMENT="$dir/supplement.txt" SHOTS=${ZULI_SCREENSHOTS:-} \
  timeout 240 node "$here/page_test.mjs"
