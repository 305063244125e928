// The frame of the mailer: start-up, the main menu and its commands, the
// main window's status line and hooks, and shutdown.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "kit/screen.h"

constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 27;

struct MailerRunOptions {
  BackendKind backend = BackendKind::Terminal;
  int rows = 25, cols = 80;  // memory backend size
  // Tests: runs once the commands and keys are registered, before the
  // configuration is read (a test binds a key that captures the screen).
  std::function<void()> afterRegistration;
};

// Runs the whole program: start-up, the event loop, shutdown. Returns the
// exit status (0 on orderly paths, 1 when the configuration cannot be read).
int RunMailer(const MailerRunOptions& options);

// The KOVALA.INI path built from the KOVALA variable's value.
std::string ConfigPathFromEnvironment(const std::string& kovala);
// LoadPaths; when KovalaPath is empty, reports "Cannot Read INI File" and
// returns false.
bool ReadConfiguration();

// Whether the communications engine is running.
bool EngineResident();
// Runs when new mail may have arrived (main window active again).
void NewMailCheck();
// The main window's re-activation and frame-change hooks.
void MainWindowReactivated();
void MainWindowFrameChanged();
// File > Exit: closes the main window, which ends the event loop.
void ExitMailer();

// Registers the shell's command handlers with the kit.
void RegisterShellCommands();
