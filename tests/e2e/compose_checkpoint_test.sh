#!/usr/bin/env bash
# A message being written survives a killed terminal: type a paragraph,
# reformat it with Ctrl-B, mark and move a block, undo the move, kill the
# terminal under the editor; the next Mail > Send of that user offers the
# message back with its header and its text, and Yes puts both back.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_install
printf '\x01\x00' > "$INST/kovala/sequence"
CHECKPOINT="$INST/users/bob/compose.ckp"
PARAGRAPH="Meet me at the station on Friday morning so that we can take the early train together to the coast"

start_mailer 80 25
wait_for "Mbox: K:\\mail\\bob"
keys M-m
wait_for "Toggle Mbox"
keys s
wait_for "Subject:"
keys "alice@wonder.example" Tab "Station on Friday" Enter
wait_for "[Ln    1/   1  Col    1  Ins]"

# One long line, then Ctrl-B from its start breaks it at the right margin.
keys -l "$PARAGRAPH"
wait_for "$(printf "Col %4d  Ins]" $((${#PARAGRAPH} + 1)))"
keys C-PgUp C-b
wait_for "[Ln    2/   2"
FIRST="Meet me at the station on Friday morning so that we can take the early"
screen_row 3 | grep -qE "^.$FIRST +.$" || fail "not reformatted: $(screen_row 3)"
screen_row 4 | grep -qE "^.train together to the coast +.$" || fail "not reformatted: $(screen_row 4)"

# Mark the first line as a block and move it below the paragraph.
keys C-PgUp F4 End C-F4 C-PgDn Enter C-F8
wait_until "the first line moved down" \
  bash -c "tmux capture-pane -p -t '$E2E_SESSION' | sed -n 5p | grep -qF 'Meet me at the station'"
screen_row 3 | grep -qE "^. +.$" || fail "the block did not leave its line: $(screen_row 3)"
screen_row 4 | grep -qF "train together" || fail "after the move: $(screen_row 4)"

# Undo the move: the paragraph stands as it was reformatted.
keys C-z
wait_until "the move undone" \
  bash -c "tmux capture-pane -p -t '$E2E_SESSION' | sed -n 3p | grep -qF 'Meet me at the station'"
screen_row 4 | grep -qF "train together to the coast" || fail "undo: $(screen_row 4)"

# The terminal goes away under the editor.
pid=$(mailer_pid)
[ -n "$pid" ] || fail "no mailer process"
tmux kill-server
for ((i = 0; i < 200; i++)); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$pid" 2>/dev/null && fail "the mailer outlived its terminal"
[ -f "$CHECKPOINT" ] || fail "no checkpoint after the hang-up"
[ "$(stat -c %a "$CHECKPOINT")" = 600 ] || fail "checkpoint mode $(stat -c %a "$CHECKPOINT")"
grep -qF "Station on Friday" "$CHECKPOINT" || fail "the subject is not in the checkpoint"
grep -qF "train together to the coast" "$CHECKPOINT" || fail "the text is not in the checkpoint"

# The next composition of the same user offers it back.
stop_terminal
rm -f "$E2E_ROOT/exit"
sed -i 's/^User=\r$/User=bob\r/' "$INST/kovala/KOVALA.INI"
start_mailer 80 25
wait_for "Mbox: K:\\mail\\bob"
keys M-m
wait_for "Toggle Mbox"
keys s
wait_for "Unfinished Message"
wait_for "To:      alice@wonder.example"
wait_for "Subject: Station on Friday"
wait_for "Meet me at the station"
keys y
wait_for "Send Mail Header"
wait_for "Station on Friday"
keys Enter
wait_for "[Ln    1/   3"
screen_row 3 | grep -qE "^.$FIRST +.$" || fail "restored text: $(screen_row 3)"
screen_row 4 | grep -qF "train together to the coast" || fail "restored text: $(screen_row 4)"

# Alt-X abandons the message: the checkpoint goes with it.
keys M-x
wait_for "Mbox: K:\\mail\\bob"
wait_until "the checkpoint removed" bash -c "[ ! -e '$CHECKPOINT' ]"
keys F10
wait_for "Exit"
keys x
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status: $status"
echo "compose checkpoint e2e passed"
