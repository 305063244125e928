// Command numbers carried by the menu items and key tables of the mailer,
// and the dialog item identifiers that the program's handlers use.
// (The kit's own window commands kCmdMaximize / kCmdClose are in kit/event.h;
// the accepting and cancelling items kItemAccept 600 / kItemCancel 601 are in
// kit/resource_types.h.)
#pragma once
#include <cstdint>

// ---- main menu: File ----
constexpr uint16_t kCmdFileRestore = 102;  // restore message status
constexpr uint16_t kCmdQuitUpdate = 103;   // save the mailbox, then exit
constexpr uint16_t kCmdExit = 104;         // exit without saving
constexpr uint16_t kCmdDosShell = 105;     // command shell (also message window, editor)
constexpr uint16_t kCmdFileSave = 106;     // save the current message to a file
constexpr uint16_t kCmdFilePipe = 107;     // pipe the current message to a program
// ---- main menu: Login ----
constexpr uint16_t kCmdLogin = 110;
constexpr uint16_t kCmdLogout = 111;
// ---- main menu: Mail ----
constexpr uint16_t kCmdRead = 201;
constexpr uint16_t kCmdSend = 202;
constexpr uint16_t kCmdReply = 203;
constexpr uint16_t kCmdForward = 204;
constexpr uint16_t kCmdDelete = 205;
constexpr uint16_t kCmdFind = 206;     // File > Find
constexpr uint16_t kCmdStatus = 207;   // pending UUCP jobs
constexpr uint16_t kCmdMailbox = 208;  // choose another mailbox
constexpr uint16_t kCmdConfigure = 209;
constexpr uint16_t kCmdMailHelp = 210;     // no handler
constexpr uint16_t kCmdSearchReset = 211;  // File > Search Reset
constexpr uint16_t kCmdUndelete = 212;
constexpr uint16_t kCmdOptions = 213;
constexpr uint16_t kCmdMove = 214;        // Mail > Move
constexpr uint16_t kCmdToggleMbox = 215;  // Mail > Toggle Mbox and the bar's Mbox
// ---- menu bar entries ----
constexpr uint16_t kCmdNews = 301;
constexpr uint16_t kCmdInstall = 501;
constexpr uint16_t kCmdMoveBar = 550;  // the bar's Move, also the message window's
// ---- main menu: Xfer ----
constexpr uint16_t kCmdXferSend = 401;
constexpr uint16_t kCmdXferReceive = 402;
constexpr uint16_t kCmdXferExecute = 403;
constexpr uint16_t kCmdXferStatus = 404;     // chirp only
constexpr uint16_t kCmdXferConfigure = 405;  // chirp only
constexpr uint16_t kCmdXferHelp = 406;       // chirp only
constexpr uint16_t kCmdXferPoll = 407;
// ---- main menu: Help ----
constexpr uint16_t kCmdHelpIndex = 901;
constexpr uint16_t kCmdHelpKeyboard = 902;    // chirp only
constexpr uint16_t kCmdHelpCommands = 903;    // help at topic 168
constexpr uint16_t kCmdHelpProcedures = 904;  // chirp only
constexpr uint16_t kCmdHelpUsingHelp = 905;   // chirp only
constexpr uint16_t kCmdSystemStatus = 998;
constexpr uint16_t kCmdAbout = 999;

// ---- message window (ReadMailMenu) ----
constexpr uint16_t kCmdMsgReply = 520;
constexpr uint16_t kCmdMsgForward = 521;
constexpr uint16_t kCmdMsgDelete = 522;
constexpr uint16_t kCmdMsgSave = 523;
constexpr uint16_t kCmdCloseWindow = 524;  // File > Close of the message, digest and job windows
constexpr uint16_t kCmdDigest = 525;
constexpr uint16_t kCmdMsgSearch = 526;
constexpr uint16_t kCmdNextHit = 527;  // message window Next, digest window Show Next
constexpr uint16_t kCmdAddAlias = 528;
constexpr uint16_t kCmdPrint = 529;  // message and digest windows
constexpr uint16_t kCmdMsgPipe = 534;
constexpr uint16_t kCmdMsgUudecode = 536;
constexpr uint16_t kCmdMsgReplyAll = 538;
constexpr uint16_t kCmdDecrypt = 539;
constexpr uint16_t kCmdMsgReplyFrom = 541;
// ---- digest window (DigestMailMenu) ----
constexpr uint16_t kCmdDigestSave = 530;
constexpr uint16_t kCmdDigestForward = 531;
constexpr uint16_t kCmdReplyDigest = 532;
constexpr uint16_t kCmdReplyAuthor = 533;
constexpr uint16_t kCmdDigestPipe = 535;
constexpr uint16_t kCmdDigestUudecode = 537;
// ---- pending-job window (MailStatusMenu) ----
constexpr uint16_t kCmdDeletePending = 540;

