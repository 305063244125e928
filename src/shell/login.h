// Logging users in and out: the login dialogs (with and without password),
// Log&in and Log&out of the Login menu.
#pragma once

// At start-up: the remembered user without a dialog when LoginAlways is 0,
// else the login dialog. True when a user is logged in.
bool LoginAtStart();
// Log&in (command 110): a full switch of user.
void Relogin();
// Log&out (command 111): asks the update question, forgets the user, exits.
void Logout();
// Registers the dialog handlers and the two commands.
void RegisterLoginCommands();
