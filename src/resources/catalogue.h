// The numbered message texts of the mailer (numbers from 3072 up).
#pragma once

// The text of a catalogue message; "Error: No Default Message File Found"
// for a number the catalogue does not hold.
const char* MessageCatalogue(unsigned number);

// The numbers, by role. Texts hold printf conversions only where noted; the
// others are shown as they are.
constexpr unsigned kMsgMailboxUnopenable = 3072;   // the mailbox cannot be opened
constexpr unsigned kMsgSearchNothingFound = 3073;  // search found nothing
constexpr unsigned kMsgDigestPartMissing = 3077;   // the chosen digest part does not exist
constexpr unsigned kMsgForwardFileFailed = 3079;   // the forward's body file cannot be made
constexpr unsigned kMsgFileError = 3080;           // %s file name; ends with a line break
constexpr unsigned kMsgSaveCreateQuestion = 3081;  // save to a new file: mailbox format?
constexpr unsigned kMsgSaveCreateTitle = 3082;     // title of that question
constexpr unsigned kMsgBackupRenameFailed = 3083;  // the mailbox was not moved to its backup
constexpr unsigned kMsgBackupOpenFailed = 3084;    // %s backup file name
constexpr unsigned kMsgOtherUsersMailbox = 3085;   // another user's mailbox is refused
constexpr unsigned kMsgPressAnyKey = 3105;         // before the key wait after a failed run
constexpr unsigned kMsgShellBannerRule = 3106;     // shell banner, first and third line
constexpr unsigned kMsgShellBannerText = 3107;     // shell banner, middle line
constexpr unsigned kMsgNothingPending = 3120;      // no pending UUCP jobs
constexpr unsigned kMsgDefaultHeaderfmt = 3152;    // default Headerfmt (two display lines)
constexpr unsigned kMsgDigestSeparator = 3154;     // begins with a hyphen
constexpr unsigned kMsgDefaultSigHeader = 3155;    // stands in for an empty SigHeader
// %u hits and "match" or "matches", %u messages and "message" or "messages"
constexpr unsigned kMsgSearchMailboxResult = 3156;
constexpr unsigned kMsgDefaultQuote = 3157;         // default quote prefix
constexpr unsigned kMsgButtonYes = 3158;            // first button: quoted / uuencode
constexpr unsigned kMsgButtonNo = 3159;             // third button: plain / insert as it is
constexpr unsigned kMsgButtonCancel = 3160;         // cancelling button
constexpr unsigned kMsgImportQuestion = 3161;       // how to import a message
constexpr unsigned kMsgNothingTagged = 3162;        // file send without tagged files
constexpr unsigned kMsgSearchMessageResult = 3163;  // %u hits and "match" or "matches"
constexpr unsigned kMsgNoRemoteFile = 3168;         // receive request without remote file
constexpr unsigned kMsgNoReceiveTarget = 3169;      // receive request without target
constexpr unsigned kMsgEditorKeys = 3170;           // the editor's key summary
constexpr unsigned kMsgNoCommandInterpreter = 3366;
constexpr unsigned kMsgChildTooLong = 3368;
constexpr unsigned kMsgChildNotFound = 3369;  // followed by " " and the program
constexpr unsigned kMsgChildNotExecutable = 3370;
constexpr unsigned kMsgChildNoMemory = 3371;
constexpr unsigned kMsgChildFailed = 3372;  // followed by the error number and program
