# Shared by the end-to-end scripts; sourced (". tests/common/e2e_ortak.sh") after xvfb-run took over.
# Text from logs and sqlite is parsed with LC_ALL=C: in tr_TR a range like [a-z] does not hold "i".

# Polls a command until it succeeds or the seconds run out; the machine may be busy, so the
# limits are generous and nothing waits longer than needed.
e2e_bekle() { # seconds command...
    _t=$1
    shift
    for _ in $(seq 1 $((_t * 5))); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.2
    done
    return 1
}

# The first visible window whose title matches, waiting up to the seconds; empty when none.
e2e_pencere() { # seconds pattern
    timeout "$1" xdotool search --sync --onlyvisible --name "$2" 2>/dev/null | head -1
}

e2e_pencere_yok() { # pattern
    ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}

# The opening advert window comes up over the main window once the start-up loaders are done and
# takes every key. Waits for it, closes it with Escape and waits until it is gone, so nothing typed
# afterwards is lost. Fails (status 1) when it never came or would not go.
e2e_duyuru_kapat() { # seconds
    _d=$(e2e_pencere "$1" "^Duyurular$") || _d=""
    [ -n "$_d" ] || return 1
    for _ in 1 2 3 4 5; do
        xdotool windowactivate --sync "$_d" 2>/dev/null || xdotool windowfocus --sync "$_d" 2>/dev/null || true
        xdotool key Escape 2>/dev/null || true
        if e2e_bekle 6 e2e_pencere_yok "^Duyurular$"; then return 0; fi
    done
    return 1
}

# The remote methods the reference server was called with (its --log output), in order.
e2e_cagrilar() { # server-log
    LC_ALL=C sed -n 's|.*TServerMethods1/%22\([A-Za-z0-9_]*\)%22/.*|\1|p' "$1"
}

# The handshake and web ports the reference server printed.
e2e_portlar() { # server-log  -> sets port and webport
    port=$(LC_ALL=C sed -n 's|.*handshake *http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$1")
    webport=$(LC_ALL=C sed -n 's|.*web paths *http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$1")
    [ -n "$port" ] && [ -n "$webport" ]
}

# AT-SPI finds controls by role and name, wherever the layout puts them. The script must run
# under dbus-run-session; the accessibility bus has to be up before the client starts. Its socket
# lives in XDG_RUNTIME_DIR (else in ~/.cache, shared by every run at the same time, and a run that
# ends takes it away from the others): each run gets its own, under the given folder.
e2e_atspi_hazirla() { # private-folder
    [ -n "${1:-}" ] && [ -d "$1" ] || { echo "e2e_atspi_hazirla: no private folder given" >&2; return 1; }
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    /usr/bin/python3 -c "import pyatspi" 2>/dev/null || { echo "python3-pyatspi is missing" >&2; return 1; }
    mkdir -p "$1/run" && chmod 700 "$1/run" || return 1
    export XDG_RUNTIME_DIR="$1/run"
    dbus-update-activation-environment XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" || return 1
    /usr/bin/python3 "$(dirname "$0")/../common/e2e_atspi.py" dump >/dev/null 2>&1 || true
}

# Screen rectangle "x y w h" of the NTH shown widget with that role and name (a regular expression).
e2e_yer() { # role name [nth]
    /usr/bin/python3 "$(dirname "$0")/../common/e2e_atspi.py" "$@" 2>/dev/null
}

# Clicks the middle of that widget, waiting up to the seconds for it to show; 2 clicks for a double-click.
e2e_tikla() { # seconds clicks role name [nth]
    _s=$1
    _n=$2
    shift 2
    _r=""
    for _ in $(seq 1 "$_s"); do
        _r=$(e2e_yer "$@") && [ -n "$_r" ] && break
        _r=""
        sleep 1
    done
    if [ -z "$_r" ]; then
        # What the client shows instead, for the failure's report.
        echo "no shown '$1' named '$2'; the client's widgets:" >&2
        /usr/bin/python3 "$(dirname "$0")/../common/e2e_atspi.py" dump 2>&1 | grep -v "table cell" | head -60 >&2
        return 1
    fi
    # shellcheck disable=SC2086
    set -- $_r
    xdotool mousemove $(($1 + $3 / 2)) $(($2 + $4 / 2)) click --repeat "$_n" --delay 80 1
}
