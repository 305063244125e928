#!/usr/bin/env bash
# In a real terminal: Delete in the message window marks the message it
# shows even after the list's selection moved, and File > Exit from the
# list with a message window open ends the program at once.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_mailbox
start_mailer 80 25

wait_for "Login Prompt"
keys bob Tab bob123 Enter
wait_for "1/3"
keys M-r
wait_for "Msg: 01/03"
keys F6                              # back to the list, whose selection moves on
wait_gone "Msg: 01/03"
keys Down
wait_for "2/3"
keys Down
wait_for "3/3"
keys F6
wait_for "Msg: 01/03"
keys M-d                             # Delete: message 1, the one shown
wait_gone "Msg: 01/03"
marks_of() { screen_text | grep -E "^║ +$1  " | grep -qF "$2"; }
wait_until "message 1 marked deleted" marks_of 1 "R∙D∙∙"
marks_of 3 "U∙∙∙∙" || fail "message 3 was marked"

keys M-r                             # a message window again, then Exit from the list
wait_for "Msg: 0"
keys F6
wait_gone "Msg: 0"
keys F10
wait_for "Exit"
keys x
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status: $status"
[ -f "$INST/spool/kill_not" ] && fail "kill_not left behind"
cmp -s "$INST/mail/bob" "$KV_SOURCE_DIR/tests/fixtures/e2e_mailbox/mail/bob" || fail "Exit saved the mailbox"
echo "message window e2e passed"
