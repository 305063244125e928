#!/usr/bin/env bash
# Enclosures end to end in a real terminal: a 300 KB binary file imported
# into a message, uuencoded by the splitting uuencoder fixture into three
# parts and sent to a local user as three messages "(Part k of 3)", which
# decode back to the file (in the recipient's mailer too, from part 2's
# message window, the parts shuffled among other mail); then a text encrypted with File > Encrypt
# Message to a throwaway key, sent, and decrypted by GnuPG. No work file is
# left in the spool directory or behind the mailer.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_send
mkdir -p "$INST/users/bob" "$INST/users/ann"
cp "$KV_SOURCE_DIR/tests/fixtures/tools/uuencode" "$INST/bin/uuencode"
cp "$KV_SOURCE_DIR/demo/bin/pgp" "$INST/bin/pgp"
chmod 755 "$INST/bin/uuencode" "$INST/bin/pgp"
printf 'EnCrypt_dir=K:\\bin\r\nEnCrypt=pgp\r\n' >> "$INST/kovala/KOVALA.INI"

# A GnuPG home with the test keys (tests/fixtures/gnupg).
GNUPGHOME="$E2E_ROOT/gnupg"
mkdir -m 700 "$GNUPGHOME" "$GNUPGHOME/private-keys-v1.d"
cp "$KV_SOURCE_DIR/tests/fixtures/gnupg/gpg.conf" "$GNUPGHOME/"
cp "$KV_SOURCE_DIR"/tests/fixtures/gnupg/private-keys-v1.d/* "$GNUPGHOME/private-keys-v1.d/"
GNUPGHOME=$GNUPGHOME gpg --batch --quiet --import "$KV_SOURCE_DIR/tests/fixtures/gnupg/public.asc"
end_agent() { GNUPGHOME=$GNUPGHOME gpgconf --kill gpg-agent 2>/dev/null || true; }
trap 'end_agent; cleanup' EXIT

# 300 KB that no compression or text test lets through.
head -c 307200 /dev/urandom > "$INST/users/bob/photo.bin"
# 6827 encoded lines: three parts of at most 2300.
E2E_ENV="GNUPGHOME='$GNUPGHOME' KV_UUENCODE_LINES=2300"
start_mailer
wait_for "Mbox: K:\\mail\\bob"

# Mail > Send to ann; the file imported under a line of text.
keys M-m
wait_for "Toggle Mbox"
keys s
wait_for "Send Mail Header"
keys ann Tab Photo
wait_for "Photo"
keys Enter
wait_for "Ln    1/   1"
keys "Here is the photo." Enter M-f
wait_for "Import File"
keys f
wait_for "Import a File"
keys 'K:\users\bob\photo.bin' Enter
wait_for "File is a Binary File. UUencode it?"
keys y
wait_for "Ln 2305/2305"
keys C-PPage
wait_for "section 1 of 3 of file photo.bin"
# The parts lie in the mailer's own work directory, none in the spool.
ls "$E2E_ROOT"/kovala-work.*/'$$$$'{1,2,3}.uue >/dev/null || fail "no part files in the work directory"
spool_files=$(find "$INST/spool" -type f ! -name kill_not ! -name got_mail)
[ -z "$spool_files" ] || fail "files in the spool: $spool_files"
[ "$(stat -c %a "$E2E_ROOT"/kovala-work.*/'$$$$2.uue')" = 600 ] || fail "a part readable by others"
keys M-f
wait_for "Exit (Saves)"
keys x
wait_until "three messages for ann" bash -c "[ \"\$(grep -c '^Subject: Photo (Part' '$INST/mail/ann' 2>/dev/null)\" = 3 ]"
wait_for "Install  News"

# Three messages in order, part 1 with the text written above it.
SUBJECTS=$(grep '^Subject:' "$INST/mail/ann")
[ "$SUBJECTS" = $'Subject: Photo (Part 1 of 3)\nSubject: Photo (Part 2 of 3)\nSubject: Photo (Part 3 of 3)' ] ||
  fail "subjects: $SUBJECTS"
grep -q '^Here is the photo\.$' "$INST/mail/ann" || fail "the text written was not sent"
# The bodies joined in order decode to the file (the section lines and the
# empty lines after them left out, as a decoder does).
awk '/^\x01\x01\x01$/ { body = 0; next } !body && /^$/ { body = 1; next }
     body && !/^section [0-9]+ of 3 of file/ && !/^Here is the photo\.$/ && !/^$/' \
  "$INST/mail/ann" > "$E2E_ROOT/joined.uue"
