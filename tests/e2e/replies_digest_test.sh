#!/usr/bin/env bash
# Reading and answering mail as bob does it on a copy of the demo
# installation, in a real terminal: a message read and answered to all with
# its text quoted (alice gets her copy at once, the neighbours' recipients
# are queued in the spool); a part of the digest opened from the message
# window, answered to its author, forwarded to alice, saved to a new ".ML"
# file, printed through a private CUPS queue and the digest piped into
# "sort -r"; the list of parts back when the part is closed; the saved file
# opened with Mail > Mailbox.
source "$(dirname "$0")/e2e_lib.sh"
source "$KV_SOURCE_DIR/tests/fixtures/print_server/print_server.sh"
INST="$E2E_ROOT/inst"
cp -R "$KV_SOURCE_DIR/demo" "$INST"
sed -i 's/^PrinterPort=.*$/PrinterPort=PRN\r/' "$INST/kovala/KOVALA.INI"
print_server_start || fail "no print server"
E2E_ENV="CUPS_SERVER='$CUPS_SERVER' COMSPEC=/bin/sh LC_ALL=C"
spool_files() { find "$INST/spool" -type f ! -name kill_not ! -name got_mail | sort; }
# new_spool_files BEFORE: the spool files that are not in the list BEFORE
new_spool_files() { comm -13 <(printf '%s\n' "$1") <(spool_files); }
# queued_with BEFORE TEXT: true once a job is queued since BEFORE (its
# command file in place, no spool file half written) whose data file holds
# TEXT; prints that data file
queued_with() {
  local files
  files=$(new_spool_files "$1")
  grep -q '/C/' <<<"$files" && ! grep -q '/\.~' <<<"$files" && grep -lF "$2" $files 2>/dev/null
}
# last_record MAILBOX: the last message of a mailbox file
last_record() { awk '/^\x01\x01\x01/ { r = "" } { r = r $0 "\n" } END { printf "%s", r }' "$1"; }
start_mailer 80 25

wait_for "Login Prompt"
keys bob Tab bob123 Enter
wait_for "Mbox: K:\\mail\\bob"

# Jane's minutes, answered to everyone with the text quoted.
before=$(spool_files)
keys Down M-r
wait_for "Msg: 02/09"
keys M-a
wait_for "Reply-All to Mail Message"
keys Enter
wait_for "Ln    1/   1"
keys M-f
wait_for "Import Cur Msg"
keys i
wait_for "Insert the message quoted?"
keys y
wait_for ">>-- Jane"
keys M-f
wait_for "Exit (Saves)"
keys x
# bob is among the recipients: his copy arrives in the open mailbox.
wait_for "New Mail Has Arrived"
keys Enter
wait_gone "New Mail Has Arrived"
reply=$(last_record "$INST/mail/alice")
grep -qF "Subject: Re:Minutes of the club meeting, 10 December" <<<"$reply" || fail "alice's copy: $reply"
grep -qF ">>Minutes of the Lakeside Computer Club meeting" <<<"$reply" || fail "not quoted: $reply"
grep -qF "In-Reply-To: <199412121525.RAA00321@mail.wonderland.example.org>" <<<"$reply" ||
  fail "no In-Reply-To: $reply"
queued=$(new_spool_files "$before")
grep -q '/spool/nordhub/C/' <<<"$queued" || fail "nothing queued for nordhub: $queued"
grep -q '/spool/oakbox/C/' <<<"$queued" || fail "nothing queued for oakbox: $queued"
grep -lF "C rmail kari@nordhub.example.net kovala-users@nordhub.example.net" $queued >/dev/null ||
  fail "no rmail line for nordhub's users"
data=$(grep -lF "Subject: Re:Minutes of the club meeting" $queued) || fail "no data file"
grep -qF ">>Present: Jane, Bob, Alice, Kari, Jim (by phone)" $data || fail "the queued reply is not quoted"
keys Escape
wait_for "Mbox: K:\\mail\\bob"

