// The help topics of the mailer and the map from command numbers to topics.
// Topic 100 (getting started) and topic 168 (the commands) together tell how
// to use the whole program; the other topics belong to one screen or dialog
// each and are shown by F1 there.
#include <algorithm>

#include "resources/commands.h"
#include "resources/help_topics.h"
#include "resources/resources.h"

namespace {

// Topic texts: paragraphs are separated by blank lines; a line that begins
// with '-' starts a line of its own; {{number|text}} links to another topic.
const char* const kGettingStarted =
    "Kovala/uucp is the mail program of the installation. It reads your "
    "mailbox, shows your messages, and writes new mail, replies and forwards. "
    "Mail for users of this PC is delivered at once; mail for other systems is "
    "queued for the communications engine, which sends it the next time it "
    "calls the neighbour system.\n"
    "\n"
    "Starting\n"
    "\n"
    "The program finds its settings in KOVALA.INI in the directory named by "
    "the KOVALA environment variable. When it cannot find the file it says so "
    "and ends.\n"
    "\n"
    "Logging in\n"
    "\n"
    "Type your login name and, unless the installation logs in by name only, "
    "your password, then choose Accept. Cancel ends the program. Login > Login "
    "changes to another user; Login > Logout ends the program and forgets the "
    "user. See {{220|Logging in}}.\n"
    "\n"
    "The mailbox list\n"
    "\n"
    "Each message takes two lines: its number, date, sender and subject, and "
    "at the right its marks (R read, M moved, S saved, D deleted, r replied, F "
    "forwarded). Up and Down select a message; PgUp, PgDn, Home and End move "
    "by pages. Enter or a double click opens the Mail menu; Alt-R reads the "
    "selected message. See {{201|The mailbox list}}.\n"
    "\n"
    "Reading\n"
    "\n"
    "The message window shows the message with the header lines you chose to "
    "hide left out (Alt-F12 shows them all). Esc or Alt-F4 closes it and the "
    "list moves on to the next message. See {{101|The message window}}.\n"
    "\n"
    "Searching\n"
    "\n"
    "File > Find searches the open mailbox or one message. Show lists only the "
    "messages that matched; File > Search Reset lists all messages again. See "
    "{{261|Searching the mailbox}}.\n"
    "\n"
    "Sending and replying\n"
    "\n"
    "Mail > Send asks for the header (To, Subject, Cc and the others), then "
    "opens the editor. Alt-E replies to the selected message and Alt-F "
    "forwards it. In the editor, File > Exit (Saves) sends the message; File > "
    "Quit or Alt-X drops it. F1 in the editor lists its keys. See {{169|The "
    "editor}}.\n"
    "\n"
    "Transfers and jobs\n"
    "\n"
    "The Xfer menu queues file send, file receive, remote execution and poll "
    "requests. Mail > Status lists the UUCP jobs that are still waiting and "
    "lets you delete them. See {{103|Pending UUCP jobs}}.\n"
    "\n"
    "Exiting\n"
    "\n"
    "File > Exit ends the program and leaves the mailbox as it was. File > Quit "
    "(Update) first writes the mailbox: read messages go to your read file, "
    "moved ones to the second mailbox file, deleted and saved ones are "
    "dropped.\n"
    "\n"
    "Help > {{168|Commands}} describes every menu command. F1 shows the help "
    "of the screen you are in; F12 shows memory and screen information.";

// The text of the topic numbered kHelpCommands, which BuildTopics stores under the title
// "Commands". The compiler joins the pieces with nothing between them, so a piece that breaks off
// inside a sentence must end in a space: "can be made a " and "mailbox file.\n" form one item, and
// the line ends at the "\n", not at the end of the source line. A single "\n" followed by '-'
// begins the next item, and "\n\n" sets off a section heading. The wording is typed by hand and
// nothing ties it to commands.h, so a renamed menu item or a changed key has to be changed here as
// well.
const char* const kCommands =
    "The File menu\n"
    "\n"
    "- Save: appends the selected message to a file; a new file can be made a "
    "mailbox file.\n"
    "- Restore: clears the marks of this message (Yes) or of all messages "
    "(No).\n"
    "- PipeItem: hands the message to a program as its input.\n"
    "- Find: searches for a text. Search Reset: lists all messages again after "
    "a search.\n"
    "- Dos Shell: starts the command interpreter; type exit to come back.\n"
    "- Quit (Update): writes the mailbox with its changes, then ends.\n"
    "- Exit: ends without writing the changes.\n"
    "\n"
    "The Login menu\n"
    "\n"
    "- Login: asks whether to write the mailbox, then logs in another user.\n"
    "- Logout: asks whether to write the mailbox, then ends the program.\n"
    "\n"
    "The Mail menu\n"
    "\n"
    "- Read (Alt-R): shows the selected message.\n"
    "- Send: writes a new message.\n"
    "- Reply (Alt-E): answers the sender, or the Reply-To address.\n"
    "- Forward (Alt-F): sends the message on to other addresses.\n"
    "- Delete and Undelete: set and clear the deletion mark; the message goes "
    "when the mailbox is written.\n"
    "- Move: marks the message to go to the second mailbox file.\n"
    "- Mailbox: opens another mailbox file by name or from a list.\n"
    "- Toggle Mbox (also Mbox on the bar): switches between your mailbox and "
    "its second file.\n"
    "- Status: lists the UUCP jobs waiting to be sent.\n"
    "- Configure: your name, organization, signature, mail files, quote prefix "
    "and right margin. Options: which header lines are hidden or highlighted, "
    "and whether long lines are broken at the margin.\n"
    "\n"
    "The Xfer menu\n"
    "\n"
    "- Send: queues local files to be sent to a neighbour system.\n"
    "- Receive: asks a neighbour system for files.\n"
    "- Execute: runs a command on a neighbour system.\n"
    "- Poll: asks the communications engine to call a system.\n"
    "\n"
    "The menu bar\n"
    "\n"
    "- Install: starts the installation program (root only).\n"
    "- News: starts the news reader.\n"
    "- Move: marks the selected message as moved. Mbox: as Toggle Mbox.\n"
    "\n"
    "The Help menu\n"
    "\n"
    "- Index: all help topics. Commands: this text. F1 shows the help of "
    "the screen you are in.\n"
    "- Status: the number of messages, read and deleted ones, and the size of "
    "your mail files.\n"
    "- About: the program's version.\n"
    "\n"
    "The message window\n"
    "\n"
    "- File > Save, Print, PipeItem, Uudecode (when the message holds "
    "uuencoded data), Decrypt (when it holds a PGP block), Add Alias (the "
    "sender into your alias file), Dos Shell and Close.\n"
    "- Reply; RepFrom (to the sender even when there is a Reply-To); RepAll "
    "(also to all other recipients); Forward; Delete; Move.\n"
    "- Search, and Next for the next match; Digest for the messages of a "
    "digest.\n"
    "- The arrows, PgUp and PgDn scroll; Esc closes.\n"
    "\n"
    "The editor\n"
    "\n"
    "- Type the text; the arrows move the cursor, Ins switches between insert "
    "and overwrite, Ctrl-Y deletes a line, F4 and Ctrl-F4 mark a block, F2 "
    "finds and F3 finds again.\n"
    "- File > Import Cur Msg and Import Oth Msg insert a message, Import File a "
    "file (binary files are uuencoded or encrypted), Encrypt Message encrypts "
    "the text with PGP, WIP Save keeps a copy of the text.\n"
    "- In a reply F9 changes between the text and the quoted message. Windows "
    "> Edit Header changes the header.\n"
    "- File > Exit (Saves) sends; File > Quit and Alt-X drop the message. F1 "
    "lists all keys; see {{169|The editor}}.";

// The text of the topic numbered kHelpEditor, to which the command map sends the reply commands of
// the list and the message window as well as the editor's own menu commands. The keys named here
// repeat the assignments noted in commands.h, for example F4 and Ctrl-F4 for the block marks and
// Ctrl-F7 and Ctrl-F8 for copy and move, so a key that moves has to be changed in both places. The
// text ends without a line break because WithOverviewLinks appends its own blank line and closing
// sentence to this topic.
const char* const kEditor =
    "The editor is where a message is written. A new message has one window; "
    "a reply shows the message being answered above the text, read only.\n"
    "\n"
    "- The arrows, Home, End, PgUp and PgDn move the cursor; Ctrl-PgUp and "
    "Ctrl-PgDn go to the start and end of the text.\n"
    "- Ins switches between insert and overwrite. Del and Backspace delete "
    "characters, Ctrl-Y the line, Ctrl-B reformats the paragraph.\n"
    "- F4 and Ctrl-F4 start and end a block, Ctrl-F7 copies it, Ctrl-F8 moves "
    "it, Shift-Del deletes it.\n"
    "- F2 finds, Ctrl-F2 replaces, F3 finds again.\n"
    "- F9 changes between the text and the quoted message; F5 to F8 scroll the "
    "quoted message while you type.\n"
    "- Alt-F1 saves the text as work in progress. F10 opens the menu bar; F1 "
    "lists every key.\n"
    "\n"
    "File > Exit (Saves) sends the message. File > Quit asks and drops it; "
    "Alt-X drops it at once. A message you did not change is never sent.";

// Puts the topics together as number, title and text, before the closing links are added. The
// three long texts come from the constants above and the short ones stand in place. Call it
// through MailerHelpTopics, since the list made here still lacks the "See also" lines. Each number
// may appear once: the lookup stops at the first match, so a second entry with the same number
// could not be reached through it. The links inside the texts hold plain digits, not the kHelp
// constants, so renumbering a topic means searching the texts for its old number too.
std::vector<HelpTopic> BuildTopics() {
  // The vector copies its entries out of this braced list, texts included. That cost arises once,
  // because the result ends up in the static list of MailerHelpTopics. The entries need no order
  // by number, as the lookup walks the list from the front. An entry added here gets the closing
  // links by itself, so its text should end with its last sentence, without a line break and
  // without a "See also" to topics 100 and 168.
  return {
      {kHelpGettingStarted, "Getting started", kGettingStarted},
      {kHelpMessageWindow, "The message window",
       "This window shows one message. The arrows, PgUp and PgDn scroll it; "
       "Ctrl-PgUp and Ctrl-PgDn go to its start and end. Esc or Alt-F4 closes "
       "the window and the list moves on to the next message.\n"
       "\n"
       "File > Save appends the message to a file, Print prints it as shown, "
       "PipeItem hands it to a program, Uudecode decodes uuencoded data into "
       "your directory, Decrypt runs PGP on a PGP block, Add Alias puts the "
       "sender into your alias file.\n"
       "\n"
       "Reply answers the sender or the Reply-To address, RepFrom always the "
       "sender, RepAll also the other recipients; Forward sends the message "
       "on. Delete and Move mark the message and close the window. Search "
       "finds a text in the message; Next shows the next match. Digest lists "
       "the messages of a digest. Alt-F12 shows or hides the hidden header "
       "lines. See {{229|Decoding and decrypting}}, {{227|Saving a message}} "
       "and {{260|Searching the message}}."},
      {kHelpDigestWindow, "A digest message",
       "This window shows one message of a digest. File > Save appends this "
       "message to a file, Print prints it as shown; PipeItem and Uudecode "
       "take the whole digest. Reply-Digest answers the sender of the digest, "
       "Reply-Author the author of this message, Forward sends this message "
       "on. Closing the window (Alt-F4) brings back the digest list with the "
       "next message chosen."},
      {kHelpPendingJobs, "Pending UUCP jobs",
       "This window lists, for each neighbour system, the command files that "
       "wait in the spool and their lines. Up and Down move the bar. Delete "
       "removes the line under the bar: on a C. File line the whole command "
       "file (after a question), on a single line that request, and for mail "
       "its spool file after a question. A double click does the same. Close "
       "(or Alt-F4) closes the window."},
      {kHelpCommands, "Commands", kCommands},
      {kHelpEditor, "The editor", kEditor},
      {kHelpMailboxList, "The mailbox list and new mail",
       "The main window lists the messages of the open mailbox, two lines "
       "each, with their marks at the right: R read, M moved, S saved, D "
       "deleted, r replied, F forwarded. Up, Down, PgUp, PgDn, Home and End "
       "move the selection; Alt-R reads, Alt-E replies, Alt-F forwards; Enter "
       "opens the Mail menu. The frame shows the position and the mailbox.\n"
       "\n"
       "Writing a message: fill in the header and choose Okay. To and Subject "
       "are needed. An address is a remote address (with @ or !), a local "
       "user, or an alias; several addresses are separated by commas. Alias "
       "picks an address from your alias file for the field you were in. "
       "Cancel drops the message. The {{169|editor}} follows; see also "
       "{{240|Choosing an alias}}."},
      {kHelpForwardHeader, "Forwarding a message",
       "Fill in the addresses the message is to be forwarded to and choose "
       "Okay; the message is sent at once, without the editor. Cancel drops "
       "the forward. See {{201|The mailbox list and new mail}} for addresses."},
      {kHelpXferSend, "Sending files",
       "Choose the system in System Name and type the Remote Directory (~ is "
       "the public directory there). File Spec chooses the files shown in File "
       "List (Enter applies it); mark files and choose Add to tag them, Delete "
       "removes a tagged file. Ok queues the tagged files."},
      {kHelpXferExecute, "Remote execution",
       "Choose the system and type the command. <!file sends a local file as "
       "the command's input, !file sends a file along, >file names where the "
       "output goes. Okay queues the job."},
      {kHelpXferPoll, "Polling a system",
       "Choose a system and Poll: the communications engine calls it the next "
       "time it runs, even when no work waits for it."},
      {kHelpXferReceive, "Receiving files",
       "Type the file on the remote system and the local file or directory "
       "that is to receive it (~ is the public directory, ~name your home "
       "directory); Okay adds the request to Pending Transfers. Choose the "
       "system and Done to queue all pending requests."},
      {kHelpLogin, "Logging in",
       "Type your login name and password and choose Accept. Names and "
       "passwords are compared exactly, upper and lower case differ. Cancel "
       "leaves everything as it was (at start-up it ends the program)."},
      {kHelpUpdate, "Writing the mailbox",
       "Yes writes the mailbox with your changes: read messages go to your read "
       "file, moved ones to the second mailbox file, deleted and saved ones are "
       "dropped, the old mailbox is kept as a backup. No keeps the mailbox as "
       "it is and forgets the changes. Cancel stops the logout."},
      {kHelpConfiguration, "Configuration and options",
       "Configure: your full name and organization for outgoing mail, the "
       "signature file and whether it is added, whether outgoing mail is kept, "
       "the out, read and save files, the quote prefix of replies and the "
       "right margin of the editor. An empty field keeps the stored value.\n"
       "\n"
       "Options: Hide lists the header lines to leave out (for example "
       "Received:;Message-Id:;), Highlight those whose name is shown in "
       "colour; Hide All hides every line that is not highlighted; Force Marg "
       "breaks long lines at the right margin."},
      {kHelpChooseMailbox, "Choosing a mailbox",
       "Type the name or path of a mailbox file and choose Okay. A bare name "
       "is looked for in the users' directory; a name with * or ? lists the "
       "matching files to choose from. Only your own mailbox in the mail "
       "directory can be opened (root may open any)."},
      {kHelpSaveMessage, "Saving a message",
       "Type the file to append the message to; a bare name is a file in the "
       "users' directory. For a new file, Yes makes a mailbox file (with .ML), "
       "No a plain text file. The message is marked S and leaves the mailbox "
       "when it is written."},
      {kHelpPipeMessage, "Piping a message",
       "Type the program and its argument, for example sort /R. The message "
       "becomes the program's standard input."},
      {kHelpDecoding, "Decoding and decrypting",
       "Uudecode hands the uuencoded data of the message (all sections of a "
       "file sent in several messages) to the decoder; the file lands in your "
       "directory. Decrypt asks for your PGP pass phrase, which is never shown "
       "or stored, and shows the decrypted text in an editor where it can be "
       "saved; a decrypted binary file is offered for saving instead."},
      {kHelpDigestList, "The digest list",
       "Each line is one message of the digest. Choose one and Okay to read it; "
       "when you close it the list comes back with the next message chosen. "
       "Cancel ends."},
      {kHelpSystemStatus, "System status",
       "The number of messages in the open mailbox, how many are read and "
       "marked deleted, and the sizes of your save, out and read files."},
      {kHelpUseAlias, "Choosing an alias",
       "Choose an entry and Use: its address goes into the header field you "
       "were in. An entry may name a PGP key; the message is then encrypted "
       "for it when it is sent."},
      {kHelpAddAlias, "Adding an alias",
       "Type a short name for the address (the sender of the message is "
       "proposed) and choose Okay; the entry is added to your alias file."},
      {kHelpMailboxFileList, "Mailbox files", "Choose the mailbox file to open and Okay."},
      {kHelpSearchMessage, "Searching the message",
       "Type the text; choose whether case counts, whether the header is "
       "searched, and the scope. Search shows how many matches there are; Show "
       "marks the first one, and Next in the message window the following "
       "ones."},
      {kHelpFindMailbox, "Searching the mailbox",
       "Type the text; choose whether case counts, whether the header is "
       "searched, and this message or the whole mailbox. Search counts the "
       "matches; Show lists only the messages that matched, with their number "
       "of matches. File > Search Reset lists all messages again."},
  };
}

// Every screen's topic leads on to the two topics that cover the program.
std::vector<HelpTopic> WithOverviewLinks(std::vector<HelpTopic> topics) {
  // The loop variable must be a reference: with a plain copy the added sentence would be lost at
  // the end of each round. The entries changed are those of the parameter, which was taken by
  // value, so the caller's own list would stay as it was if it passed a named one.
  for (HelpTopic& topic : topics) {
    // The two overview topics are left out because the added sentence would make each of them link
    // to itself. The test goes by number, not by position, so the topics can be put in another
    // order in BuildTopics without touching this line.
    if (topic.number == kHelpGettingStarted || topic.number == kHelpCommands) continue;
    // The leading "\n\n" makes the sentence a paragraph of its own; without it the words would run
    // on in the last paragraph of the text. For example, the mailbox file topic becomes "Choose
    // the mailbox file to open and Okay.", a blank line, then "See also Getting started and
    // Commands." with two links. The digits 100 and 168 have to agree with kHelpGettingStarted and
    // kHelpCommands, which the compiler cannot check inside a string. Each pass adds the sentence
    // again, so a list must go through this function once.
    topic.text += "\n\nSee also {{100|Getting started}} and {{168|Commands}}.";
  }
  // A parameter taken by value is moved out on return, so the finished texts are handed over
  // without being copied and no std::move is needed.
  return topics;
}

}  // namespace

