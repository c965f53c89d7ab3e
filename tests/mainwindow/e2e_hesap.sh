#!/bin/sh
# End to end under Xvfb: the client against the reference server.
#  The demo dealer opens "Önceki Siparişler", double-clicks the newest order and its detail window
#  shows the server's lines: the window's grid is saved with "Excel Kaydet" and every barcode of the
#  order's lines in the server's database must be in it; the server must have received the order
#  detail and footer calls.
#  A representative of type 2 chooses a customer in the selection, changes the first open balance
#  in the "Bakiyeler" tab through "Bakiye Değiştir" and the balance dialog, and the server holds the
#  new balance for that line.
# With B2B_E2E_SHOTS=<dir> it also walks the statement, an invoice, a collection with "PDF Al", the
# balances tab and the announcements and leaves screenshots there.
# Tabs, rows and buttons are found through AT-SPI by role and name, not by pixel offsets: the
# banners and the tab strip may move them.
# Usage: e2e_hesap.sh B2B_CLIENT B2B_SERVER
#   (needs xvfb-run, dbus-run-session, xdotool, python3-pyatspi, sqlite3, unzip)
set -eu

client=$1
server=$2

# Always on a private X server, never on the user's desktop.
if [ -z "${B2B_E2E_IN_XVFB:-}" ]; then
    B2B_E2E_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1024x24" dbus-run-session -- "$0" "$@"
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

shot() {
    if [ -n "${B2B_E2E_SHOTS:-}" ]; then import -window root "$B2B_E2E_SHOTS/$1.png"; fi
}

# A user of our own: settings, data and documents in the work folder.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$HOME"
db="$work/b2b.sqlite"

# This computer logs in as the demo dealer.
mid=$("$client" --machine-id)
[ -n "$mid" ] || fail "no machine id"
"$server" --db "$db" --items 200 assign "$mid" BAYI >"$work/assign.log" 2>&1 || fail "assign"

"$server" --db "$db" --port 0 --web-port 0 --log >"$work/server.log" 2>&1 &
spid=$!
for _ in $(seq 1 300); do
    grep -q "web paths" "$work/server.log" 2>/dev/null && break
    kill -0 "$spid" 2>/dev/null || fail "server did not start"
    sleep 0.2
