#!/usr/bin/env bash
# Child programs own the whole terminal: Install, News and the shell start on
# a cleared screen (nothing of what the terminal showed before the mailer,
# nothing of the mailer), from row 0, and the mailer's screen comes back.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_install
sed -i 's/^User=bob/User=root/' "$INST/kovala/KOVALA.INI"
cp "$INST/mail/bob" "$INST/mail/root"
for prog in sysinst gazette; do
  printf '#!/bin/sh\necho %s-RUNNING\nread line\n' "$prog" > "$INST/bin/$prog.exe"
  chmod +x "$INST/bin/$prog.exe"
done
export E2E_BEFORE="TEXT-BEFORE-THE-MAILER"
start_mailer 80 25
wait_for "Mbox: K:\\mail\\root"

# cleared_for TEXT: the screen shows the child's TEXT on row 1, and nothing
# else of the terminal or the mailer.
cleared_for() {
  wait_for "$1"
  screen_row 1 | grep -qF "$1" || fail "$1 not on the first row: $(screen_row 1)"
  local rest
  rest=$(screen_text | grep -vF "$1" | tr -d ' \n')
  [ -z "$rest" ] || { screen_text; fail "screen not cleared for $1"; }
}

keys M-i
cleared_for "sysinst-RUNNING"
keys Enter
wait_for "Mbox: K:\\mail\\root"

keys M-n
cleared_for "gazette-RUNNING"
keys Enter
wait_for "Mbox: K:\\mail\\root"

keys F10
wait_for "Dos Shell"
keys d
wait_for "type exit to return to the mailer"
screen_row 2 | grep -qF "type exit to return to the mailer" || fail "banner not at the top: $(screen_row 1)"
screen_text | grep -qF "TEXT-BEFORE-THE-MAILER" && fail "the shell's screen was not cleared"
screen_text | grep -qF "Login" && fail "the menu bar stayed on the shell's screen"
keys "exit" Enter
wait_for "Mbox: K:\\mail\\root"
keys F10
wait_for "Exit"
keys x
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status: $status"
echo "child screen e2e passed"
