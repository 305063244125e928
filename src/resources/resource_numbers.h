// Resource numbers of the mailer's resource block: every menu, key table and
// dialog is known to the kit by one of these numbers (and by its name).
#pragma once
#include <cstdint>

// Menus, key tables and dialogs run through the dialog table.
constexpr uint16_t kResKovalaMainMenu = 10;   // main menu bar
constexpr uint16_t kResAboutDlgBox = 11;      // About box
constexpr uint16_t kResSendDlgBox = 12;       // mail header dialog
constexpr uint16_t kResViewKeys = 13;         // keys of the mailbox list window
constexpr uint16_t kResReadMailMenu = 14;     // menu of the message window
constexpr uint16_t kResReadKeys = 15;         // keys of the message window
constexpr uint16_t kResNewMailDlg = 16;       // choose another mailbox
constexpr uint16_t kResMainKeys = 17;         // program-wide key table
constexpr uint16_t kResKovalaSysMenu = 20;    // window menu of the main window
constexpr uint16_t kResFindStrDlg = 21;       // string search
constexpr uint16_t kResDigestDlg = 22;        // digest list
constexpr uint16_t kResDigestMailMenu = 23;   // menu of the digest window
constexpr uint16_t kResXferDlg = 24;          // file send request
constexpr uint16_t kResMailCfgDlg = 25;       // mail configuration
constexpr uint16_t kResMailSveDlg = 26;       // save message to a file
constexpr uint16_t kResXferPollDlg = 27;      // poll request
constexpr uint16_t kResKovalaSysMenu2 = 28;   // window menu of the other windows
constexpr uint16_t kResAddToAliasDlg = 29;    // add an alias
constexpr uint16_t kResNewMailListDlg = 30;   // mailbox file list
constexpr uint16_t kResMailStatusMenu = 31;   // menu of the pending-job window
constexpr uint16_t kResXferReceiveDlg = 32;   // file receive request
constexpr uint16_t kResXferExecuteDlg = 33;   // remote execution request
constexpr uint16_t kResLoginDlg = 34;         // login with password
constexpr uint16_t kResUseAliasDlg = 35;      // pick an alias
constexpr uint16_t kResKovalaStatusDlg = 36;  // system status
constexpr uint16_t kResPipeDlg = 37;          // pipe message to a program
constexpr uint16_t kResLoginDlg2 = 39;        // login without password
constexpr uint16_t kResDecryptDlg = 40;       // PGP decryption
constexpr uint16_t kResBinarySave = 42;       // save decrypted binary
constexpr uint16_t kResMailOptDlg = 43;       // mail display options

// The compose editor's menu bars and key tables.
constexpr uint16_t kResComposeMenuBar = 50;    // editing window
constexpr uint16_t kResReferenceMenuBar = 51;  // reference window of a reply
constexpr uint16_t kResSaveMenuBar = 52;       // view-and-save editor
constexpr uint16_t kResComposeKeys = 53;       // keys of every compose window
constexpr uint16_t kResHelpViewerKeys = 54;    // keys of the editor's key help

// Key tables of the digest window and the pending-job window.
constexpr uint16_t kResDigestKeys = 55;
constexpr uint16_t kResStatusKeys = 56;

// The compose editor's prompt boxes and forms.
constexpr uint16_t kResImportFileDlg = 60;      // " Import a File"
constexpr uint16_t kResEncryptAddressDlg = 61;  // " Encrypt a Message"
constexpr uint16_t kResWipSaveDlg = 62;         // " Work-In-Progress Filename"
constexpr uint16_t kResMessageNumberDlg = 63;   // " Enter Message Number"
constexpr uint16_t kResSaveFilenameDlg = 64;    // " Enter Save Filename"
constexpr uint16_t kResHeaderEditDlg = 65;      // "Message Header Edit"
constexpr uint16_t kResEditorSearchDlg = 66;    // "[ Search ]" / "[ Search/Replace ]"
constexpr uint16_t kResFileChoiceDlg = 67;      // " Select a File": files matching a pattern
