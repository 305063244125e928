#!/usr/bin/env bash
# A user sets the read file to the password file, reads a message whose body
# is a password-file line for "Root" and quits with Update: the line must
# not reach the password file, and Root must not be able to log in.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_security
cp "$INST/kovala/password" "$E2E_ROOT/password.before"
start_mailer 80 25

wait_for "Login Prompt"
keys bob Tab bob123 Enter
wait_for "Harmless note"
# The configuration dialog refuses the stored read file when it is accepted.
keys M-m
wait_for "Toggle Mbox"
keys c
wait_for "Mail Configuration"
keys Enter
wait_for "configuration directory"
keys Enter
wait_gone "configuration directory"
keys Escape
wait_gone "Mail Configuration"
# Read the message: it becomes a read message for the save.
keys M-r
wait_for 'Root|pw|0|0|x|'
keys Escape
wait_gone 'Root|pw|0|0|x|'
keys F10
wait_for "Quit (Update)"
keys q
wait_for "configuration directory"
screen_text | grep -qF 'K:\KOVALA\PASSWORD' || { screen_text; fail "the notice does not name the file"; }
keys Enter
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status: $status"

cmp -s "$INST/kovala/password" "$E2E_ROOT/password.before" || fail "the password file changed"
grep -qF 'Root|pw|' "$INST/mail/bob" || fail "the read message left the mailbox"

# Root cannot log in. The second run gets a session of its own beside the
# first, which waits on after its mailer ended.
rm -f "$E2E_ROOT/exit"
E2E_SESSION="${E2E_SESSION}_again"
start_mailer 80 25
wait_for "Login Prompt"
keys Root Tab pw Enter
wait_for "Invalid Login"
keys Enter
wait_gone "Invalid Login"
keys Escape
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status after the refused login: $status"
echo "own files attack e2e passed"
