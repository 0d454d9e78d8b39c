# Sourced by the end-to-end scripts: starts a private Xvfb and exports its DISPLAY. Needs $work
# and the function fail; sets server_pid for the script's clean-up.
#
# A display is taken as ours only when our server holds both its lock file and its listening
# socket. "Some server answers on that number" is not enough: several scripts (and other programs)
# start X servers at the same moment, a server started with -displayfd takes no lock at all, and a
# server started on a number another one holds lives for a moment before it gives up, so the
# answer can come from a neighbour that later goes away, or two scripts can end up on one server.
# The number is asked for explicitly (only then does Xvfb take the lock, atomically), starting at a
# random point so concurrent scripts seldom collide; a lost number is simply the next one tried.
# e2e_first_display, when set, is the first number tried instead (for the test of this helper).
# -noreset: by default Xvfb resets itself whenever its last client leaves, and a client connecting
# in that moment has its connection closed ("Failed to open display"). The scripts connect and
# leave all the time (xdotool, import, one game after another), so the server must never reset.
start_display() {
    local first=${e2e_first_display:-$((200 + RANDOM % 3000))} number
    for ((number = first; number < first + 200; number++)); do
        [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
        Xvfb ":$number" -screen 0 1280x720x24 -nolisten tcp -noreset >/dev/null 2>&1 &
        server_pid=$!
        if wait_for_own_display "$number"; then
            export DISPLAY=":$number"
            return 0
        fi
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    done
    server_pid=""
    fail "no X server of our own could be started"
}

# True once our server ($server_pid) holds display number $1 and answers on it; false as soon as
# it has ended (the number was taken). A slow machine gets a minute to start the server.
wait_for_own_display() {
    for _ in $(seq 600); do
        kill -0 "$server_pid" 2>/dev/null || return 1
        if holds_display "$1" && DISPLAY=":$1" xdotool getdisplaygeometry >/dev/null 2>&1; then
            # Answered by our server: the socket clients reach first is its own, so a server that
            # took the number in the meantime cannot have answered instead.
            holds_display "$1" && return 0
        fi
        sleep 0.1
    done
    return 1
}

# Our server's pid is in the display's lock file and the display's listening socket in the
# abstract namespace (the one Xlib and xcb try first, and which no other process can bind while
# it is held) is one of our server's open files.
holds_display() {
    [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$1-lock")" = "$server_pid" ] || return 1
    local inode
    inode=$(awk -v name="@/tmp/.X11-unix/X$1" '$8 == name && $4 == "00010000" { print $7; exit }' /proc/net/unix)
    [ -n "$inode" ] && find "/proc/$server_pid/fd" -lname "socket:\[$inode\]" 2>/dev/null | grep -q .
}
