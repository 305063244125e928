#!/usr/bin/env bash
# A user reads a message and scrolls it, searches the whole mailbox, reads a
# message of the searched view and walks its hits with Next, then ends the
# searched view.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_reader
start_mailer 80 25

wait_for "1/3"
keys M-r
wait_for "Msg: 01/03"
wait_for "A needle in the first message."
keys Escape
wait_for "2/3"                       # closing the window moved the list on
keys Down M-r
wait_for "Line 01 of a long message."
keys PgDn
wait_gone "Line 01 of a long message."   # PgDn scrolled the first page away
wait_for "Line 30 of a long message."
keys C-PgDn
wait_for "Line 60 of a long message."
keys Escape
wait_for "3/3"

keys F10
wait_for "Find"
keys f
wait_for "String Search"
keys needle Enter
wait_for "Found 3 matches"
keys M-h                             # Show
wait_for "*Searched* Mailbox: K:\\mail\\bob"
wait_for "ct#02"
screen_text | grep -qF "Nothing here" && fail "a message without hits is still listed"

# hit_coloured TEXT: the line of the two hits shows the needle after TEXT
# in the hit colour (blue on light grey).
hit_coloured() {
  tmux capture-pane -p -e -t "$E2E_SESSION" | grep -a "Line 40" | grep -qaF "$1"$'\e[34m\e[47mneedle'
}
keys Down M-r
wait_for "Line 40 holds the needle"
# The first hit is coloured and its line stands 12 rows below the top row.
wait_until "first hit coloured" hit_coloured 'the '
screen_row 3 | grep -qF "Line 28 of" || fail "hit line not 12 rows below the top"
keys M-n
wait_until "Next colours the second hit" hit_coloured 'another '
keys Escape
wait_for "*Searched* Mailbox"

keys F10
wait_for "Search Reset"
keys a
wait_for "Nothing here"
screen_text | grep -qF "*Searched*" && fail "searched view not ended"
keys F10
wait_for "Exit"
keys x
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status: $status"
echo "reader and search e2e passed"
