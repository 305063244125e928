#!/usr/bin/env bash
# In a real terminal, as a user would: a file uuencoded in three sections
# that arrived as 3, 1, 2 among other mail is decoded from part 2's message
# window to a file byte for byte the original; a text encrypted to a
# throwaway key is decrypted in the message window and shown with the text
# around it; a decrypted binary is saved over a longer file after the
# question, byte for byte; and two users decode files of the same name at
# the same moment, each into their own directory. The mail is made with the
# real tools (sharutils' uuencode, GnuPG); the pass phrase is in no file
# afterwards.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_decode
# The PGP program: the demo installation's wrapper, held back until the
# file KV_PGP_HOLD names exists, so the screen can be read while it runs.
cat > "$INST/bin/pgp" <<EOF
#!/bin/sh
i=0
[ -n "\${KV_PGP_HOLD:-}" ] && : > "\$KV_PGP_HOLD.started"
while [ -n "\${KV_PGP_HOLD:-}" ] && [ ! -e "\$KV_PGP_HOLD" ] && [ \$i -lt 400 ]; do sleep 0.05; i=\$((i + 1)); done
exec '$KV_SOURCE_DIR/demo/bin/pgp' "\$@"
EOF
chmod 755 "$INST/bin/pgp"

# Throwaway keys in a GnuPG home of the test's own.
export GNUPGHOME="$E2E_ROOT/gnupg"
mkdir -m 700 "$GNUPGHOME" "$GNUPGHOME/private-keys-v1.d"
keys_dir="$KV_SOURCE_DIR/tests/fixtures/gnupg"
cp "$keys_dir/gpg.conf" "$GNUPGHOME/"
cp "$keys_dir"/private-keys-v1.d/* "$GNUPGHOME/private-keys-v1.d/"
chmod 600 "$GNUPGHOME"/private-keys-v1.d/*
gpg --batch --quiet --import "$keys_dir/public.asc" 2>/dev/null
phrase='open sesame, my friend'
stop_agent() { gpgconf --kill gpg-agent 2>/dev/null || true; }
trap 'stop_agent; cleanup' EXIT

# The decoder: the installation's wrapper, which waits at a barrier when
# KV_BARRIER names one, so that two users' decoders run at the same time,
# and with KV_TERMINATE (the mailer's TMPDIR) notes the mailer's work files
# and ends the mailer while it runs.
cat > "$INST/bin/uudecode" <<EOF
#!/bin/sh
if [ -n "\${KV_TERMINATE:-}" ]; then
  ls -A "\$KV_TERMINATE/kovala-work.\$PPID" > "\$KV_TERMINATE/seen"
  kill -TERM \$PPID
  sleep 5
fi
if [ -n "\${KV_BARRIER:-}" ]; then
  : > "\$KV_BARRIER/\$\$"
  i=0
  while [ "\$(ls "\$KV_BARRIER" | wc -l)" -lt 2 ] && [ \$i -lt 400 ]; do sleep 0.05; i=\$((i + 1)); done
fi
exec '$KV_SOURCE_DIR/demo/bin/uudecode' "\$@"
EOF
chmod 755 "$INST/bin/uudecode"

msg() { printf '\001\001\001\nFrom: %s\nTo: %s\nSubject: %s\n\n' "$1" "$2" "$3"; cat; }
work="$E2E_ROOT/make"
mkdir "$work"
head -c 9000 /dev/urandom > "$work/f.zip"
"$KV_SOURCE_DIR/tests/fixtures/tools/uuencode" -x "$work/f.zip" "$work/f.uue" 70
[ -f "$work/f3.uue" ] && [ ! -f "$work/f4.uue" ] || fail "the file did not split into three"
printf 'The key\n\nis\nunder the stone.\n' | gpg --batch --armor -e -r testa@kovala.example > "$work/text.asc" 2>/dev/null
head -c 4000 /dev/urandom > "$work/photo.jpg"
gpg --batch --armor -e -r testa@kovala.example < "$work/photo.jpg" > "$work/photo.asc" 2>/dev/null
{
  echo "Hi." | msg alice@wonder.example bob hello
  msg kari@nordhub bob "f.zip 3/3" < "$work/f3.uue"
  echo "Noon?" | msg alice@wonder.example bob lunch
  msg kari@nordhub bob "f.zip 1/3" < "$work/f1.uue"
  msg kari@nordhub bob "f.zip 2/3" < "$work/f2.uue"
  { printf 'Hi Bob,\n\n'; cat "$work/text.asc"; printf 'Bye.\nA.\n'; } | msg alice@wonder.example bob shed
  { printf 'Here it is.\n'; cat "$work/photo.asc"; } | msg alice@wonder.example bob photo
} > "$INST/mail/bob"
mkdir -p "$INST/users/bob"
head -c 20000 /dev/zero | tr '\0' 'o' > "$INST/users/bob/photo.jpg"   # longer than the photo

E2E_ENV="GNUPGHOME='$GNUPGHOME' KV_PGP_HOLD='$E2E_ROOT/pgp-go'"
start_mailer 80 25
wait_for "Login Prompt"
keys bob Tab bob123 Enter
wait_for "1/7"
marks_of() { screen_text | grep -E "^║ *$1 " | grep -qF "$2"; }

# Uudecode from part 2's message window.
keys Down Down Down Down
wait_for "5/7"
keys M-r
wait_for "Msg: 05/07"
keys M-f
wait_for "Uudecode"
keys u
wait_until "the decoded file" test -f "$INST/users/bob/f.zip"
wait_for "Msg: 05/07"
cmp -s "$work/f.zip" "$INST/users/bob/f.zip" || fail "the decoded file differs from the original"
keys Escape
wait_gone "Msg: 05/07"
wait_until "part 2's message marked read and saved" marks_of 5 "RS∙∙∙"
marks_of 2 "US∙∙∙" || fail "section 3 not marked saved"
marks_of 4 "US∙∙∙" || fail "section 1 not marked saved"
marks_of 3 "U∙∙∙∙" || fail "other mail marked saved"

# Decrypt the text: shown with the text around it.
keys Home
wait_for "1/7"
for i in 1 2 3 4 5; do keys Down; done
wait_for "6/7"
keys M-r
wait_for "Msg: 06/07"
keys M-f
wait_for "Decrypt"
keys d
wait_for "Pass Phrase:"
keys -l "$phrase"
screen_text | grep -qF "sesame" && fail "the pass phrase is shown"
keys Enter
# While the PGP program runs, the screen says what is going on.
wait_until "the PGP program started" test -e "$E2E_ROOT/pgp-go.started"
wait_for "Decrypting..."
touch "$E2E_ROOT/pgp-go"
wait_for "under the stone."
screen_text | grep -qF "Hi Bob," || fail "the text before the block is not shown"
screen_text | grep -qF "Bye." || fail "the text after the block is not shown"
screen_text | grep -qE "^║is +║" || fail "a short line of the decrypted text was dropped"
keys M-x
wait_for "Msg: 06/07"
keys Escape
wait_gone "Msg: 06/07"

# Decrypt the binary and save it over the longer file, after the question.
wait_for "7/7"
keys M-r
wait_for "Msg: 07/07"
keys M-f
wait_for "Decrypt"
keys d
wait_for "Pass Phrase:"
keys -l "$phrase"
keys Enter
wait_for "Save Decrypted Binary File"
keys -l 'K:\users\bob\photo.jpg'
keys Enter
wait_for "exists already. Replace it?"
cmp -s "$work/photo.jpg" "$INST/users/bob/photo.jpg" && fail "replaced before the answer"
keys y
wait_gone "exists already"
wait_until "the saved photo" cmp -s "$work/photo.jpg" "$INST/users/bob/photo.jpg"
keys Escape
wait_gone "Msg: 07/07"
wait_until "the photo's message marked saved" marks_of 7 "RS"

# Nothing of the decoding is left in the work directory, and the phrase is
# in no file.
pid=$(mailer_pid)
[ -z "$(ls -A "$E2E_ROOT/kovala-work.$pid" 2>/dev/null)" ] ||
  fail "work files left: $(ls -A "$E2E_ROOT/kovala-work.$pid")"
grep -rlF "sesame" "$INST" "$E2E_ROOT" 2>/dev/null | grep -v "/tmux/" && fail "the phrase is in a file"
keys F10
wait_for "Exit"
keys x
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status: $status"
stop_terminal
rm -f "$E2E_ROOT/exit"

# Two users at once: bob and alice each decode a report.bin of their own;
# both decoders wait at the barrier until the other one runs too.
head -c 5000 /dev/urandom > "$work/bob.bin"
head -c 7000 /dev/urandom > "$work/alice.bin"
(cd "$work" && uuencode bob.bin report.bin) | msg kari@nordhub bob "report" > "$INST/mail/bob"
(cd "$work" && uuencode alice.bin report.bin) | msg kari@nordhub alice "report" > "$INST/mail/alice"
rm -f "$INST/users/bob/report.bin"
mkdir "$E2E_ROOT/barrier"
E2E_ENV="GNUPGHOME='$GNUPGHOME' KV_BARRIER='$E2E_ROOT/barrier'"
for who in bob:bob123 alice:wonderland; do
  E2E_SESSION="kv$$_${who%%:*}"
  start_mailer 80 25
  wait_for "Login Prompt"
  keys "${who%%:*}" Tab "${who#*:}" Enter
  wait_for "1/1"
  keys M-r
  wait_for "Msg: 01/01"
  keys M-f
  wait_for "Uudecode"
  pids="${pids:-} $(mailer_pid)"
  keys u
done
wait_until "both decoded" test -f "$INST/users/bob/report.bin" -a -f "$INST/users/alice/report.bin"
[ "$(ls "$E2E_ROOT/barrier" | wc -l)" -eq 2 ] || fail "the decoders did not meet"
cmp -s "$work/bob.bin" "$INST/users/bob/report.bin" || fail "bob's file is not his"
cmp -s "$work/alice.bin" "$INST/users/alice/report.bin" || fail "alice's file is not hers"
# Both end before the installation is removed.
stop_terminal
for p in $pids; do wait_until "mailer $p ended" bash -c "! kill -0 $p 2>/dev/null"; done

# A termination while the decoder runs: the mailer ends and takes its work
# directory, with the decoder's input in it, along.
E2E_SESSION="kv$$_term"
rm -f "$E2E_ROOT/exit"
E2E_ENV="GNUPGHOME='$GNUPGHOME' KV_TERMINATE='$E2E_ROOT'"
start_mailer 80 25
wait_for "Login Prompt"
keys bob Tab bob123 Enter
wait_for "1/1"
keys M-r
wait_for "Msg: 01/01"
keys M-f
wait_for "Uudecode"
keys u
wait_exit >/dev/null
grep -qF "uudecode.in" "$E2E_ROOT/seen" || fail "the decoder did not run with its input: $(cat "$E2E_ROOT/seen")"
ls -d "$E2E_ROOT"/kovala-work.[0-9]* 2>/dev/null && fail "the work directory is left behind"
echo "decode e2e passed"
