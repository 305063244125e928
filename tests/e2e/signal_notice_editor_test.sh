#!/usr/bin/env bash
# The same failing shutdown step while a message is being written: the
# editor's checkpoint keeper waits for keys in slices, and those slices
# must end for the signal too. A report of the step that no one can answer
# (the INI cannot be rewritten) must not keep the program waiting, busy, on
# a terminal that may be gone.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_install
printf '\x01\x00' > "$INST/kovala/sequence"
start_mailer 80 25
wait_for "Mbox: K:\\mail\\bob"
keys M-m
wait_for "Toggle Mbox"
keys s
wait_for "Subject:"
keys "alice@wonder.example" Tab Plans Enter
wait_for "[Ln    1/   1  Col    1  Ins]"
keys "Half a message"
wait_for "Half a message"
terminate_without_configuration "in the editor"
echo "signal notice in the editor e2e passed"
