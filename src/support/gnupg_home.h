// A GnuPG home of its own for one decryption, so that no pass phrase stays
// cached after it.
//
// GnuPG keeps a pass phrase that unlocked a key in its agent for minutes
// (ten by default), and every program of the account that reaches the
// agent may use it: under one shared account the next user of the mailer,
// or a wrong pass phrase typed right after a right one, would decrypt the
// mail. Telling the account's agent to forget afterwards leaves the time
// while the decryption runs, and a phrase cached before it (from a shell)
// would still let a wrong phrase through. So the PGP program runs with a
// GNUPGHOME of its own: the user's keyrings, keys and gpg.conf are linked
// into a private directory, but not the agent's settings, and the agent
// GnuPG starts there is told to keep nothing (a cache time of 0). That
// agent belongs to this one run: it is told to end when the run is over,
// and the directory goes with it. The user's own agent never sees the
// phrase.
#pragma once
#include <string>

// The user's GnuPG home as GnuPG finds it: GNUPGHOME when set, else
// ~/.gnupg (a relative GNUPGHOME is taken from the working directory).
std::string UserGnupgHome();

class PrivateGnupgHome {
 public:
  // Makes the directory (mode 0700) under parentDir, a host directory that
  // only this account can reach (the work directory). Ok() says whether it
  // could be made.
  explicit PrivateGnupgHome(const std::string& parentDir);
  // Ends the agent that ran there, if any, and removes the directory. The
  // links are removed themselves: what they point to is never touched.
  ~PrivateGnupgHome();
  PrivateGnupgHome(const PrivateGnupgHome&) = delete;
  PrivateGnupgHome& operator=(const PrivateGnupgHome&) = delete;

  bool Ok() const { return !path_.empty(); }
  // The host path to give the PGP program as GNUPGHOME.
  const std::string& Path() const { return path_; }
  // The agent's socket (asked of gpgconf when the home was made; "" when
  // GnuPG is not installed).
  const std::string& AgentSocket() const { return agentSocket_; }

 private:
  std::string path_;
  std::string agentSocket_;
};

// Tells the agent listening on the socket to end. False when none listens.
bool EndGnupgAgent(const std::string& socketPath);
