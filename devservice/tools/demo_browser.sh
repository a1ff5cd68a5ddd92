#!/bin/sh
# The demo's stand-in for a web browser, for machines without a desktop: the application opens
# the sign-in page through $BROWSER, this fetches it from the stand-in service (trusting only the
# stand-in's CA), follows the stand-in's redirect back to the application's loopback listener and
# prints the page the listener answers with.
#   BROWSER=devservice/tools/demo_browser.sh NAVRO_DEMO_CA_FILE=<build>/.../ca.pem <application>
# NAVRO_DEMO_BROWSER_LOG, when set, also receives what is printed.
# Only the stand-in's https sign-in page and one redirect to the loopback listener are followed.
set -u
url="${1:-}"
log="${NAVRO_DEMO_BROWSER_LOG:-/dev/null}"
say() {
  printf '%s\n' "$*"
  printf '%s\n' "$*" >>"$log"
}
if [ -z "$url" ] || [ -z "${NAVRO_DEMO_CA_FILE:-}" ]; then
  say "demo browser: usage: NAVRO_DEMO_CA_FILE=<ca.pem> $0 <url>"
  exit 2
fi
case "$url" in
  https://127.0.0.1:*|https://localhost:*) ;;
  *)
    say "demo browser: refusing $url (only the local stand-in service is opened)"
    exit 2
    ;;
esac

page="$(mktemp)"
trap 'rm -f "$page"' EXIT
fetch() { # <url> [curl options]: sets $result to "<status> <redirect target>"
  target="$1"
  shift
  result="$(curl --silent --show-error --max-time 60 --output "$page" \
    --write-out '%{http_code} %{redirect_url}' "$@" "$target" 2>&1)"
}

say "demo browser: opening $url"
if ! fetch "$url" --cacert "$NAVRO_DEMO_CA_FILE"; then
  say "demo browser: the sign-in page failed: $result"
  exit 1
fi
status="${result%% *}"
next="${result#* }"
case "$status" in
  30[1278]) ;;
  *)
    say "demo browser: the sign-in page answered $status without sending the browser back"
    exit 1
    ;;
esac
case "$next" in
  http://127.0.0.1:*|http://localhost:*|http://\[::1\]:*) ;;
  *)
    say "demo browser: not following $next (only the loopback listener is followed)"
    exit 1
    ;;
esac

say "demo browser: following the redirect to $next"
if ! fetch "$next"; then
  say "demo browser: the listener failed: $result"
  exit 1
fi
say "demo browser: the listener answered ${result%% *}"
# The listener's page as text: tags and styles dropped, spaces squeezed.
text="$(perl -0777 -pe 's/<(style|script)\b.*?<\/\1>//gis; s/<[^>]*>/ /g; s/\s+/ /g' "$page")"
say "demo browser: page:$text"