done
port=$(sed -n 's|.*handshake *http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/server.log")
webport=$(sed -n 's|.*web paths *http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/server.log")
[ -n "$port" ] && [ -n "$webport" ] || fail "no ports in the server's output"

calls() { grep -c "%22$1%22" "$work/server.log" || true; }

# Waits until the server has answered one more call of the method than before.
wait_call() { # method count-before seconds
    for _ in $(seq 1 $(($3 * 5))); do
        [ "$(calls "$1")" -gt "$2" ] && return 0
        sleep 0.2
    done
    fail "the server did not receive $1"
}

wait_window() { # name-pattern seconds -> window id in $win
    win=$(timeout "$2" xdotool search --sync --onlyvisible --name "$1" | head -1) || fail "no window $1"
    eval "$(xdotool getwindowgeometry --shell "$win")"
}

click() { xdotool mousemove "$1" "$2" click 1; }
dblclick() { xdotool mousemove "$1" "$2" click --repeat 2 --delay 80 1; }

# Waits for a shown widget of the windows whose title matches; its rectangle in RX RY RW RH.
place() { # seconds window-pattern role name [nth]
    _s=$1
    B2B_ATSPI_PENCERE=$2
    export B2B_ATSPI_PENCERE
    shift 2
    for _ in $(seq 1 "$_s"); do
        _r=$(e2e_yer "$@") || _r=""
        if [ -n "$_r" ]; then
            # shellcheck disable=SC2086
            set -- $_r
            RX=$1 RY=$2 RW=$3 RH=$4
            return 0
        fi
        sleep 1
    done
    fail "no $1 \"$2\" in the window $B2B_ATSPI_PENCERE"
}
# The middle of the last place found.
mid_x() { echo $((RX + RW / 2)); }
mid_y() { echo $((RY + RH / 2)); }

# Shows a tab of the main window.
tab() { # name-pattern
    place 30 "Merdal B2B" "page tab" "$1"
    click "$(mid_x)" "$(mid_y)"
}

# The opening adverts come up over a new main window and take every key: closed before acting.
close_adverts() {
    e2e_duyuru_kapat 60 || fail "the opening adverts did not come up or would not close"
}

e2e_atspi_hazirla "$work" || fail "no AT-SPI"

"$client" --host 127.0.0.1 --port "$port" --web-port "$webport" --public-ip "" >"$work/client.log" 2>&1 &
cpid=$!
wait_window "^Giri" 30
sleep 1
xdotool type --delay 100 "BAYI"
xdotool key Tab
xdotool type --delay 100 "BAYI123"
xdotool key Return
wait_window "Merdal B2B Program" 60
close_adverts

# 1. Previous orders: the newest order first.
n=$(calls OncekiSiparisler)
tab "ncek"
wait_call OncekiSiparisler "$n" 30
place 30 "Merdal B2B" "table cell" "" 0
shot onceki
idno=$(sqlite3 "$db" "SELECT idno FROM orders WHERE carino = 1 ORDER BY tarih DESC, idno DESC LIMIT 1")
[ -n "$idno" ] || fail "the demo dealer has no orders"
n1=$(calls SiparisAyrintisi2)
n2=$(calls SiparisAytintisiDip)
dblclick "$(mid_x)" "$(mid_y)"
wait_window "^Sipari" 30
wait_call SiparisAyrintisi2 "$n1" 10
wait_call SiparisAytintisiDip "$n2" 10
place 20 "^Sipari" "push button" "=Excel Kaydet"
shot siparis-ayrintisi
click "$(mid_x)" "$(mid_y)"
wait_window "^Save" 20
sleep 0.5
xdotool type --delay 20 "$work/detay.xlsx"
xdotool key Return
# The file shows up before the writer has finished it: wait until it reads as a whole workbook.
for _ in $(seq 1 100); do
    [ -s "$work/detay.xlsx" ] && unzip -p "$work/detay.xlsx" xl/sharedStrings.xml >"$work/strings.xml" 2>/dev/null && break
    sleep 0.2
done
[ -s "$work/detay.xlsx" ] || fail "the order detail was not saved"
unzip -p "$work/detay.xlsx" xl/sharedStrings.xml >"$work/strings.xml" || fail "not a spreadsheet"
lines=0
for b in $(sqlite3 "$db" "SELECT i.barkod FROM order_lines l JOIN items i ON i.stokno = l.stokno WHERE l.idno = $idno"); do
    grep -q ">$b<" "$work/strings.xml" || fail "line $b of order $idno is not in the detail window"
    lines=$((lines + 1))
done
[ "$lines" -gt 0 ] || fail "order $idno has no lines in the database"
echo "orders: the detail window of order $idno shows its $lines lines"
place 20 "^Sipari" "push button" "=Kapat"
click "$(mid_x)" "$(mid_y)"
e2e_bekle 20 e2e_pencere_yok "^Sipari" ||
    fail "the order detail window did not close"

if [ -n "${B2B_E2E_SHOTS:-}" ]; then
    # The statement, an invoice, a collection paid by virtual POS.
    n=$(calls CariEkstreVer)
    tab "Cari Ekstre"
    wait_call CariEkstreVer "$n" 30
    place 30 "Merdal B2B" "table cell" "" 0
    shot ekstre
    row() { sqlite3 "$db" "SELECT COUNT(*) FROM statement WHERE carino = 1 AND (tarih < (SELECT tarih FROM statement WHERE carino = 1 AND $1 ORDER BY tarih, id LIMIT 1) OR (tarih = (SELECT tarih FROM statement WHERE carino = 1 AND $1 ORDER BY tarih, id LIMIT 1) AND id < (SELECT id FROM statement WHERE carino = 1 AND $1 ORDER BY tarih, id LIMIT 1)))"; }
    # Rows are as high as the first one.
    row0=$(mid_y)
    rowh=$RH
    rowx=$(mid_x)
    r=$(row "turadi LIKE '%Fatura%'")
    dblclick "$rowx" $((row0 + rowh * r))
    wait_window "^Evrak Ayr" 20
    place 20 "^Evrak Ayr" "push button" "=Kapat"
    shot fatura
    click "$(mid_x)" "$(mid_y)"
    e2e_bekle 20 e2e_pencere_yok "^Evrak Ayr" ||
        fail "the invoice window did not close"
    r=$(row "idno IN (SELECT idno FROM collections WHERE sanalpos > 0)")
    dblclick "$rowx" $((row0 + rowh * r))
    wait_window "^Evrak Ayr" 20
    place 20 "^Evrak Ayr" "push button" "=PDF Al"
    shot tahsilat
    n=$(calls SAnalPosPdfVer)
    click "$(mid_x)" "$(mid_y)"
    wait_call SAnalPosPdfVer "$n" 10
    sleep 1
    ls "$HOME"/Documents/sanalposodeme*.pdf >/dev/null 2>&1 || fail "no receipt in the documents folder"
    echo "collection: receipt saved as $(ls "$HOME"/Documents/sanalposodeme*.pdf)"
    place 20 "^Evrak Ayr" "push button" "=Kapat"
    click "$(mid_x)" "$(mid_y)"
    e2e_bekle 20 e2e_pencere_yok "^Evrak Ayr" ||
        fail "the collection window did not close"
    # The balances tab, a line focused so the footer shows its order.
    n=$(calls BakiyelerVer2)
    tab "Bakiyeler"
    wait_call BakiyelerVer2 "$n" 30
    place 30 "Merdal B2B" "table cell" "" 0
    click "$(mid_x)" "$(mid_y)"
    sleep 1
    shot bakiyeler
    n=$(calls AcilisEkranlarVer2)
    tab "Duyurular"
    wait_call AcilisEkranlarVer2 "$n" 30
    place 30 "Merdal B2B" "table cell" "" 0
    shot duyurular
fi

# 2. A representative of type 2 changes a balance in the "Bakiyeler" tab.
kill "$cpid" 2>/dev/null || true
wait "$cpid" 2>/dev/null || true
cpid=""
"$server" --db "$db" assign "$mid" TEMSILCI2 >>"$work/assign.log" 2>&1 || fail "assign TEMSILCI2"
"$client" --host 127.0.0.1 --port "$port" --web-port "$webport" --public-ip "" >"$work/client2.log" 2>&1 &
cpid=$!
wait_window "^Giri" 30
sleep 1
xdotool type --delay 100 "TEMSILCI2"
xdotool key Tab
xdotool type --delay 100 "TEMSIL456"
xdotool key Return
wait_window "Cari Se" 60
sleep 1
n=$(calls CariAra)
xdotool type --delay 80 "demirbas"
xdotool key Return
wait_call CariAra "$n" 20
# The first customer.
place 20 "Cari Se" "table cell" "" 0
dblclick "$(mid_x)" "$(mid_y)"
wait_window "Merdal B2B Program" 60
close_adverts
n=$(calls BakiyelerVer2)
tab "Bakiyeler"
wait_call BakiyelerVer2 "$n" 30
# A balance no demo line has, so the change is visible in the database.
new=913
place 30 "Merdal B2B" "table cell" "" 0
click "$(mid_x)" "$(mid_y)"
sleep 0.5
xdotool mousemove "$(mid_x)" "$(mid_y)" click 3
sleep 1
xdotool key Down Down Return # "Bakiye Değiştir"
sleep 1
xdotool key Return # "Evet", the default answer
wait_window "^Bakiye De" 20
sleep 0.5
shot bakiye-degistir
xdotool key ctrl+a
xdotool type --delay 80 "$new"
n=$(calls BakiyeDegistir)
xdotool key Return # Enter in the spin box is "Değiştir"
wait_call BakiyeDegistir "$n" 20
sleep 1
shot bakiye-degistirildi
xdotool key Return # "Bakiye Değiştirildi !"
# The server's record of the change names the line and the customer chosen in the selection.
logged=$(sqlite3 "$db" "SELECT carino || ' ' || detail FROM activity_log WHERE action = 'balance-changed' ORDER BY id DESC LIMIT 1")
[ -n "$logged" ] || fail "the server logged no balance change"
carino=${logged%% *}
line=$(echo "$logged" | sed -n 's/^[0-9]* line \([0-9]*\) .*/\1/p')
[ -n "$line" ] || fail "unexpected log entry: $logged"
first=$(sqlite3 "$db" "SELECT l.sirano FROM order_lines l JOIN orders o ON o.idno = l.idno WHERE o.carino = $carino AND l.kalan > 0 ORDER BY o.tarih, l.sirano LIMIT 1")
[ "$line" = "$first" ] || fail "changed line $line, but the first open line of customer $carino is $first"
got=$(sqlite3 "$db" "SELECT CAST(kalan AS INTEGER) FROM order_lines WHERE sirano = $line")
[ "$got" = "$new" ] || fail "line $line of customer $carino: balance $got, expected $new"
old=$(echo "$logged" | sed -n 's/.*balance \([0-9.]*\) -> .*/\1/p')
echo "balances: line $line of customer $carino changed from $old to $new by the representative"
echo "PASS"
