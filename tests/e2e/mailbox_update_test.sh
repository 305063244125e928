#!/usr/bin/env bash
# A user logs in with a password, deletes one message, moves another, quits
# with Update, and the mailbox, its second file and its backup hold what
# they must.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_mailbox
start_mailer 80 25

wait_for "Login Prompt"
keys bob Tab bob123 Enter
wait_for "First message"
wait_for "1/3"
keys M-m
wait_for "Undelete"
keys d            # Mail > Delete: message 1, then the selection moves on
wait_for "2/3"
# marks_of N WANT: the status marks of message N (its first row) read WANT
marks_of() { screen_text | grep -E "^║ +$1  " | grep -qF "$2"; }
wait_until "message 1 marked deleted" marks_of 1 "U∙D∙∙"
keys M-m
wait_for "Undelete"
keys v            # Mail > Move: message 2
wait_for "3/3"
wait_until "message 2 marked moved" marks_of 2 "UM∙∙∙"
marks_of 3 "U∙∙∙∙" || fail "message 3 changed"
keys F10
wait_for "Quit (Update)"
keys q
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status: $status"

# A save writes each message after a separator line of its own (three
# Ctrl-A and CR LF), then the message's lines as they were read.
for i in 2 3; do
  { printf '\001\001\001\r\n'; tail -n +2 "$INST/expect_msg$i"; } > "$E2E_ROOT/saved$i"
done
cmp -s "$INST/mail/bob" "$E2E_ROOT/saved3" || { od -c "$INST/mail/bob" | head -20; fail "bob should hold only the third message"; }
cmp -s "$INST/mail/bob.2nd" "$E2E_ROOT/saved2" || { od -c "$INST/mail/bob.2nd" | head; fail "bob.2nd should hold the moved message"; }
cat "$INST/expect_msg1" "$INST/expect_msg2" "$INST/expect_msg3" > "$E2E_ROOT/old"
cmp -s "$INST/mail/bob.bak" "$E2E_ROOT/old" || fail "bob.bak should be the old mailbox"
[ -f "$INST/mail/bob.lock" ] && fail "lock left behind"
echo "mailbox update e2e passed"
