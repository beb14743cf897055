#!/usr/bin/env bash
# Runs the desktop sign-in integration tests against real parts: the
# development identity provider on a free loopback port, a Secret Service
# (gnome-keyring) on a private session bus, and a default browser registered
# through a private XDG configuration whose handler follows the authorization
# address with curl.
#
#   run-auth-integration.sh [path to vindra_tests] [extra GoogleTest arguments]
#
# Prints GoogleTest's output; exits with its status. Skips (status 0) with a
# message when a needed tool is missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"

if [[ "${1:-}" == "--inside-session" ]]; then
  shift
  work="$1"; tests="$2"; shift 2

  # Keyrings live under this run's own home.
  eval "$(echo -n test | gnome-keyring-daemon --unlock --components=secrets)"
  export GNOME_KEYRING_CONTROL

  "$repo/node_modules/.bin/tsx" "$repo/devservice/src/main.ts" --port 0 >"$work/devservice.log" 2>&1 &
  devservice_pid=$!
  trap 'kill "$devservice_pid" 2>/dev/null || true; wait "$devservice_pid" 2>/dev/null || true' EXIT

  origin=""
  for _ in $(seq 1 300); do
    origin="$(sed -n 's/^devservice listening on \(http:\/\/[0-9.:]*\).*$/\1/p' "$work/devservice.log" | head -n 1)"
    [[ -n "$origin" ]] && break
    if ! kill -0 "$devservice_pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if [[ -z "$origin" ]]; then
    echo "The development service did not start:" >&2
    cat "$work/devservice.log" >&2
    exit 1
  fi

  export VINDRA_TEST_DEVSERVICE_ORIGIN="$origin"
  status=0
  "$tests" --gtest_filter='AuthIntegrationTest.*' "$@" || status=$?
  exit "$status"
fi

tests="${1:-$repo/build/auth/vindra_tests}"
[[ $# -gt 0 ]] && shift

for tool in dbus-run-session gnome-keyring-daemon secret-tool curl node; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: sign-in integration tests need '$tool'."
    exit 0
  fi
done
if [[ ! -x "$repo/node_modules/.bin/tsx" ]]; then
  echo "SKIPPED: sign-in integration tests need the root dependencies installed (tsx)."
  exit 0
fi
if [[ ! -x "$tests" ]]; then
  echo "The test program '$tests' does not exist; build the target vindra_tests first." >&2
  exit 1
fi
tests="$(realpath "$tests")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/config" "$work/data/applications" "$work/cache" "$work/runtime"
chmod 700 "$work/runtime"

# The default browser of this run: follows the address like a browser would,
# redirects included, so the provider's answer reaches the loopback listener.
cat >"$work/browser" <<'SCRIPT'
#!/bin/sh
exec curl --silent --show-error --location --max-redirs 5 --max-time 60 --output /dev/null "$1"
SCRIPT
chmod +x "$work/browser"
cat >"$work/data/applications/vindra-test-browser.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Test browser
Exec=$work/browser %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;
NoDisplay=true
DESKTOP
cat >"$work/config/mimeapps.list" <<'MIME'
[Default Applications]
x-scheme-handler/http=vindra-test-browser.desktop
x-scheme-handler/https=vindra-test-browser.desktop
MIME

export HOME="$work/home"
export XDG_CONFIG_HOME="$work/config"
export XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime"
unset VINDRA_DESKTOP_AUTH_ISSUER VINDRA_DESKTOP_OIDC_RESOURCE

cd "$repo"
dbus-run-session -- "$here/run-auth-integration.sh" --inside-session "$work" "$tests" "$@"
