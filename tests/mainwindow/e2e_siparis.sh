#!/bin/sh
# End to end under Xvfb, the whole road of an order: the demo dealer logs in, searches an item
# code, adds the item to the basket, opens "Sepet", selects the line with a double-click on its
# "Seç" cell, presses "Gönder", chooses delivery, cargo type and firm in the approval window,
# confirms and sees "Siparişiniz Gönderildi !". The server then holds a new order with that line
# and the basket no longer has it.
# Usage: e2e_siparis.sh B2B_CLIENT B2B_SERVER   (needs xvfb-run, dbus-run-session, xdotool, sqlite3
# and python3-pyatspi)
# B2B_E2E_SHOTS=DIR keeps screenshots of every step there.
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

shot() {
    if [ -n "${B2B_E2E_SHOTS:-}" ]; then import -window root "$B2B_E2E_SHOTS/$1.png" 2>/dev/null || true; fi
}
fail() {
    shot "hata"
    echo "FAIL: $*" >&2
    for f in "$work"/*.log; do echo "--- $f" >&2; cat "$f" >&2; done
    exit 1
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
q() { sqlite3 "$db" "$1"; }
# The first visible window whose title starts with the pattern, waiting up to the seconds.
find_window() { # seconds pattern
    timeout "$1" xdotool search --sync --onlyvisible --name "$2" 2>/dev/null | head -1
}

db="$work/b2b.sqlite"
"$server" --db "$db" seed --items 200 >"$work/seed.log" 2>&1 || fail "seed"
mid=$("$client" --machine-id 2>/dev/null) || true
[ -n "$mid" ] || fail "this computer has no machine id"
"$server" --db "$db" assign "$mid" BAYI >"$work/assign.log" 2>&1 || fail "assign"
carino=$(q "SELECT carino FROM users WHERE adi = 'BAYI'" 2>/dev/null) || carino=""
[ -n "$carino" ] || fail "no customer for the demo dealer"
# The basket starts empty, so the added line is its only row.
q "DELETE FROM basket WHERE carino = $carino"
stokno=$(q "SELECT stokno FROM items ORDER BY stokno LIMIT 1 OFFSET 23")
code=$(q "SELECT barkod FROM items WHERE stokno = $stokno")
[ -n "$code" ] || fail "no item in the catalogue"
orders_before=$(q "SELECT COUNT(*) FROM orders WHERE carino = $carino")
# Every cargo type with a single firm would choose it by itself; take one with several when there
# is one, so the firm is chosen by hand.
"$server" --db "$db" --port 0 --web-port 0 >"$work/server.log" 2>&1 &
spid=$!
wait_for 60 grep -qs "web paths" "$work/server.log" || fail "server did not start"
e2e_portlar "$work/server.log" || fail "no ports in the server's output"
e2e_atspi_hazirla "$work" || fail "no accessibility bus"

XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
    "$client" --host 127.0.0.1 --port "$port" --web-port "$webport" --public-ip "" >"$work/client.log" 2>&1 &
cpid=$!
login=$(find_window 60 "^Giri") || fail "no login window"
[ -n "$login" ] || fail "no login window"
xdotool windowactivate --sync "$login" 2>/dev/null || xdotool windowfocus --sync "$login" || true
sleep 1
xdotool type --delay 80 "BAYI"
xdotool key Tab
xdotool type --delay 80 "BAYI123"
xdotool key Return
main=$(find_window 60 "^Telvar Otomotiv Merdal") || fail "no main window"
[ -n "$main" ] || fail "no main window"
# The opening adverts come up over the main window and would swallow the keys.
e2e_duyuru_kapat 90 || fail "the opening advert window did not come or did not go"

# ---- search and add ----
e2e_tikla 30 1 "text" "" || fail "no search box"
xdotool key ctrl+a
xdotool type --delay 80 "$code"
xdotool key Return
# The item's row is there when its code shows in a cell; a double-click on it opens the dialog.
dialog=""
for _ in 1 2 3 4 5; do
    e2e_tikla 60 2 "table cell" "=$code" || fail "the search did not list $code"
    dialog=$(find_window 5 "^Sepete Ekle") || dialog=""
    [ -n "$dialog" ] && break
done
shot 1-stok-listesi
[ -n "$dialog" ] || fail "the add-to-basket dialog did not open"
sleep 1
xdotool type --delay 80 "3"
xdotool key Return
wait_for 30 sh -c "[ \$(sqlite3 '$db' \"SELECT COUNT(*) FROM basket WHERE carino = $carino AND stokno = $stokno\") -gt 0 ]" ||
    fail "the basket holds no line of item $stokno"
line=$(q "SELECT sirano FROM basket WHERE carino = $carino AND stokno = $stokno")
[ "$(q "SELECT sec FROM basket WHERE sirano = $line")" = 0 ] || fail "a new basket line came selected"

# ---- the basket tab: select the line ----
# The tab's caption counts the lines ("1=Sepet" once the line is there); the "Seç" cell is the
# first shown cell of the only row.
selected=""
for _ in 1 2 3 4 5; do
    e2e_tikla 30 1 "page tab" "Sepet$" || fail "no basket tab"
    e2e_tikla 30 2 "table cell" "" 0 || continue
    # A double-click beside the "Seç" cell opens the change dialog: close it unchanged.
    d=$(find_window 2 "^Sepete Ekle") || d=""
    if [ -n "$d" ]; then xdotool key Escape 2>/dev/null || true; e2e_bekle 10 e2e_pencere_yok "^Sepete Ekle"; fi
    if e2e_bekle 15 sh -c "[ \"\$(sqlite3 '$db' 'SELECT sec FROM basket WHERE sirano = $line')\" = 1 ]"; then
        selected=1
        break
    fi
done
[ -n "$selected" ] || fail "the basket line could not be selected"
shot 2-sepet

# ---- "Gönder" ----
approval=""
for _ in 1 2 3; do
    e2e_tikla 30 1 "push button" "=Gönder" || fail "no send button"
    approval=$(find_window 10 "^Sipari") || approval=""
    [ -n "$approval" ] && break
done
[ -n "$approval" ] || fail "the approval window did not open"
shot 3-onay

# The cargo type: the first one with several firms (else the first), so the firm is chosen by
# hand; the firm: the first of that type.
kidx=$(q "SELECT COUNT(*) FROM cargo_types c WHERE c.id < (SELECT COALESCE((SELECT k.id FROM cargo_types k WHERE (SELECT COUNT(*) FROM shipping_firms f WHERE f.kargotipi = k.id) > 1 ORDER BY k.id LIMIT 1), (SELECT MIN(id) FROM cargo_types)))")
ktype=$(q "SELECT id FROM cargo_types ORDER BY id LIMIT 1 OFFSET $kidx")
nfirms=$(q "SELECT COUNT(*) FROM shipping_firms WHERE kargotipi = $ktype")
firm=$(q "SELECT sirano FROM shipping_firms WHERE kargotipi = $ktype ORDER BY sirano LIMIT 1")
teslim=$(q "SELECT id FROM delivery_types ORDER BY id LIMIT 1 OFFSET 1")
[ -n "$firm" ] && [ -n "$teslim" ] || fail "the server has no firm for cargo type $ktype or no second delivery type"

kname=$(q "SELECT adi FROM cargo_types WHERE id = $ktype")

# The approval window's controls by role and name: the cargo type's radio button, the firm list
# in the "Kargo" box (its first entry is blank), the message box and "Evet".
export B2B_ATSPI_PENCERE="^Sipari"
e2e_tikla 30 1 "radio button" "=$kname" || fail "no radio button for cargo type $kname"
sleep 1
if [ "$nfirms" -gt 1 ]; then
    e2e_tikla 30 1 "combo box" "" || fail "no firm list"
    sleep 1
    xdotool key Down
    sleep 0.3
    xdotool key Return
    sleep 0.5
fi
e2e_tikla 30 1 "text" "" || fail "no message box"
sleep 0.5
xdotool type --delay 60 "Sabah teslim"
sleep 0.5
shot 4-onay-secili
info=""
for _ in 1 2 3; do
    e2e_tikla 30 1 "push button" "=Evet" || fail "no confirming button"
    info=$(find_window 10 "^Bilgi") || info=""
    [ -n "$info" ] && break
done
unset B2B_ATSPI_PENCERE
[ -n "$info" ] || fail "no information box after confirming"
sleep 0.5
shot 5-gonderildi
# The box is modal and has the focus.
xdotool key Return 2>/dev/null || true
sleep 1

# ---- what the server holds ----
order=$(q "SELECT MAX(idno) FROM orders WHERE carino = $carino")
[ "$(q "SELECT COUNT(*) FROM orders WHERE carino = $carino")" -gt "$orders_before" ] || fail "no new order on the server"
row=$(q "SELECT teslimid || '|' || kargoid || '|' || kargofirma || '|' || aciklama FROM orders WHERE idno = $order")
[ "$row" = "$teslim|$ktype|$firm|Sabah teslim" ] || fail "the order carries $row, not $teslim|$ktype|$firm|Sabah teslim"
got=$(q "SELECT stokno || '|' || miktar FROM order_lines WHERE idno = $order")
case "$got" in
"$stokno|3" | "$stokno|3.0") ;;
*) fail "the order's lines are '$got', not item $stokno with quantity 3" ;;
esac
[ "$(q "SELECT COUNT(*) FROM basket WHERE sirano = $line")" = 0 ] || fail "the basket still holds the sent line"
sleep 1
shot 6-sonra
echo "PASS: order $order of customer $carino holds item $stokno x3 (delivery $teslim, cargo $ktype, firm $firm); the basket line is gone"
