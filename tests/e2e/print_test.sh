#!/usr/bin/env bash
# In a real terminal, through a private CUPS queue: Ctrl-F12 in the mailbox
# list prints the list on PRN (the queue gets it with CR LF line ends and the
# form feed), File > Print in the message window the message as shown; with
# the queue disabled the printer is off line and the queue gets nothing.
source "$(dirname "$0")/e2e_lib.sh"
source "$KV_SOURCE_DIR/tests/fixtures/print_server/print_server.sh"
install_fixture e2e_reader
sed -i 's/^\[Config\]\r\?$/[Config]\nPrinterPort=PRN\nAddFormFeed=1/; s/^\[User:bob\]\r\?$/[User:bob]\nHideLines=Received:;/' \
  "$INST/kovala/KOVALA.INI"
print_server_start || fail "no print server"
E2E_ENV="CUPS_SERVER='$CUPS_SERVER'" start_mailer 80 25

wait_for "1/3"
keys C-F12
output=$(print_server_job_output) || { screen_text; fail "nothing printed"; }
printf '%s' "$output" | head -c 200 | grep -q "Short note" || fail "the list is not in the print: $output"
[ "$(tail -c 2 "$KV_PRINT_OUTPUT" | od -An -c | tr -d ' ')" = '\f\r' ] || fail "no form feed at the end"
grep -qv $'\r$' <(head -n -1 "$KV_PRINT_OUTPUT") && fail "a line without CR LF"
[ "$(grep -c $'\r$' "$KV_PRINT_OUTPUT")" -ge 7 ] || fail "fewer rows than the list has"

# The message window prints the message as it shows it, hidden header lines
# left out; after F6 back to the list, Ctrl-F12 prints the list again.
rm -f "$KV_PRINT_OUTPUT"
keys M-r
wait_for "Msg: 01/03"
keys F10
wait_for "Uudecode"
keys p
output=$(print_server_job_output) || fail "the message was not printed"
grep -qF "A needle in the first message." "$KV_PRINT_OUTPUT" || fail "the body is not in the print: $output"
grep -q "^Received:" "$KV_PRINT_OUTPUT" && fail "a hidden header line was printed"
grep -qF "Subject: Short note" "$KV_PRINT_OUTPUT" || fail "the header is not in the print"
rm -f "$KV_PRINT_OUTPUT"
keys F6
wait_gone "Msg: 01/03"
keys C-F12
print_server_job_output | grep -qF "Subj: Nothing here" || fail "after F6 the list was not printed"

cupsdisable "$KV_PRINT_QUEUE" || fail "cupsdisable"
rm -f "$KV_PRINT_OUTPUT"
keys C-F12
wait_for "Printer Off Line!"
keys Enter
wait_gone "Printer Off Line!"
print_server_queue_empty || fail "the disabled queue got a job"
[ -f "$KV_PRINT_OUTPUT" ] && fail "something was printed"

keys F10
wait_for "Exit"
keys x
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status: $status"
echo "print e2e passed"
