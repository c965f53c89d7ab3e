#!/bin/sh
# End to end under Xvfb, the whole road of an order: the demo dealer logs in, searches an item
# code, adds the item to the basket, opens "Sepet", selects the line with a double-click on its
# "Seç" cell, presses "Gönder", chooses delivery, cargo type and firm in the approval window,
# confirms and sees "Siparişiniz Gönderildi !". The server then holds a new order with that line
# and the basket no longer has it.
# Usage: e2e_siparis.sh B2B_CLIENT B2B_SERVER   (needs xvfb-run, xdotool and sqlite3)
# B2B_E2E_SHOTS=DIR keeps screenshots of every step there.
set -eu

client=$1
server=$2

# Always on a private X server, never on the user's desktop.
if [ -z "${B2B_E2E_IN_XVFB:-}" ]; then
    B2B_E2E_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1366x900x24" "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb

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
wait_for 60 grep -q "web paths" "$work/server.log" || fail "server did not start"
port=$(sed -n 's|.*handshake *http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/server.log")
webport=$(sed -n 's|.*web paths *http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/server.log")
[ -n "$port" ] && [ -n "$webport" ] || fail "no ports in the server's output"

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
sleep 2
# The opening adverts may come up over the main window; they go with Escape.
for _ in 1 2 3; do
    other=$(xdotool getactivewindow 2>/dev/null || echo "")
    if [ -n "$other" ] && [ "$other" != "$main" ]; then xdotool key Escape 2>/dev/null || true; sleep 0.5; fi
done
xdotool windowfocus --sync "$main" 2>/dev/null || true

# ---- search and add ----
xdotool type --delay 80 "$code"
xdotool key Return
sleep 3
shot 1-stok-listesi
eval "$(xdotool getwindowgeometry --shell "$main")"
echo "main window ${WIDTH}x${HEIGHT} at $X,$Y" >&2
dialog=""
for _ in 1 2 3 4; do
    for dy in 270 250 290 310 230 330; do
        xdotool mousemove $((X + WIDTH / 2)) $((Y + dy)) click --repeat 2 --delay 80 1
        dialog=$(find_window 3 "^Sepete Ekle") || dialog=""
        [ -n "$dialog" ] && break 2
    done
done
[ -n "$dialog" ] || fail "the add-to-basket dialog did not open"
sleep 1
xdotool type --delay 80 "3"
xdotool key Return
wait_for 30 sh -c "[ \$(sqlite3 '$db' \"SELECT COUNT(*) FROM basket WHERE carino = $carino AND stokno = $stokno\") -gt 0 ]" ||
    fail "the basket holds no line of item $stokno"
line=$(q "SELECT sirano FROM basket WHERE carino = $carino AND stokno = $stokno")
[ "$(q "SELECT sec FROM basket WHERE sirano = $line")" = 0 ] || fail "a new basket line came selected"

# ---- the basket tab: select the line ----
# The tab row sits under the 100-px header and the 35-px search bar; "Sepet" is the second tab.
# The "Seç" cell is the first column of the only row, under the 40-px grid header.
selected=""
for _ in 1 2 3 4 5; do
    for ty in 160 150 170; do
        xdotool mousemove $((X + 185)) $((Y + ty)) click 1
        sleep 2
        for cy in 250 240 265 230 280; do
            xdotool mousemove $((X + 25)) $((Y + cy)) click --repeat 2 --delay 80 1
            sleep 0.7
            # A double-click beside the "Seç" cell opens the change dialog: close it unchanged.
            d=$(find_window 1 "^Sepete Ekle") || d=""
            if [ -n "$d" ]; then xdotool key Escape 2>/dev/null || true; sleep 0.5; fi
            if [ "$(q "SELECT sec FROM basket WHERE sirano = $line")" = 1 ]; then
                selected=1
                break 3
            fi
        done
    done
done
[ -n "$selected" ] || fail "the basket line could not be selected"
sleep 2
shot 2-sepet

# ---- "Gönder": the stacked buttons at the right of the panel under the grid ----
right=$((X + WIDTH))
[ "$right" -gt 1366 ] && right=1366
bottom=$((Y + HEIGHT))
[ "$bottom" -gt 900 ] && bottom=900
approval=""
for dy in 168 175 160 185 150; do
    xdotool mousemove $((right - 70)) $((bottom - dy)) click 1
    approval=$(find_window 3 "^Sipari") || approval=""
    [ -n "$approval" ] && break
    # A miss on "Excel Kaydet" opens the save dialog.
    other=$(xdotool getactivewindow 2>/dev/null || echo "")
    if [ -n "$other" ] && [ "$other" != "$main" ]; then xdotool key Escape 2>/dev/null || true; sleep 0.5; fi
done
[ -n "$approval" ] || fail "the approval window did not open"
sleep 1
shot 3-onay
eval "$(xdotool getwindowgeometry --shell "$approval")"
AX=$X
AY=$Y
echo "approval window ${WIDTH}x${HEIGHT} at $AX,$AY" >&2

# The cargo type: the first one with several firms (else the first), so the firm is chosen by
# hand; the firm: the first of that type.
kidx=$(q "SELECT COUNT(*) FROM cargo_types c WHERE c.id < (SELECT COALESCE((SELECT k.id FROM cargo_types k WHERE (SELECT COUNT(*) FROM shipping_firms f WHERE f.kargotipi = k.id) > 1 ORDER BY k.id LIMIT 1), (SELECT MIN(id) FROM cargo_types)))")
ktype=$(q "SELECT id FROM cargo_types ORDER BY id LIMIT 1 OFFSET $kidx")
nfirms=$(q "SELECT COUNT(*) FROM shipping_firms WHERE kargotipi = $ktype")
firm=$(q "SELECT sirano FROM shipping_firms WHERE kargotipi = $ktype ORDER BY sirano LIMIT 1")
teslim=$(q "SELECT id FROM delivery_types ORDER BY id LIMIT 1 OFFSET 1")
[ -n "$firm" ] && [ -n "$teslim" ] || fail "the server has no firm for cargo type $ktype or no second delivery type"

# Radio buttons of "Kargo Türleri" stack 22 px apart; the firm list is in the "Kargo" box beside.
xdotool mousemove $((AX + 215)) $((AY + 41 + 22 * kidx)) click 1
sleep 1.5
if [ "$nfirms" -gt 1 ]; then
    xdotool mousemove $((AX + 470)) $((AY + 47)) click 1
    sleep 1
    xdotool key Down
    sleep 0.3
    xdotool key Return
    sleep 0.5
fi
xdotool mousemove $((AX + 740)) $((AY + 130)) click 1
sleep 0.5
xdotool type --delay 60 "Sabah teslim"
sleep 0.5
shot 4-onay-secili
info=""
for dy in 396 390 402; do
    xdotool mousemove $((AX + 70)) $((AY + dy)) click 1
    info=$(find_window 10 "^Bilgi") || info=""
    [ -n "$info" ] && break
done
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
