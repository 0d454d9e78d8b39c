# Sourced by the end-to-end scripts: starts a private Xvfb and exports its DISPLAY. Needs $work
# and the function fail; sets server_pid for the script's clean-up. Xvfb picks a free display
# number itself, but when several start at once (ctest -j) one of them can lose the display it
# announced; such a server is not used: it is started again until the display answers.
start_display() {
    for _ in 1 2 3 4 5; do
        rm -f "$work/display"
        exec 5>"$work/display"
        Xvfb -displayfd 5 -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
        server_pid=$!
        exec 5>&-
        for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
        if [ -s "$work/display" ]; then
            export DISPLAY=":$(tr -d '\n' <"$work/display")"
            for _ in $(seq 20); do
                kill -0 "$server_pid" 2>/dev/null || break
                xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
                sleep 0.1
            done
        fi
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    done
    fail "Xvfb did not start"
}