(cd "$E2E_ROOT" && uudecode -o decoded.bin joined.uue) || fail "the parts do not decode"
cmp -s "$E2E_ROOT/decoded.bin" "$INST/users/bob/photo.bin" || fail "decoded file differs"
# Removed once the send is over (its job files are written after the local
# copies, so the mailbox may hold all three a moment before).
wait_until "no part files left after the send" \
  bash -c "! ls '$E2E_ROOT'/kovala-work.*/*.uue >/dev/null 2>&1"

# A text encrypted with File > Encrypt Message and sent.
keys M-m
wait_for "Toggle Mbox"
keys s
wait_for "Send Mail Header"
keys ann Tab Secret
wait_for "Secret"
keys Enter
wait_for "Ln    1/   1"
keys "The key is under the stone." Enter "Tell nobody." M-f
wait_for "Encrypt Message"
keys e
wait_for "Encrypt a Message"
keys testa@kovala.example Enter
wait_for "-----BEGIN PGP MESSAGE-----"
keys M-f
wait_for "Exit (Saves)"
keys x
wait_until "the encrypted message" grep -q '^Subject: Secret$' "$INST/mail/ann"
wait_for "Install  News"
awk '/^Subject: Secret$/ { on = 1 } on && /^-----BEGIN PGP MESSAGE-----$/ { armour = 1 }
     armour { print } /^-----END PGP MESSAGE-----$/ { armour = 0 }' "$INST/mail/ann" > "$E2E_ROOT/secret.asc"
grep -q "The key is under" "$INST/mail/ann" && fail "the text went out in the clear"
PLAIN=$(GNUPGHOME=$GNUPGHOME gpg --batch --quiet --pinentry-mode loopback \
  --passphrase 'open sesame, my friend' -d < "$E2E_ROOT/secret.asc" 2>/dev/null)
[ "$PLAIN" = $'The key is under the stone.\nTell nobody.' ] || fail "decrypted: $PLAIN"
ls "$E2E_ROOT"/kovala-work.*/'$$plain'* 2>/dev/null && fail "Encrypt Message left its files"

keys F10
wait_for "Exit"
keys x
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status: $status"
ls -d "$E2E_ROOT"/kovala-work.* 2>/dev/null && fail "work directory left behind"

# ann's mailbox shuffled: the parts in the order 3, 1, 2 among other mail;
# ann decodes the file from part 2's message window into her directory.
awk -v dir="$E2E_ROOT" '/^\x01\x01\x01$/ { n++ } { print > (dir "/record." n) }' "$INST/mail/ann"
OTHER=$(cat "$INST/mail/bob")
{
  printf '%s\n' "$OTHER"
  cat "$E2E_ROOT/record.3"
  printf '%s\n' "$OTHER"
  cat "$E2E_ROOT/record.1" "$E2E_ROOT/record.4" "$E2E_ROOT/record.2"
} > "$INST/mail/ann"
SUBJECTS=$(grep '^Subject:' "$INST/mail/ann" | tr '\n' '|')
[ "$SUBJECTS" = "Subject: Hello Bob|Subject: Photo (Part 3 of 3)|Subject: Hello Bob|Subject: Photo (Part 1 of 3)|Subject: Secret|Subject: Photo (Part 2 of 3)|" ] ||
  fail "shuffled: $SUBJECTS"
sed -i 's/^User=bob\r\?$/User=ann\r/' "$INST/kovala/KOVALA.INI"
cp "$KV_SOURCE_DIR/demo/bin/uudecode" "$INST/bin/uudecode"
chmod 755 "$INST/bin/uudecode"
rm -f "$E2E_ROOT/exit"
stop_terminal
start_mailer
wait_for "Mbox: K:\\mail\\ann"
wait_for "Photo (Part 2 of 3)"
keys End M-r
wait_for "section 2 of 3 of file photo.bin"
keys M-f
wait_for "Uudecode"
keys u
wait_until "the file decoded into ann's directory" test -s "$INST/users/ann/photo.bin"
cmp -s "$INST/users/ann/photo.bin" "$INST/users/bob/photo.bin" || fail "decoded file differs"
keys Escape
wait_for "Install  News"
keys F10
wait_for "Exit"
keys x
wait_exit >/dev/null
spool_files=$(find "$INST/spool" -type f ! -name kill_not ! -name got_mail)
[ -z "$spool_files" ] || fail "files in the spool: $spool_files"
echo "enclosure: ok"
