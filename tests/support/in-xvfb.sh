# Sourced by the tests that run the program under an X server of their own.
#
# in_xvfb GEOMETRY COMMAND...: runs COMMAND under a new Xvfb screen of
# GEOMETRY (say 1366x768x24) and ends the server after it; COMMAND's exit
# code, or 1 when no server came up (within a minute).  The server picks its
# display number itself and reports it (-displayfd), taking the number's
# lock as it does: two tests starting a server at the same moment, in one
# suite or in two, never take the same number.
in_xvfb() {
    local geometry=$1
    shift
    local report
    report=$(mktemp -d) || return 1
    mkfifo "$report/display" || return 1
    Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$report/display" 2>"$report/err" &
    local server=$! display=""
    read -r -t 60 display <"$report/display"
    if [ -z "$display" ]; then
        echo "Xvfb did not start:" >&2
        cat "$report/err" >&2
        kill "$server" 2>/dev/null
        rm -rf "$report"
        return 1
    fi
    DISPLAY=":$display" "$@"
    local rc=$?
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$report"
    return "$rc"
}
