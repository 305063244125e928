#!/usr/bin/env bash
# A step of the signal shutdown that fails and reports it (here the INI
# cannot be rewritten: the configuration directory went from under the
# mailer) does not wait for an answer: the program still ends by the
# signal and removes kill_not.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_install
start_mailer 80 25
wait_for "Mbox: K:\\mail\\bob"
terminate_without_configuration "in the list"
echo "signal notice e2e passed"
