# Sourced by the screenshot scripts and the tests that look for the
# program's windows under an X server (needs x11-utils: xwininfo, xprop).

# The window whose role (the window's object name) is $1, or nothing.
window_of() {
    local id
    for id in $(xwininfo -root -tree | awk '/^ +0x/ {print $1}'); do
        if xprop -id "$id" WM_WINDOW_ROLE 2>/dev/null | grep -q "\"$1\""; then
            echo "$id"
            return
        fi
    done
}

# look: the roles of every window there now, read in one pass, into $roles
# (a pass short enough to see a splash screen's few seconds on a busy
# machine); has_window ROLE: whether the last look saw a window of ROLE.
look() {
    local id
    roles=""
    for id in $(xwininfo -root -tree | awk '/^ +0x/ {print $1}'); do
        roles+=$(xprop -id "$id" WM_WINDOW_ROLE 2>/dev/null)
    done
}
has_window() { [[ "$roles" == *"\"$1\""* ]]; }
