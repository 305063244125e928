#!/usr/bin/env bash
# Replies and a forward end to end in a real terminal, as a user works: a
# message with CR LF lines read and answered from the message window with
# its text quoted under an attribution (the quote prefix "> "), delivered
# at once to its local sender; a reply from the list with the whole message
# quoted, queued for a remote Reply-To address under the spool's hashed
# names; a forward to a local user; the marks in the list.
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/send_lib.sh"
install_fixture e2e_reply
mkdir -p "$INST/users/bob" "$INST/users/ann" "$INST/users/root"
SEP=$'\x01\x01\x01\n'

# body_of FILE OUT: what follows the header of the last record of a
# mailbox file, into OUT.
body_of() {
  awk -v RS='\001\001\001\n' 'END { i = index($0, "\n\n"); printf "%s", substr($0, i + 2) }' "$1" >"$2"
}
# marks ENTRY: the status marks of the list entry (1-based).
marks() { screen_row $((1 + 2 * $1)) | sed 's/.*\(.....\) ║$/\1/'; }

start_mailer
wait_for "Mbox: K:\\mail\\bob"

# Read the first message, then Reply in its window; the text comes in with
# Import Cur Msg, MsgOnly.
keys M-r
wait_for "Lunch at noon?"
keys M-r
wait_for "Reply to Mail Message"
wait_for "Re:Lunch"
keys Enter
wait_for "Ln    1/   1"
keys "Fine by me." Enter Enter M-f
wait_for "Import Cur Msg"
keys i
wait_for "MsgOnly"
keys m
wait_for "(Ann Other) said:"
keys M-f
wait_for "Exit (Saves)"
keys x
wait_file "$INST/mail/ann"
keys Escape
wait_for "Mbox: K:\\mail\\bob"
[ "$(marks 1)" = "R∙∙r∙" ] || fail "marks of the answered message: $(marks 1)"

HDR=$(header_of "$INST/mail/ann")
grep -qx "To: ann@test.example" <<<"$HDR" || fail "To: $HDR"
grep -qx "Subject: Re:Lunch" <<<"$HDR" || fail "Subject: $HDR"
grep -qx "In-Reply-To: <7@test.example>" <<<"$HDR" || fail "In-Reply-To: $HDR"
grep -qx "From: bob@test.example   (Bob Tester)" <<<"$HDR" || fail "From: $HDR"
# The quoted lines keep no CR of the message's CR LF ends.
body_of "$INST/mail/ann" "$E2E_ROOT/ann-body"
same_bytes "$E2E_ROOT/ann-body" \
  $'Fine by me.\n\nann@test.example (Ann Other) said:\n\n> Lunch at noon?\n> From the canteen, Ann\n\n\n\n'

# Alt-E on the second message: to its Reply-To, the whole message quoted.
keys Down M-e
wait_for "list@far.dom"
wait_for "RE: Plans"
keys Enter
wait_for "Ln    1/   1"
keys M-f
wait_for "Import Cur Msg"
keys i
wait_for "MsgOnly"
keys y
wait_for "> The plans are ready."
keys M-f
wait_for "Exit (Saves)"
keys x
wait_file "$INST/users/bob/OUTFILE.ML"
wait_until "the second reply's saved copy" grep -q "Subject: RE: Plans" "$INST/users/bob/OUTFILE.ML"
wait_for "Mbox: K:\\mail\\bob"
[ "$(marks 2)" = "U∙∙r∙" ] || fail "marks of the second message: $(marks 2)"

# The header took 102 from the job counter, the job 103 and 104.
D=$INST/spool/hub/D
[ "$(ls "$D" | wc -l)" = 2 ] || fail "files for hub: $(ls "$D")"
JOB=$(cat "$D/$(spool_hash testhost0103)")
grep -qx "To: list@far.dom" <<<"$JOB" || fail "job To: $JOB"
grep -qx "In-Reply-To: <42@far.dom>" <<<"$JOB" || fail "job In-Reply-To: $JOB"
grep -qx "From: bob@gate.example   (Bob Tester)" <<<"$JOB" || fail "job From: $JOB"
sed '1,/^$/d' "$D/$(spool_hash testhost0103)" >"$E2E_ROOT/job-body"
same_bytes "$E2E_ROOT/job-body" \
  $'> From list Mon Dec 21 10:00:00 2026\n> From: Joe <joe@far.dom>\n> Reply-To: list@far.dom\n> To: bob@test.example\n> Subject: RE: Plans\n> Message-Id: <42@far.dom>\n> Date: Mon, 21 Dec 2026 10:00:00 +0000\n> \n> The plans are ready.\n\n\n\n'
same_bytes "$D/$(spool_hash testhost0104)" $'U rmail testhost\nR bob\nF D.hub0103\nI D.hub0103\nC rmail list@far.dom\n'
same_bytes "$INST/spool/hub/C/$(spool_hash hub0104)" \
  $'S D.testhost0103 D.hub0103 bob - D.hub0103 0666 bob\nS D.testhost0104 X.hub0104 bob - X.hub0104 0666 bob\n'

# Alt-F on the first message: root gets it as it stands, its "From" lines
# escaped (the delivery reads the text as text: CR LF ends become LF).
keys Up M-f
wait_for "Forward Mail Message"
wait_for "Forward:Lunch"
keys root Enter
wait_file "$INST/mail/root"
wait_until "the forward's mark" bash -c "tmux capture-pane -p -t '$E2E_SESSION' | sed -n 3p | grep -q 'R∙∙rF'"
grep -qx "Subject: Forward:Lunch" <(header_of "$INST/mail/root") || fail "forward subject"
body_of "$INST/mail/root" "$E2E_ROOT/root-body"
same_bytes "$E2E_ROOT/root-body" \
  $'>From ann Mon Dec 21 09:00:00 2026\n>From: ann@test.example (Ann Other)\nTo: bob\nSubject: Lunch\nMessage-Id: <7@test.example>\nDate: Mon, 21 Dec 2026 09:00:00 +0000\n\nLunch at noon?\n>From the canteen, Ann\n\n\n'

keys F10
wait_for "Exit"
keys x
wait_for "communications engine is not currently running"
keys Enter
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status: $status"
echo "reply: ok"
