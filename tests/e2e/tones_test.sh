#!/usr/bin/env bash
# Tones reach the terminal as its bell: the refused login and the chirp of
# an item not built each make tmux see a bell in the mailer's window.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_install
start_mailer 80 25
: > "$E2E_ROOT/bells"
tmux set-hook -t "$E2E_SESSION" alert-bell "run-shell 'echo bell >> $E2E_ROOT/bells'"

bells() { wc -l < "$E2E_ROOT/bells"; }
# bells_past N: more than N bells were heard
bells_past() { [ "$(bells)" -gt "$1" ]; }

wait_for "Mbox: K:\mail\bob"
[ "$(bells)" -eq 0 ] || fail "a bell before anything happened"
[ "$(tmux display -p -t "$E2E_SESSION" '#{window_bell_flag}')" = 0 ] || fail "window bell flag set at start"
keys M-x
wait_for "Execute"
keys t                        # Xfer > Status is not built: it only chirps
wait_until "Xfer > Status chirps" bells_past 0
[ "$(tmux display -p -t "$E2E_SESSION" '#{window_bell_flag}')" = 1 ] || fail "window bell flag not set"
heard=$(bells)
keys M-l
wait_for "Logout"
keys i
wait_for "Login Prompt"
keys bob Tab wrong Enter
wait_for "Invalid Login"
wait_until "the refused login rings the bell" bells_past "$heard"
keys Enter
wait_gone "Invalid Login"
keys Escape
wait_gone "Login Prompt"
keys F10
wait_for "Exit"
keys x
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status: $status"
echo "tones e2e passed"
