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
stop_terminal
rm -f "$E2E_ROOT/exit"

start_mailer 80 25
wait_for "Mbox: K:\\mail\\bob"
# frame_width: how wide the frame's top row (row 2) is drawn
frame_width() { screen_row 2 | sed 's/ *$//' | LC_ALL=C.UTF-8 wc -m; }
[ "$(frame_width)" -le 81 ] || fail "frame wider than 80 columns before the resize"
tmux resize-window -t "$E2E_SESSION" -x 100 -y 30
# The frame reaches column 100 and the status row moves to row 30 only when
# the program redraws at the new size (wc counts the line end).
frame_redrawn() { [ "$(frame_width)" -ge 101 ] && screen_row 30 | grep -qF "Mbox: K:\mail\bob"; }
wait_until "frame redrawn at 100 x 30" frame_redrawn
wait_for "Hello Bob"
keys F10
wait_for "Exit"
keys x
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status: $status"
echo "terminal size e2e passed"
