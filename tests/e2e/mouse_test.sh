#!/usr/bin/env bash
# Mouse reports that reach the program in one read are all handled: five
# clicks on message 3 written at once select it and, as a double click, open
# the Mail menu.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_mailbox
start_mailer 80 25

wait_for "Login Prompt"
keys bob Tab bob123 Enter
wait_for "1/3"
row=$(screen_text | grep -n "Third message" | cut -d: -f1)
[ -n "$row" ] || fail "message 3 not listed"

# sgr_click ROW COL: the hex bytes of an xterm SGR press and release there
sgr_click() {
  local at
  at=$(printf '%s;%s' "$2" "$1" | od -An -tx1)
  echo "1b 5b 3c 30 3b $at 4d 1b 5b 3c 30 3b $at 6d"
}
# tmux writes one send-keys command to the program's terminal in one piece.
# shellcheck disable=SC2046
keys -H $(for i in 1 2 3 4 5; do sgr_click "$row" 20; done)
wait_for "3/3"
wait_for "Undelete"
keys Escape
wait_gone "Undelete"
keys F10
wait_for "Exit"
keys x
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status: $status"
echo "mouse e2e passed"
