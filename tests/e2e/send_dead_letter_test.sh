#!/usr/bin/env bash
# Mail > Send whose spool write fails half way (the write-fault switch fails
# every write into the spool directory of bar, the last system): the failure
# is told in a box over an intact screen, the message is kept in
# dead.letter, the report names who got it and who did not, and the program
# then ends with status 1.
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/send_lib.sh"
install_fixture e2e_send
E2E_ENV="KOVALA_WRITE_FAULT=1,/spool/bar/"
send_message
wait_for "Can't open outgoing"
screen=$(screen_text)
# Nothing written past the kit: the menu bar is still on the top row.
head -n 1 <<<"$screen" | grep -qF "File  Login  Mail" || fail "the screen scrolled: $screen"
keys Enter
wait_for "Sending stopped half way"
wait_for "dead.letter"
wait_for "Not sent to:"
screen=$(screen_text)
grep -qF "sue@bar (via bar)" <<<"$screen" || fail "report does not name sue@bar: $screen"
grep -qF "joe@far.dom (via hub)" <<<"$screen" || fail "report does not name joe@far.dom: $screen"
sent=$(sed -n '/Sent to:/,/Not sent to:/p' <<<"$screen")
grep -qF "sue@bar" <<<"$sent" && fail "sue@bar reported as sent: $screen"

SEP=$'\x01\x01\x01\n'
HDR=$(header_of "$INST/mail/root")
check_header "$HDR"
# Kept with the Bcc list, which the header file does not carry, and the
# name of who did not get it.
same_bytes "$INST/users/bob/dead.letter" "$SEP$HDR"$'\nBcc: sue@bar\nX-Not-Sent-To: sue@bar (via bar)\n\n'"$BODY"
[ -z "$(ls "$INST/spool/bar/C" 2>/dev/null)" ] || fail "a job for bar was queued"
[ -n "$(ls "$INST/spool/hub/C")" ] || fail "the job for hub is missing"
[ -f "$INST/users/bob/OUTFILE.ML" ] && fail "saved copy of a message that did not go out"

keys Enter
status=$(wait_exit)
[ "$status" = "EXIT=1" ] || fail "exit status: $status"
[ -f "$INST/spool/kill_not" ] && fail "kill_not left behind"
echo "send dead letter: ok"
