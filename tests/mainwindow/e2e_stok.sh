#!/bin/sh
# End to end under Xvfb: the demo dealer logs in, closes the opening adverts, types an item code,
# presses Enter, double-clicks the item's row, types a quantity and confirms; the server's basket then holds that line with that
# quantity.
# Usage: e2e_stok.sh B2B_CLIENT B2B_SERVER   (needs xvfb-run, dbus-run-session, xdotool, sqlite3
# and python3-pyatspi)
# B2B_E2E_SHOTS=DIR keeps screenshots of the list and the dialog there.
set -eu

client=$1
server=$2

# Always on a private X server, never on the user's desktop.
if [ -z "${B2B_E2E_IN_XVFB:-}" ]; then
    B2B_E2E_IN_XVFB=1 exec dbus-run-session -- xvfb-run -a -s "-screen 0 1366x900x24" "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb
. "$(dirname "$0")/../common/e2e_ortak.sh"

work=$(mktemp -d)
spid=""
cpid=""
cleanup() {
    [ -n "$cpid" ] && kill "$cpid" 2>/dev/null || true
    [ -n "$spid" ] && kill "$spid" 2>/dev/null || true
    [ -n "$cpid" ] && wait "$cpid" 2>/dev/null || true
    [ -n "$spid" ] && wait "$spid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for f in "$work"/*.log; do echo "--- $f" >&2; cat "$f" >&2; done
    exit 1
}
shot() {
    if [ -n "${B2B_E2E_SHOTS:-}" ]; then import -window root "$B2B_E2E_SHOTS/$1.png"; fi
}
# Polls a command until it succeeds or the seconds run out.
wait_for() { # seconds command...
    t=$1
    shift
    for _ in $(seq 1 $((t * 5))); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.2
    done
    return 1
}

db="$work/b2b.sqlite"
"$server" --db "$db" seed --items 200 >"$work/seed.log" 2>&1 || fail "seed"
mid=$("$client" --machine-id 2>/dev/null) || true
[ -n "$mid" ] || fail "this computer has no machine id"
"$server" --db "$db" assign "$mid" BAYI >"$work/assign.log" 2>&1 || fail "assign"
carino=$(sqlite3 "$db" "SELECT carino FROM users WHERE adi = 'BAYI'" 2>/dev/null) || carino=""
[ -n "$carino" ] || fail "no customer for the demo dealer"
# An item not yet in the dealer's basket, found by its code.
stokno=$(sqlite3 "$db" "SELECT stokno FROM items WHERE stokno NOT IN (SELECT stokno FROM basket WHERE carino = $carino) ORDER BY stokno LIMIT 1 OFFSET 16")
code=$(sqlite3 "$db" "SELECT barkod FROM items WHERE stokno = $stokno")
[ -n "$code" ] || fail "no item to add in the catalogue"
before=$(sqlite3 "$db" "SELECT COUNT(*) FROM basket WHERE carino = $carino AND stokno = $stokno")

"$server" --db "$db" --port 0 --web-port 0 >"$work/server.log" 2>&1 &
spid=$!
wait_for 60 grep -qs "web paths" "$work/server.log" || fail "server did not start"
e2e_portlar "$work/server.log" || fail "no ports in the server's output"
e2e_atspi_hazirla "$work" || fail "no accessibility bus"

XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
    "$client" --host 127.0.0.1 --port "$port" --web-port "$webport" --public-ip "" >"$work/client.log" 2>&1 &
cpid=$!
login=$(timeout 60 xdotool search --sync --onlyvisible --name "^Giri" | head -1) || fail "no login window"
xdotool windowactivate --sync "$login" 2>/dev/null || xdotool windowfocus --sync "$login" || true
sleep 1
xdotool type --delay 80 "BAYI"
xdotool key Tab
xdotool type --delay 80 "BAYI123"
xdotool key Return
main=$(e2e_pencere 60 "^Telvar Otomotiv Merdal") || main=""
[ -n "$main" ] || fail "no main window"
# The opening adverts come up over the main window and would swallow the keys.
e2e_duyuru_kapat 90 || { shot advert; fail "the opening advert window did not come or did not go"; }
e2e_tikla 30 1 "text" "" || fail "no search box"
xdotool key ctrl+a
xdotool type --delay 80 "$code"
xdotool key Return
# The item's row is there when its code shows in a cell; a double-click on it opens the dialog.
dialog=""
for _ in 1 2 3 4 5; do
    e2e_tikla 60 2 "table cell" "=$code" || { shot no-row; fail "the search did not list $code"; }
    dialog=$(e2e_pencere 5 "^Sepete Ekle") || dialog=""
    [ -n "$dialog" ] && break
done
shot stok-listesi
[ -n "$dialog" ] || { shot no-dialog; fail "the add-to-basket dialog did not open"; }
sleep 1
shot sepete-ekle
# The quantity has the focus with its text selected.
xdotool type --delay 80 "7"
xdotool key Return
wait_for 30 sh -c "[ \$(sqlite3 '$db' \"SELECT COUNT(*) FROM basket WHERE carino = $carino AND stokno = $stokno\") -gt $before ]" ||
    fail "the basket holds no new line of item $stokno"
qty=$(sqlite3 "$db" "SELECT miktar FROM basket WHERE carino = $carino AND stokno = $stokno ORDER BY sirano DESC LIMIT 1")
[ "${qty%.0}" = 7 ] || fail "quantity in the basket is $qty, not 7"
shot sonra
echo "PASS: $code (item $stokno) in the basket of customer $carino with quantity $qty"
