// The numbered message texts of the mailer (numbers from 3072 up).
#pragma once

// The text of a catalogue message; "Error: No Default Message File Found"
// for a number the catalogue does not hold.
const char* MessageCatalogue(unsigned number);
