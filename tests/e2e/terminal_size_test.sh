#!/usr/bin/env bash
# A terminal smaller than 80 x 24 gets the kit's error and no damage; a
# larger one that changes size gets the screen redrawn at the new size.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_install
start_mailer 60 20
status=$(wait_exit)
[ "$status" = "EXIT=1" ] || fail "small terminal: $status"
screen_text | grep -qF "Error Initializing TUI -- exiting!" || fail "no TUI error shown"
[ -f "$INST/spool/kill_not" ] && fail "kill_not created by a failed start"
tmux kill-server
rm -f "$E2E_ROOT/exit"

start_mailer 80 25
wait_for "Mbox: K:\\mail\\bob"
tmux resize-window -t "$E2E_SESSION" -x 100 -y 30
sleep 0.3
wait_for "Hello Bob"
width=$(screen_text | sed -n 2p | sed 's/ *$//' | LC_ALL=C.UTF-8 wc -m)
width=$((width - 1))  # wc counts the line end
[ "$width" -ge 100 ] || { screen_text; fail "frame not redrawn at 100 columns (row 2 is $width wide)"; }
keys F10
wait_for "Exit"
keys x
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status: $status"
echo "terminal size e2e passed"