// Gives access to the one finished topic list, which is built on the first call and then shared by
// all callers. The reference stays good until the static objects are destroyed at program exit,
// and FindMailerHelpTopic relies on this when it hands out pointers into the list. As the list is
// const, callers can read the topics but cannot add to them or alter a text.
const std::vector<HelpTopic>& MailerHelpTopics() {
  // BuildTopics runs first and its temporary result moves straight into WithOverviewLinks. Being a
  // local static, the list is initialized once, even if several threads make the first call
  // together, and this is also what keeps the closing sentence from being appended twice. If
  // building it throws, for instance for lack of memory, the next call starts over.
  static const std::vector<HelpTopic> topics = WithOverviewLinks(BuildTopics());
  return topics;
}

// Looks a topic up by its number, the same number that the second half of a command map pair and
// the links in the texts carry. For example, 168 gives the entry titled "Commands". The result is
// nullptr for a number that no topic has, so callers must test it before use. The pointer leads
// into the shared list: the caller does not own it and must not delete it, but may keep it while
// the program runs.
const HelpTopic* FindMailerHelpTopic(uint16_t number) {
  // The & matters here: without it the whole list would be copied, and the pointer returned below
  // would point into a copy that is gone when the function ends.
  const auto& topics = MailerHelpTopics();
  // A search from front to back, which works for any order of the entries and stops at the first
  // one with this number. The list is a few dozen entries long, so no index is kept beside it.
  auto it = std::find_if(topics.begin(), topics.end(),
                         [number](const HelpTopic& t) { return t.number == number; });
  // The test for end() has to come before the dereference, since the end iterator refers to no
  // topic. &*it turns the iterator into a plain pointer to the entry in the static list.
  return it == topics.end() ? nullptr : &*it;
}