// ---- movement and window keys (ViewKeys, ReadKeys, MainKeys) ----
constexpr uint16_t kCmdLineUp = 1001;
constexpr uint16_t kCmdLineDown = 1002;
constexpr uint16_t kCmdColumnLeft = 1003;
constexpr uint16_t kCmdColumnRight = 1004;
constexpr uint16_t kCmdPageUp = 1005;
constexpr uint16_t kCmdPageDown = 1006;
constexpr uint16_t kCmdFirstPage = 1011;  // Home, Ctrl-PgUp
constexpr uint16_t kCmdLastPage = 1012;   // End, Ctrl-PgDn
// The movement commands, which the windows that show a scrolling text take
// through their own command hook.
constexpr bool IsMovementCommand(uint16_t command) {
  return (command >= kCmdLineUp && command <= kCmdPageDown) || command == kCmdFirstPage ||
         command == kCmdLastPage;
}
constexpr uint16_t kCmdListClose = 1013;     // Alt-F4 in the mailbox list: as File > Exit
constexpr uint16_t kCmdMessageClose = 1014;  // Esc, Alt-F4 in the message window
constexpr uint16_t kCmdNextWindow = 1015;    // F6

// ---- compose editor (ComposeMenuBar, ReferenceMenuBar, SaveMenuBar, ComposeKeys) ----
// File menu
constexpr uint16_t kCmdEdImportCurMsg = 1101;
constexpr uint16_t kCmdEdImportFile = 1102;
constexpr uint16_t kCmdEdImportOthMsg = 1103;
constexpr uint16_t kCmdEdPrintMessage = 1104;
constexpr uint16_t kCmdEdEncryptMessage = 1105;
constexpr uint16_t kCmdEdWipSave = 1107;    // also Alt-F1
constexpr uint16_t kCmdEdQuit = 1108;       // abandon, after the question
constexpr uint16_t kCmdEdExitSaves = 1109;  // leave and send
// Edit menu (and their keys)
constexpr uint16_t kCmdEdStartBlock = 1110;   // F4
constexpr uint16_t kCmdEdEndBlock = 1111;     // Ctrl-F4
constexpr uint16_t kCmdEdMarkWord = 1112;     // Alt-F6
constexpr uint16_t kCmdEdMarkToBol = 1113;    // Shift-F6
constexpr uint16_t kCmdEdMarkToEol = 1114;    // Ctrl-F6
constexpr uint16_t kCmdEdMoveBlock = 1115;    // Ctrl-F8
constexpr uint16_t kCmdEdCopyBlock = 1116;    // Ctrl-F7
constexpr uint16_t kCmdEdPasteBlock = 1117;   // Shift-Ins
constexpr uint16_t kCmdEdDeleteBlock = 1118;  // Shift-Del
constexpr uint16_t kCmdEdDeleteEol = 1119;    // Ctrl-keypad-minus
// Search menu (and their keys)
constexpr uint16_t kCmdEdFind = 1120;           // F2
constexpr uint16_t kCmdEdReplace = 1121;        // Ctrl-F2
constexpr uint16_t kCmdEdFindAgain = 1122;      // F3
constexpr uint16_t kCmdEdReverseSearch = 1123;  // Ctrl-F3
// Windows menu
constexpr uint16_t kCmdEdMaxWindow = 1124;
constexpr uint16_t kCmdEdChangeWindow = 1125;  // also F9
constexpr uint16_t kCmdEdEditHeader = 1126;
constexpr uint16_t kCmdEdShowHeader = 1127;
// bar entries
constexpr uint16_t kCmdEdKeyHelp = 1128;      // Keys, also F1
constexpr uint16_t kCmdEdSaveMessage = 1129;  // SaveMenuBar: File > Save Message
constexpr uint16_t kCmdEdSaveHelp = 1130;     // SaveMenuBar: Help
constexpr uint16_t kCmdEdExit = 1131;         // the edit control's exit command: Alt-X, Save Quit
// keys of the edit control
constexpr uint16_t kCmdEdLeft = 1140;
constexpr uint16_t kCmdEdRight = 1141;
constexpr uint16_t kCmdEdWordRight = 1142;
constexpr uint16_t kCmdEdWordLeft = 1143;
constexpr uint16_t kCmdEdUp = 1144;
constexpr uint16_t kCmdEdDown = 1145;
constexpr uint16_t kCmdEdLineStart = 1146;
constexpr uint16_t kCmdEdLineEnd = 1147;
constexpr uint16_t kCmdEdPageUp = 1148;
constexpr uint16_t kCmdEdPageDown = 1149;
constexpr uint16_t kCmdEdTextStart = 1150;
constexpr uint16_t kCmdEdTextEnd = 1151;
constexpr uint16_t kCmdEdWindowTop = 1152;
constexpr uint16_t kCmdEdWindowBottom = 1153;
constexpr uint16_t kCmdEdToggleInsert = 1154;
constexpr uint16_t kCmdEdNewLine = 1155;
constexpr uint16_t kCmdEdDeleteLine = 1156;
constexpr uint16_t kCmdEdDeleteToNextWord = 1157;
constexpr uint16_t kCmdEdDeleteWord = 1158;
constexpr uint16_t kCmdEdDeleteChar = 1159;
constexpr uint16_t kCmdEdBackspace = 1160;
constexpr uint16_t kCmdEdReformat = 1161;
constexpr uint16_t kCmdEdTabNext = 1162;
constexpr uint16_t kCmdEdTabPrev = 1163;
constexpr uint16_t kCmdEdCopyToPaste = 1164;
constexpr uint16_t kCmdEdToggleView = 1165;
constexpr uint16_t kCmdEdBell = 1166;
constexpr uint16_t kCmdEdInsertFile = 1167;
constexpr uint16_t kCmdEdWriteBlock = 1168;
constexpr uint16_t kCmdEdMenuBar = 1169;
constexpr uint16_t kCmdEdRefLineUp = 1170;
constexpr uint16_t kCmdEdRefLineDown = 1171;
constexpr uint16_t kCmdEdRefPageUp = 1172;
constexpr uint16_t kCmdEdRefPageDown = 1173;
constexpr uint16_t kCmdEdLoad = 1174;
constexpr uint16_t kCmdEdSave = 1175;
constexpr uint16_t kCmdEdSaveAs = 1176;

