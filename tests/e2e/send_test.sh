#!/usr/bin/env bash
# Mail > Send end to end in a real terminal: the header dialog, the editor,
# local delivery, the jobs of two systems under their hashed names (one with
# its From lines rewritten by the perms file, one with the Bcc line), the
# saved copy, the job counter and the engine warning at exit.
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/send_lib.sh"
install_fixture e2e_send
send_message
wait_file "$INST/users/bob/OUTFILE.ML"
wait_for "Install  News"

SEP=$'\x01\x01\x01\n'
HDR=$(header_of "$INST/mail/root")
check_header "$HDR"
RECORD="$SEP$HDR"$'\n\n'"$BODY"
# ann is in To and, through the alias, in Cc: one copy.
same_bytes "$INST/mail/root" "$RECORD"
same_bytes "$INST/mail/ann" "$RECORD"

# hub carries joe@far.dom with numbers 102 and 103; its From lines show the
# domain the perms file gives for hub.
HUBHDR=${HDR//bob@test.example /bob@gate.example }
HUBHDR=${HUBHDR//From: bob@test.example/From: bob@gate.example}
D=$INST/spool/hub/D
same_bytes "$D/$(spool_hash testhost0102)" "$HUBHDR"$'\n\n'"$BODY"
same_bytes "$D/$(spool_hash testhost0103)" $'U rmail testhost\nR bob\nF D.hub0102\nI D.hub0102\nC rmail joe@far.dom\n'
same_bytes "$INST/spool/hub/C/$(spool_hash hub0103)" \
  $'S D.testhost0102 D.hub0102 bob - D.hub0102 0666 bob\nS D.testhost0103 X.hub0103 bob - X.hub0103 0666 bob\n'
[ "$(ls "$D" | wc -l)" = 2 ] || fail "more files for hub: $(ls "$D")"

# bar carries the Bcc copy, with numbers 104 and 105 and its own Bcc line.
D=$INST/spool/bar/D
same_bytes "$D/$(spool_hash testhost0104)" "$HDR"$'\nBcc: sue@bar\n\n'"$BODY"
same_bytes "$D/$(spool_hash testhost0105)" $'U rmail testhost\nR bob\nF D.bar0104\nI D.bar0104\nC rmail sue@bar\n'
same_bytes "$INST/spool/bar/C/$(spool_hash bar0105)" \
  $'S D.testhost0104 D.bar0104 bob - D.bar0104 0666 bob\nS D.testhost0105 X.bar0105 bob - X.bar0105 0666 bob\n'
grep -rl "^Bcc:" "$INST/mail" "$INST/spool/hub" && fail "a Bcc line outside the Bcc job"

# The sender's own copy names the blind recipients.
same_bytes "$INST/users/bob/OUTFILE.ML" "$SEP$HDR"$'\nBcc: sue@bar\n\n'"$BODY"
[ "$(od -An -tu2 "$INST/kovala/sequence" | tr -d ' ')" = 105 ] || fail "sequence: $(od -An -tu2 "$INST/kovala/sequence")"
ls -d "$E2E_ROOT"/kovala-work.* >/dev/null 2>&1 || fail "no private work directory while running"

keys F10
wait_for "Exit"
keys x
wait_for "communications engine is not currently running"
keys Enter
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status: $status"
ls -d "$E2E_ROOT"/kovala-work.* 2>/dev/null && fail "work directory left behind"
echo "send: ok"