// F1 on a menu item shows the topic of its command.
const std::vector<std::pair<uint16_t, uint16_t>>& MailerHelpCommandMap() {
  // Each pair is the command first and the topic second. Both are uint16_t, so a swapped pair
  // compiles without complaint. For example, kCmdFind (206) leads to kHelpFindMailbox, for which
  // FindMailerHelpTopic returns "Searching the mailbox". Several commands may share a topic, as
  // kCmdQuitUpdate and kCmdLogout do, but a command should have one entry. A command used by more
  // than one window, such as kCmdPrint or kCmdCloseWindow, therefore has the same topic in each.
  // Nothing fills the table from the menus: a new command needs its own line here, and one without
  // a line, such as kCmdEdFind, is simply not found.
  static const std::vector<std::pair<uint16_t, uint16_t>> map = {
      {kCmdFileSave, kHelpSaveMessage},
      {kCmdFileRestore, kHelpMailboxList},
      {kCmdFilePipe, kHelpPipeMessage},
      {kCmdFind, kHelpFindMailbox},
      {kCmdSearchReset, kHelpFindMailbox},
      {kCmdDosShell, kHelpCommands},
      {kCmdQuitUpdate, kHelpUpdate},
      {kCmdExit, kHelpGettingStarted},
      {kCmdLogin, kHelpLogin},
      {kCmdLogout, kHelpUpdate},
      {kCmdRead, kHelpMessageWindow},
      {kCmdSend, kHelpMailboxList},
      {kCmdReply, kHelpEditor},
      {kCmdForward, kHelpForwardHeader},
      {kCmdDelete, kHelpMailboxList},
      {kCmdUndelete, kHelpMailboxList},
      {kCmdMove, kHelpMailboxList},
      {kCmdMailbox, kHelpChooseMailbox},
      {kCmdToggleMbox, kHelpMailboxList},
      {kCmdStatus, kHelpPendingJobs},
      {kCmdConfigure, kHelpConfiguration},
      {kCmdOptions, kHelpConfiguration},
      {kCmdXferSend, kHelpXferSend},
      {kCmdXferReceive, kHelpXferReceive},
      {kCmdXferExecute, kHelpXferExecute},
      {kCmdXferPoll, kHelpXferPoll},
      {kCmdInstall, kHelpCommands},
      {kCmdNews, kHelpCommands},
      {kCmdMoveBar, kHelpMailboxList},
      {kCmdHelpIndex, kHelpGettingStarted},
      {kCmdHelpCommands, kHelpCommands},
      {kCmdSystemStatus, kHelpSystemStatus},
      {kCmdAbout, kHelpGettingStarted},
      {kCmdMsgSave, kHelpSaveMessage},
      {kCmdPrint, kHelpMessageWindow},
      {kCmdMsgPipe, kHelpPipeMessage},
      {kCmdMsgUudecode, kHelpDecoding},
      {kCmdDecrypt, kHelpDecoding},
      {kCmdAddAlias, kHelpAddAlias},
      {kCmdCloseWindow, kHelpMessageWindow},
      {kCmdMsgReply, kHelpEditor},
      {kCmdMsgReplyFrom, kHelpEditor},
      {kCmdMsgReplyAll, kHelpEditor},
      {kCmdMsgForward, kHelpForwardHeader},
      {kCmdMsgDelete, kHelpMessageWindow},
      {kCmdMsgSearch, kHelpSearchMessage},
      {kCmdDigest, kHelpDigestList},
      {kCmdNextHit, kHelpSearchMessage},
      {kCmdDigestSave, kHelpSaveMessage},
      {kCmdDigestPipe, kHelpPipeMessage},
      {kCmdDigestUudecode, kHelpDecoding},
      {kCmdReplyDigest, kHelpDigestWindow},
      {kCmdReplyAuthor, kHelpDigestWindow},
      {kCmdDigestForward, kHelpDigestWindow},
      {kCmdDeletePending, kHelpPendingJobs},
      {kCmdEdImportCurMsg, kHelpEditor},
      {kCmdEdImportFile, kHelpEditor},
      {kCmdEdImportOthMsg, kHelpEditor},
      {kCmdEdPrintMessage, kHelpEditor},
      {kCmdEdEncryptMessage, kHelpEditor},
      {kCmdEdWipSave, kHelpEditor},
      {kCmdEdQuit, kHelpEditor},
      {kCmdEdExitSaves, kHelpEditor},
      {kCmdEdEditHeader, kHelpEditor},
  };
  // The table is static, so the reference stays valid after the return. Its pairs follow the
  // menus, not the numbers: it begins with 106, 102 and 107, so a caller has to search it from end
  // to end and cannot use a binary search.
  return map;
}
