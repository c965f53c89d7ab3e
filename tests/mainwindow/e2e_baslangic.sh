#!/bin/sh
# End to end under Xvfb: the dealer logs in against the reference server; the start-up loaders
# call the server in their order, the opening advert window follows and pages with the right
# arrow; a click on the second advert ("#YENİ#") closes it. Checked in the server's request log.
# Usage: e2e_baslangic.sh B2B_CLIENT B2B_SERVER   (needs xvfb-run and xdotool)
# B2B_E2E_SHOTS=DIR keeps screenshots of the advert window and of the main window.
set -eu

client=$1
server=$2

# Always on a private X server, never on the user's desktop.
if [ -z "${B2B_E2E_IN_XVFB:-}" ]; then
    B2B_E2E_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1366x768x24" "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb
. "$(dirname "$0")/../common/e2e_ortak.sh"

work=$(mktemp -d)
spid=""
cpid=""
cleanup() {
    [ -n "$cpid" ] && kill "$cpid" 2>/dev/null || true
    [ -n "$spid" ] && kill "$spid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for f in "$work"/*.log; do echo "--- $f" >&2; tail -40 "$f" >&2; done
    exit 1
}

shot() { # name
    if [ -n "${B2B_E2E_SHOTS:-}" ]; then import -window root "$B2B_E2E_SHOTS/$1.png"; fi
}

# The remote methods the server was called with, in order.
calls() { e2e_cagrilar "$work/server.log"; }
count() { calls | LC_ALL=C grep -cx "$1" || true; }

wait_for() { # seconds description command...
    secs=$1
    what=$2
    shift 2
    for _ in $(seq 1 $((secs * 5))); do
        if "$@"; then return 0; fi
        sleep 0.2
    done
    fail "$what"
}

machine=$("$client" --machine-id)
[ -n "$machine" ] || fail "this computer has no machine id"
"$server" --db "$work/b2b.sqlite" --items 200 assign "$machine" BAYI >"$work/assign.log" 2>&1 ||
    fail "could not bind this computer to BAYI"
"$server" --db "$work/b2b.sqlite" --port 0 --web-port 0 --log >"$work/server.log" 2>&1 &
spid=$!
wait_for 60 "server did not start" grep -qs "web paths" "$work/server.log"
e2e_portlar "$work/server.log" || fail "no ports in the server's output"

XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
    "$client" --host 127.0.0.1 --port "$port" --web-port "$webport" --public-ip "" >"$work/client.log" 2>&1 &
cpid=$!
login=$(e2e_pencere 60 "^Giri") || login=""
[ -n "$login" ] || fail "no login window"
xdotool windowactivate --sync "$login" 2>/dev/null || xdotool windowfocus --sync "$login" || true
sleep 1
xdotool type --delay 100 "BAYI"
xdotool key Tab
xdotool type --delay 100 "BAYI123"
xdotool key Return

# The loaders, one after the other, then the advert window's first advert.
advert=$(timeout 60 xdotool search --sync --onlyvisible --name "^Duyurular$" | head -1) ||
    fail "the opening advert window did not open"
wait_for 20 "the first advert was not asked for" [ "$(count AcilisREklamVer)" = 1 ]
expected="KayanYaziGetir BannerResimVer BannerResimVer2 BannerResimVer3 AcilisReklamAdet BalonGetir AcilisReklamAdet AcilisREklamVer"
got=$(calls | LC_ALL=C grep -E "^($(echo "$expected" | tr ' ' '|'))$" | tr '\n' ' ' | sed 's/ $//')
[ "$got" = "$expected" ] || fail "loader calls: $got"
eval "$(xdotool getwindowgeometry --shell "$advert")"
[ "$WIDTH" = 606 ] && [ "$HEIGHT" = 480 ] || fail "advert window is ${WIDTH}x${HEIGHT}"
sleep 1
shot advert-window
echo "start-up: loaders called in order, advert window ${WIDTH}x${HEIGHT}"

# Right arrow: the second advert.
xdotool windowactivate --sync "$advert" 2>/dev/null || xdotool windowfocus --sync "$advert"
xdotool key Right
wait_for 20 "the right arrow did not ask for the second advert" [ "$(count AcilisREklamVer)" = 2 ]
sleep 1
shot advert-window-2

# A click on its picture ("#YENİ#") closes the window; the main window shows the new-items tab.
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
advert_closed() { ! xdotool search --onlyvisible --name "^Duyurular$" >/dev/null 2>&1; }
wait_for 20 "the advert click did not close the window" advert_closed
sleep 2
[ "$(count AcilisREklamVer)" = 2 ] || fail "more adverts were asked for"
kill -0 "$cpid" 2>/dev/null || fail "the client ended"
shot main-window
echo "advert: right arrow showed the second advert; its click closed the window"
echo "PASS"
