#!/bin/sh
# The browser's return through the real program, as the desktop entry
# starts it: a running server with a sign-in under way, the service
# stand-in on 127.0.0.1, a browser stand-in that follows the start page's
# redirect, and a second copy of the program started with the address it
# ends on. The server exchanges the code and keeps the token and profile.
set -u
zarvik="$1"
service="$2"
tmp=$(mktemp -d)
server=""
site_pid=""
cleanup() {
  [ -n "$server" ] && kill -9 "$server" 2>/dev/null
  [ -n "$site_pid" ] && kill "$site_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in "$tmp"/*.out; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  [ -n "${site:-}" ] && python3 -c "import sys,urllib.request; print(urllib.request.urlopen(sys.argv[1] + '/log').read().decode())" "$site"
  exit 1
}

export ZARVIK_DICTIONARY_SYNC_DISABLED=1 no_proxy=127.0.0.1 NO_PROXY=127.0.0.1
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=offscreen ZARVIK_SKIP_INSTALLER=
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
mkdir -p "$HOME/.config/zarvik" && mkdir -m 700 "$XDG_RUNTIME_DIR"
data="$HOME/.local/share/Zarvik"

python3 "$service" --port 0 >"$tmp/service.out" 2>&1 &
site_pid=$!
i=0
until grep -q "^port" "$tmp/service.out"; do
  i=$((i + 1)); [ $i -gt 100 ] && fail "the service did not start"
  sleep 0.1
done
site="http://127.0.0.1:$(sed -n 's/^port //p' "$tmp/service.out")"

# The sign-in the login button would have begun, and where the browser
# goes with it.
start=$(python3 - "$site" "$HOME/.config/zarvik/com.tovarin.inputmethod.Zarvik.json" <<'PY'
import base64, hashlib, json, secrets, sys, time
site, defaults = sys.argv[1:]
b64 = lambda b: base64.urlsafe_b64encode(b).decode().rstrip("=")
verifier, state = b64(secrets.token_bytes(32)), b64(secrets.token_bytes(16))
json.dump({"tovarinURL": site, "didShowWelcome": True,
           "pendingTovarinSignIn": {"verifier": verifier, "state": state, "at": time.time()}}, open(defaults, "w"))
print("%s/api/zarvik/start?challenge=%s&state=%s" % (site, b64(hashlib.sha256(verifier.encode()).digest()), state))
PY
)
back=$(python3 - "$start" <<'PY'
import sys, urllib.request
class Stop(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args):
        return None
try:
    urllib.request.build_opener(Stop).open(sys.argv[1])
except urllib.error.HTTPError as e:
    print(e.headers["Location"])
PY
)
case "$back" in zarvik://signed-in\?code=*) ;; *) fail "the start page sent the browser to '$back'" ;; esac

"$zarvik" >"$tmp/server.out" 2>&1 &
server=$!
i=0
while [ ! -d "$data" ]; do
  i=$((i + 1)); [ $i -gt 200 ] && fail "the server did not start"
  sleep 0.1
done
sleep 1

"$zarvik" "$back" >"$tmp/return.out" 2>&1 || fail "the copy started with the address failed"
i=0
while [ ! -f "$data/account.json" ]; do
  i=$((i + 1)); [ $i -gt 100 ] && fail "no account.json after the return"
  sleep 0.1
done
[ "$(stat -c %a "$data/account-token")" = 600 ] || fail "the token file is not owner-only"
[ "$(stat -c %a "$data")" = 700 ] || fail "the data folder is not owner-only"
grep -q '"name":"Mitali Sen"' "$data/account.json" || fail "account.json holds $(cat "$data/account.json")"
token=$(cat "$data/account-token")
grep -rq "$token" "$tmp"/*.out && fail "the token reached a log"

# The same address again finds its sign-in used: no second exchange.
"$zarvik" "$back" >"$tmp/again.out" 2>&1
sleep 1
count=$(python3 -c "import json,sys,urllib.request; print(sum(1 for r in json.load(urllib.request.urlopen(sys.argv[1] + '/log')) if r['path'] == '/api/zarvik/token'))" "$site")
[ "$count" = 1 ] || fail "$count token requests"
# The usage report followed the sign-in, with the token.
reported() {
  python3 -c "import json,sys,urllib.request; sys.exit(0 if any(r['path'] == '/api/zarvik/ping' and r['headers'].get('authorization') == 'Bearer ' + sys.argv[2] for r in json.load(urllib.request.urlopen(sys.argv[1] + '/log'))) else 1)" "$site" "$token"
}
i=0
until reported; do
  i=$((i + 1)); [ $i -gt 100 ] && fail "no usage report with the token"
  sleep 0.1
done

kill -TERM "$server"
wait "$server"
server=""
echo "ok"
exit 0
