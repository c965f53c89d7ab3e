#!/bin/sh
# End to end under Xvfb: the demo representative of type 1 logs in; the customer selection opens;
# they search, fetch a customer summary from the context menu (a PDF lands in the documents folder
# and goes to the system's handler) and choose the customer; the main window then acts for that
# customer: "Başka Cari Seç" and the sales table report of the login's customer name their file
# after it, and the server made that report for it.
# Rows and buttons are found through AT-SPI by role and name, not by pixel offsets.
# Usage: e2e_temsilci.sh B2B_CLIENT B2B_SERVER
#   (needs xvfb-run, dbus-run-session, xdotool and python3-pyatspi)
# B2B_E2E_SHOTS=DIR keeps screenshots of the board and the main window there.
set -eu

client=$1
server=$2

if [ -z "${B2B_E2E_IN_XVFB:-}" ]; then
    B2B_E2E_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- "$0" "$@"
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
# Waits for a visible window whose name matches; prints its id.
window() { # pattern seconds
    timeout "$2" xdotool search --sync --onlyvisible --name "$1" | head -1
}
wait_file() { # path seconds
    for _ in $(seq 1 $(($2 * 5))); do
        [ -s "$1" ] && return 0
        sleep 0.2
    done
    return 1
}
# Waits for a shown widget of the windows whose title matches; the middle of it in PX PY.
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
            PX=$(($1 + $3 / 2)) PY=$(($2 + $4 / 2))
            return 0
        fi
        sleep 1
    done
    return 1
}

# A private home: the documents folder, the settings and the system's document handler.
home="$work/home"
mkdir -p "$home/bin" "$home/.config"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
docs="$home/Documents"
cat >"$home/bin/xdg-open" <<'EOS'
#!/bin/sh
echo "$1" >>"$HOME/opened.txt"
EOS
chmod +x "$home/bin/xdg-open"
export PATH="$home/bin:$PATH"
e2e_atspi_hazirla "$work" || fail "no AT-SPI"

db="$work/b2b.sqlite"
machine=$("$client" --machine-id)
[ -n "$machine" ] || fail "this computer has no machine id"
"$server" --db "$db" --items 200 assign "$machine" TEMSILCI1 >"$work/assign.log" 2>&1 || fail "assign"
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

"$client" --host 127.0.0.1 --port "$port" --web-port "$webport" --public-ip "" >"$work/client.log" 2>&1 &
cpid=$!
window "^Giri" 30 >/dev/null || fail "no login window"
sleep 1
xdotool type --delay 80 "TEMSILCI1"
xdotool key Tab
xdotool type --delay 80 "TEMSIL123"
xdotool key Return

# The selection opens by itself after the login, with the search box focused.
sel=$(window "Cari Se" 60) || fail "the customer selection did not open"
sleep 1
xdotool type --delay 80 "demirbas"
xdotool key Return
e2e_bekle 20 grep -q '%22CariAra%22' "$work/server.log" || fail "the search did not reach the server"
# The first row of the grid.
place 20 "Cari Se" "table cell" "" 0 || fail "the selection shows no customer"
rowx=$PX
rowy=$PY
shot board

# Context menu: "Cari Özeti Göster", then "Seç" in the date window.
xdotool mousemove "$rowx" "$rowy" click 1
sleep 0.5
xdotool mousemove "$rowx" "$rowy" click 3
sleep 1
xdotool key Down Return
window "^Tarih" 20 >/dev/null || fail "no date window for the customer summary"
sleep 0.5
xdotool key Return
wait_file "$docs/rapor7.pdf" 30 || { shot failed-summary; fail "the summary of customer 1 did not land as rapor7.pdf"; }
head -c 4 "$docs/rapor7.pdf" | grep -q '%PDF' || fail "rapor7.pdf is no PDF"
wait_file "$home/opened.txt" 10 || fail "the report was not handed to the system's handler"
grep -q "rapor7.pdf" "$home/opened.txt" || fail "handler got: $(cat "$home/opened.txt")"
grep -q '%22RaporGetir%22' "$work/server.log" || fail "the server got no RaporGetir"
echo "summary: $docs/rapor7.pdf ($(wc -c <"$docs/rapor7.pdf") bytes) opened with the handler"

# Choose the customer with a double click: the login goes on to the main window.
xdotool mousemove "$rowx" "$rowy" click --repeat 2 --delay 80 1
window "Merdal B2B" 60 >/dev/null || fail "the main window did not open after the choice"
# The opening adverts come up over the new main window and take every key: closed first.
e2e_duyuru_kapat 60 || fail "the opening adverts did not come up or would not close"
shot main-window

# "Başka Cari Seç": the selection again on the same login record; the sales table report goes
# for the login's customer (1), so its file is rapor8.pdf.
place 30 "Merdal B2B" "push button" "^Ba.ka Cari Se.$" || fail "no Başka Cari Seç in the main window"
xdotool mousemove "$PX" "$PY" click 1
window "Cari Se" 30 >/dev/null || { shot failed-switch; fail "Başka Cari Seç did not open the selection"; }
sleep 1
xdotool key Return
place 20 "Cari Se" "table cell" "" 0 || fail "the selection shows no customer the second time"
rowx=$PX
rowy=$PY
xdotool mousemove "$rowx" "$rowy" click 1
sleep 0.5
xdotool mousemove "$rowx" "$rowy" click 3
sleep 1
xdotool key Down Down Down Return
window "^Tarih" 20 >/dev/null || fail "no date window for the sales table"
sleep 0.5
xdotool key Return
wait_file "$docs/rapor8.pdf" 30 || { shot failed-table; fail "the sales table of the login's customer 1 did not land as rapor8.pdf"; }
head -c 4 "$docs/rapor8.pdf" | grep -q '%PDF' || fail "rapor8.pdf is no PDF"
[ "$(grep -c '%22RaporGetir%22' "$work/server.log")" -ge 2 ] || fail "the server got no second RaporGetir"
echo "sales table: $docs/rapor8.pdf ($(wc -c <"$docs/rapor8.pdf") bytes)"
kill -0 "$cpid" 2>/dev/null || fail "the client ended"
echo "PASS"
