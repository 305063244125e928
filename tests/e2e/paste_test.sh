#!/usr/bin/env bash
# A paste in a real terminal reaches the mailer as a paste: the mailer turns
# on the terminal's bracketed paste, so a paste too long for a header field
# is refused whole with a notice (typed, it would have filled the field up
# to its limit), a paste that fits reaches the field whole, the characters
# the mailbox's code page cannot hold are named, and a child program gets
# the terminal with the mode off (its pastes come without the markers).
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_send
mkdir -p "$INST/users/bob"
E2E_ENV="COMSPEC= SHELL=/bin/sh" start_mailer 80 25

# paste TEXT: pastes TEXT as the terminal does (bracketed when the program
# asked for it)
paste() {
  tmux set-buffer -- "$1"
  tmux paste-buffer -p -t "$E2E_SESSION"
}

wait_for "Mbox: K:\\mail\\bob"
keys M-m
wait_for "Toggle Mbox"
keys s
wait_for "Send Mail Header"
paste "$(printf 'i%.0s' {1..600})"
wait_for "The pasted text is 600 characters long;"
screen_text | grep -qF "Nothing was pasted." || fail "no word that nothing was pasted"
keys Enter
wait_gone "Nothing was pasted."
screen_text | grep -qF "iiii" && fail "a part of the refused paste reached the field"
paste "kari@nordhub.example.net"
wait_for "To:           kari@nordhub.example.net"
keys Tab
paste "Plans $(printf '\u65e5\u672c') 5$(printf '\u20ac')"
wait_for "3 characters of the pasted text were left out:"
keys Enter
wait_for "Subject:      Plans  5"
keys Escape
wait_gone "Send Mail Header"

# A child program: the mode is off while it has the terminal.
keys F10
wait_for "Dos Shell"
keys d
wait_for "type exit to return to the mailer"
wait_until "the shell's prompt" bash -c "tmux capture-pane -p -t '$E2E_SESSION' | grep -q '[#$] *$'"
paste "echo pasted-in-shell"
wait_for "echo pasted-in-shell"
screen_text | grep -qF "[200~" && fail "the child program got the paste markers"
keys C-u "exit" Enter
wait_for "Mbox: K:\\mail\\bob" 
# Back in the mailer, the mode is on again.
keys M-m
wait_for "Toggle Mbox"
keys s
wait_for "Send Mail Header"
paste "$(printf 'r%.0s' {1..512})"
wait_for "The pasted text is 512 characters long;"
keys Enter Escape
wait_gone "Send Mail Header"
keys F10
wait_for "Exit"
keys x
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status: $status"
echo "paste: ok"
