#!/usr/bin/env bash
# What an ordinary user could still reach through the send path, replayed as
# bob in the real mailer.
#
# A text whose line begins with Ctrl-A: bob imports a file holding a line of
# three Ctrl-A followed by From: and Subject: lines of root's and sends it to
# alice. Her mailbox gets one message (the Ctrl-A of that line written as a
# blank), and her list shows bob's message alone, no message from root.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_security
echo 'alice|wonderland|101|101|Alice Example|K:/users/alice|' >>"$INST/kovala/password"
mkdir -p "$INST/users/bob" "$INST/users/alice"
printf '\x10\x00' >"$INST/kovala/sequence"
: >"$INST/kovala/alias"
: >"$INST/kovala/perms"
echo "hub Any" >"$INST/kovala/systems"
echo "* hub" >"$INST/kovala/domain"
printf '\x01\x01\x01\nFrom: carol@test.example\nSubject: Earlier note\n\nHello.\n' >"$INST/mail/alice"
# The Ctrl-A line comes after the first 128 bytes, so Import takes the file
# for text and inserts it as it stands.
{
  for i in 1 2 3; do echo "The minutes of the meeting are below, as agreed on Monday. Part $i."; done
  printf '\x01\x01\x01\nFrom: root@test.example (System Administrator)\n'
  printf 'Subject: Password check\n\nMail me your password today.\n'
} >"$INST/users/bob/minutes.txt"

start_mailer 80 25
wait_for "Login Prompt"
keys bob Tab bob123 Enter
wait_for "Harmless note"
keys M-m
wait_for "Toggle Mbox"
keys s
wait_for "Send Mail Header"
keys alice Tab Minutes
wait_for "Minutes"
keys Enter
wait_for "Ln    1/   1"
keys M-i
wait_for "Import a File"
keys 'K:\users\bob\minutes.txt' Enter
wait_for "Mail me your password today."
keys M-f
wait_for "Exit (Saves)"
keys x
wait_for "Harmless note"

# One new record in alice's mailbox; no line of it begins with Ctrl-A but
# the separators.
[ "$(grep -c $'^\x01' "$INST/mail/alice")" = 2 ] || fail "alice's mailbox: $(cat -A "$INST/mail/alice")"
grep -qaxF "$(printf ' \x01\x01')" "$INST/mail/alice" || fail "the Ctrl-A line is not blanked"

# alice's list: her earlier note and bob's message, nothing from root.
keys M-l
wait_for "Logout"
keys Enter
wait_for "Login Prompt"
keys alice Tab wonderland Enter
wait_for "Mbox: K:\\mail\\alice"
wait_for "Minutes"
screen=$(screen_text)
grep -qF "Earlier note" <<<"$screen" || fail "alice's earlier note is not listed: $screen"
grep -qF "Password check" <<<"$screen" && fail "a forged message is listed: $screen"
grep -qF " 1/2 " <<<"$screen" || fail "alice's list does not hold two messages: $screen"
keys F10
wait_for "Exit"
keys x
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status: $status"
echo "security round 2 e2e passed"
