#!/usr/bin/env bash
# Writes Scrivo's signed release feed for one release.
#
#   scripts/sign-release-feed.sh KEY.pem VERSION NOTES_FILE DOWNLOAD_PAGE > feed.json
#
# KEY.pem is the release key, made once with
#   openssl genpkey -algorithm ed25519 -out release-key.pem
# Its public half, for -DSCRIVO_UPDATE_PUBLIC_KEY, is
#   openssl pkey -in release-key.pem -pubout -outform DER | tail -c 32 | base64
set -euo pipefail
[ $# -eq 4 ] || { sed -n '2,10p' "$0" >&2; exit 2; }
key=$1 version=$2 notes=$3 page=$4
case $page in https://*) ;; *) echo "the download page must be an https address" >&2; exit 2 ;; esac

json_string() { # a JSON string literal of stdin
  python3 -c 'import json,sys; sys.stdout.write(json.dumps(sys.stdin.read()))'
}
release=$(printf '{"version":%s,"notes":%s,"downloadPage":%s}' \
  "$(printf '%s' "$version" | json_string)" "$(json_string <"$notes")" "$(printf '%s' "$page" | json_string)")
signed=$(mktemp)
trap 'rm -f "$signed"' EXIT
printf '%s' "$release" >"$signed" # Ed25519 signs the whole message at once: a file, not a pipe
signature=$(openssl pkeyutl -sign -inkey "$key" -rawin -in "$signed" | base64 -w0)
printf '{"format":2,"release":%s,"signature":"%s"}\n' "$(printf '%s' "$release" | json_string)" "$signature"