# The digest: its first part, answered to its author.
keys Home M-r
wait_for "Msg: 01/10"
keys M-g
wait_for "Digest List"
keys Enter
wait_for "Digest Mailbox: bob, Msg: 01/10 (01/04 Digest Msgs)"
before=$(spool_files)
keys M-a
wait_for "Reply to Mail Message"
wait_for "Re:Tabs in the message window"
screen_text | grep -qF "jim@oakbox.example.org" || fail "not to the part's author: $(screen_text)"
keys Enter
wait_for "Ln    1/   1"
keys M-f
wait_for "Import Cur Msg"
keys i
wait_for "Insert the message quoted?"
keys y
wait_for ">>Jim"
keys M-f
wait_for "Exit (Saves)"
keys x
wait_for "Digest Mailbox: bob"
wait_until "the reply queued" queued_with "$before" "Subject: Re:Tabs in the message window" >/dev/null
data=$(queued_with "$before" "Subject: Re:Tabs in the message window")
grep -qF "To: jim@oakbox.example.org" $data || fail "the reply is not to jim"
grep -qF ">>ragged in the message window." $data || fail "the part is not quoted"
grep -qF "Tabs= in your own" $data && fail "the next part was quoted too"
grep -qF "Kovala-Users Digest" $data && fail "the digest's own text was quoted"

# Forwarded to alice: the part alone.
keys M-o
wait_for "Forward Mail Message"
wait_for "Forward:Tabs in the message window"
keys alice Enter
wait_gone "Forward Mail Message"
# The box goes before the delivery has ended: wait for the record itself.
forward_delivered() { last_record "$INST/mail/alice" | grep -qF "Subject: Forward:Tabs in the message window"; }
wait_until "the forward delivered to alice" forward_delivered
forward=$(last_record "$INST/mail/alice")
grep -qF "Subject: Forward:Tabs in the message window" <<<"$forward" || fail "alice's forward: $forward"
grep -qF "When somebody sends me a table made with tabs" <<<"$forward" || fail "the part is not there"
grep -qF "Tabs= in your own" <<<"$forward" && fail "more than the part was forwarded"

# Saved to a new mailbox file under a bare name.
keys F10
wait_for "PipeItem"
keys s
wait_for "Save Mail Message"
keys C-y tabs Enter
wait_for "New Save File"
keys y
wait_gone "Save Mail Message"
saved="$INST/users/bob/tabs.ML"
[ "$(head -c 3 "$saved")" = $'\x01\x01\x01' ] || fail "tabs.ML: $(cat -A "$saved" 2>&1)"
[ "$(sed -n 2p "$saved")" = $'Date: Fri, 9 Dec 94 19:44:12 EET\r' ] || fail "the part's header does not come first"
grep -qF "Tabs= in your own" "$saved" && fail "more than the part was saved"

# Printed through the queue as the window shows it.
keys F10
wait_for "PipeItem"
keys p
output=$(print_server_job_output) || fail "the part was not printed"
grep -qF "Subject: Tabs in the message window" <<<"$output" || fail "the part is not in the print: $output"
grep -qF "Tabs= in your own" <<<"$output" && fail "the next part was printed"
grep -qv $'\r$' <<<"$output" && fail "a printed line without CR LF"

# The whole digest piped into sort -r: its lines reversed on the terminal
# until a key brings the part back.
keys F10
wait_for "PipeItem"
keys i
wait_for "Pipe Program Name:"
keys "sort -r" Enter
wait_for "Press a key..."
# The last lines of the output are those that begin with a tab: a line of
# the digest's own header above one of its fourth part's domain table.
screen=$(screen_text)
table=$(grep -n "^ *nordhub.example.net  *nordhub" <<<"$screen" | cut -d: -f1 || true)
header=$(grep -nF "id GAA10988; Mon, 12 Dec 1994 06:00:02" <<<"$screen" | cut -d: -f1 || true)
[ -n "$table" ] && [ -n "$header" ] && [ "$table" -lt "$header" ] || fail "not the digest reversed: $screen"
keys Space
wait_for "Digest Mailbox: bob"

# Closed: the list of parts comes back with the second part chosen.
keys M-F4
wait_for "Digest List"
keys Enter
wait_for "(02/04 Digest Msgs)"
keys M-F4
wait_for "Digest List"
keys Escape
wait_for "Mailbox: K:\\mail\\bob, Msg: 01/10"
keys Escape
wait_for "Mbox: K:\\mail\\bob"

# The saved part is a message of its own.
keys M-m
wait_for "Toggle Mbox"
keys m
wait_for "Enter New Mailbox:"
keys tabs.ml Enter
wait_for "Mbox: K:\\USERS\\BOB\\TABS.ML"
wait_for "jim@oakbox.example.org"
wait_for "Tabs in the message window"

keys F10
wait_for "Exit"
keys x
# The jobs queued wait for the communications engine, which is not running.
wait_for "communications engine is not currently running"
keys Enter
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status: $status"
echo "replies and digest e2e passed"
