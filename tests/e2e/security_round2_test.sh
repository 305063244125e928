#!/usr/bin/env bash
# What an ordinary user could still reach through the send path, replayed as
# bob in the real mailer.
#
# A text whose line begins with Ctrl-A: bob imports a file holding a line of
# three Ctrl-A followed by From: and Subject: lines of root's and sends it to
# alice. Her mailbox gets one message (the Ctrl-A of that line written as a
# blank), and her list shows bob's message alone, no message from root.
#
# A file named as a mail list: bob sends to himself and, as mail lists, to
# the password file and to alice's mailbox. The header dialog refuses each by
# name and stays open; no line of either ever shows on the screen, alice's
# mailbox is unchanged and bob gets his copy once both are taken out.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_security
echo 'alice|wonderland|101|101|Alice Example|K:/users/alice|' >>"$INST/kovala/password"
# The neighbours' UUCP logins, as the installation keeps them.
echo 'Unordhub|nordhub-uucp-secret|200|200|UUCP login of nordhub|K:/spool|uucico' >>"$INST/kovala/password"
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
# (The list may show again before the delivery has synced the record.)
wait_until "the message delivered to alice" grep -qF "Mail me your password today." "$INST/mail/alice"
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

# --- the mail lists ---------------------------------------------------------
cp "$INST/mail/alice" "$E2E_ROOT/alice.before"
cp "$INST/kovala/password" "$E2E_ROOT/password.before"
rm -f "$E2E_ROOT/exit"
E2E_SESSION="${E2E_SESSION}_lists"

# no_secret SCREEN: the screen shows nothing of the password file or of
# alice's mailbox.
no_secret() {
  local text
  for text in nordhub-uucp-secret wonderland bob123 '|0|0|' 'carol@test.example' 'Earlier note' \
    'Mail me your password'; do
    grep -qF -- "$text" <<<"$1" && fail "the screen shows \"$text\": $1"
  done
  return 0
}

# refused_list NAME: the header dialog's notice names the list and shows
# nothing of it; dismissed, the dialog is still there.
PASSWORD_AND_MAILBOX=',K:\kovala\password,K:\mail\alice'
MAILBOX=',K:\mail\alice'
refused_list() {
  wait_for "Error Notice"
  local screen
  screen=$(screen_text)
  no_secret "$screen"
  grep -qF "Refused: $1" <<<"$screen" || fail "the notice does not name $1: $screen"
  keys Enter
  wait_gone "Error Notice"
  wait_for "Send Mail Header"
}
# erase N: N characters backwards from the end of the field.
erase() {
  keys End
  for ((i = 0; i < $1; i++)); do keys BSpace; done
}
start_mailer 80 25
wait_for "Login Prompt"
keys bob Tab bob123 Enter
wait_for "Harmless note"
keys M-m
wait_for "Toggle Mbox"
keys s
wait_for "Send Mail Header"
keys 'bob@test.example,K:\kovala\password,K:\mail\alice' Tab Lists
wait_for "Lists"
keys Enter
refused_list 'K:\kovala\password'
erase ${#PASSWORD_AND_MAILBOX}
keys ',K:\mail\alice' Enter
refused_list 'K:\mail\alice'
erase ${#MAILBOX}
keys Enter
wait_for "Ln    1/   1"
keys "Two lists."
wait_for "Two lists."
keys M-f
wait_for "Exit (Saves)"
keys x
wait_gone "Two lists."
wait_for "New Mail Has Arrived"
no_secret "$(screen_text)"
keys Enter
wait_gone "New Mail Has Arrived"

cmp -s "$INST/mail/alice" "$E2E_ROOT/alice.before" || fail "alice's mailbox changed"
cmp -s "$INST/kovala/password" "$E2E_ROOT/password.before" || fail "the password file changed"
grep -qF "Two lists." "$INST/mail/bob" || fail "bob got no copy"
grep -rqaF "nordhub-uucp-secret" "$INST/mail" "$INST/spool" "$INST/users" &&
  fail "a line of the password file went out"
keys F10
wait_for "Exit"
keys x
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status after the lists: $status"
echo "security round 2 e2e passed"