// ---- dialog items ----
// SendDlgBox
constexpr uint16_t kItemSendTo = 610;
constexpr uint16_t kItemSendSubject = 612;
constexpr uint16_t kItemSendCc = 613;
constexpr uint16_t kItemSendBcc = 614;
constexpr uint16_t kItemSendRetRecTo = 615;
constexpr uint16_t kItemSendReplyTo = 616;
constexpr uint16_t kItemSendOkay = 617;
constexpr uint16_t kItemSendCancel = 618;
constexpr uint16_t kItemSendAlias = 619;
constexpr uint16_t kItemSendOrganization = 625;
constexpr uint16_t kItemSendInReplyTo = 626;
// NewMailDlg, NewMailListDlg
constexpr uint16_t kItemNewMailbox = 620;
constexpr uint16_t kItemNewMailUser = 621;
constexpr uint16_t kItemNewMailCurrent = 622;
constexpr uint16_t kItemMailboxList = 623;
// FindStrDlg
constexpr uint16_t kItemFindText = 650;
constexpr uint16_t kItemFindCaseYes = 651;
constexpr uint16_t kItemFindCaseNo = 652;
constexpr uint16_t kItemFindHeaderYes = 653;
constexpr uint16_t kItemFindHeaderNo = 654;
constexpr uint16_t kItemFindScopeMessage = 655;
constexpr uint16_t kItemFindScopeMailbox = 656;
constexpr uint16_t kItemFindShow = 660;
// FindStrDlg result area (rows and columns inside the dialog)
constexpr int kFindResultTop = 10, kFindResultBottom = 14;
constexpr int kFindResultLeft = 2, kFindResultRight = 30;
// DigestDlg
constexpr uint16_t kItemDigestList = 665;
// AddToAliasDlg, UseAliasDlg
constexpr uint16_t kItemAliasName = 670;
constexpr uint16_t kItemAliasAddress = 671;
constexpr uint16_t kItemAliasList = 775;
// XferDlg
constexpr uint16_t kItemXferFileSpec = 680;
constexpr uint16_t kItemXferRemoteDir = 681;
constexpr uint16_t kItemXferSystem = 682;
constexpr uint16_t kItemXferAdd = 683;
constexpr uint16_t kItemXferDelete = 684;
constexpr uint16_t kItemXferFileList = 685;
constexpr uint16_t kItemXferTagged = 686;
// XferReceiveDlg
constexpr uint16_t kItemRecvRemoteFile = 690;
constexpr uint16_t kItemRecvTarget = 691;
constexpr uint16_t kItemRecvSystem = 692;
constexpr uint16_t kItemRecvPending = 693;
constexpr uint16_t kItemRecvDone = 694;
// XferExecuteDlg, XferPollDlg
constexpr uint16_t kItemExecSystem = 695;
constexpr uint16_t kItemExecCommand = 696;
constexpr uint16_t kItemPollSystem = 697;
// MailCfgDlg
constexpr uint16_t kItemCfgName = 710;
constexpr uint16_t kItemCfgOrganization = 711;
constexpr uint16_t kItemCfgSigFile = 712;
constexpr uint16_t kItemCfgUseSigYes = 713;
constexpr uint16_t kItemCfgUseSigNo = 714;
constexpr uint16_t kItemCfgSaveOutYes = 716;
constexpr uint16_t kItemCfgSaveOutNo = 717;
constexpr uint16_t kItemCfgOutFile = 718;
constexpr uint16_t kItemCfgQuote = 719;
constexpr uint16_t kItemCfgMsgFile = 720;
constexpr uint16_t kItemCfgSavFile = 721;
constexpr uint16_t kItemCfgRightMarg = 722;
// MailSveDlg, PipeDlg, DecryptDlg, BinarySave
constexpr uint16_t kItemSaveAs = 724;
constexpr uint16_t kItemPipeProgram = 790;
constexpr uint16_t kItemPassPhrase = 791;
constexpr uint16_t kItemBinarySaveName = 793;
// KovalaStatusDlg (value fields)
constexpr uint16_t kItemStatusTotal = 730;
constexpr uint16_t kItemStatusRead = 731;
constexpr uint16_t kItemStatusDeleted = 732;
constexpr uint16_t kItemStatusSavedFile = 733;
constexpr uint16_t kItemStatusOutFile = 734;
constexpr uint16_t kItemStatusReadFile = 735;
// LoginDlg, LoginDlg2
constexpr uint16_t kItemLoginName = 770;
constexpr uint16_t kItemLoginPassword = 771;
// MailOptDlg
constexpr uint16_t kItemOptHide = 794;
constexpr uint16_t kItemOptHighlight = 795;
constexpr uint16_t kItemOptHideAllYes = 796;
constexpr uint16_t kItemOptHideAllNo = 797;
constexpr uint16_t kItemOptForceMargYes = 798;
constexpr uint16_t kItemOptForceMargNo = 799;
// Compose editor prompt boxes and forms
constexpr uint16_t kItemPromptText = 800;    // the one input of each prompt box
constexpr uint16_t kItemHeaderEditTo = 810;  // header edit form, in field order
constexpr uint16_t kItemHeaderEditSubject = 811;
constexpr uint16_t kItemHeaderEditCc = 812;
constexpr uint16_t kItemHeaderEditBcc = 813;
constexpr uint16_t kItemHeaderEditRetRecTo = 814;
constexpr uint16_t kItemHeaderEditReplyTo = 815;
constexpr uint16_t kItemHeaderEditOrganization = 816;
constexpr uint16_t kItemHeaderEditInReplyTo = 817;
constexpr uint16_t kItemSearchFor = 820;  // editor search form
constexpr uint16_t kItemSearchReplace = 821;
constexpr uint16_t kItemSearchDirection = 822;
constexpr uint16_t kItemSearchCase = 823;
constexpr uint16_t kItemSearchConfirm = 824;
constexpr uint16_t kItemSearchGlobal = 825;
constexpr uint16_t kItemFileChoice = 826;  // the list of the file choice
