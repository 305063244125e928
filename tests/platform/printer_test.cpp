// The printer behind a port: its CUPS destination, whether it is ready, and
// the spooler that takes a job, against a private print server.
#include "platform/printer.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/dos_file.h"
#include "print_server.h"
#include "scratch_dir.h"
#include "working_dir.h"

TEST(PrinterPort, DeviceNamesStandForTheirPort) {
  struct Case {
    const char* path;
    const char* port;
  } cases[] = {
      {"PRN", "LPT1"},         {"prn", "LPT1"}, {"LPT1", "LPT1"},      {"lpt3.out", "LPT3"},
      {"K:\\x\\lpt2", "LPT2"}, {"LPT4", ""},    {"C:\\PRINT.TXT", ""}, {"nul", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PrinterPortOf(c.path), c.port) << c.path;
}

TEST(PrinterReady, TheDestinationPrintedOnIsTheOneAsked) {
  PrintServer server;
  ASSERT_TRUE(server.running);
  EnvSetting lpt1("KOVALA_PRINTER_LPT1", nullptr);
  EnvSetting lpt2("KOVALA_PRINTER_LPT2", "kvq");
  EnvSetting lpt3("KOVALA_PRINTER_LPT3", "nosuchqueue");
  EXPECT_EQ(PrintDestination("PRN"), "kvq");  // the server's default
  EXPECT_EQ(PrintDestination("LPT2"), "kvq");
  EXPECT_TRUE(PrinterReady("PRN"));
  EXPECT_TRUE(PrinterReady("LPT2"));
  // Some other printer being ready says nothing about a queue that does
  // not exist.
  EXPECT_FALSE(PrinterReady("LPT3"));

  ASSERT_TRUE(server.Disable());
  EXPECT_FALSE(PrinterReady("PRN"));
  EXPECT_FALSE(PrinterReady("LPT2"));
  ASSERT_TRUE(server.Enable());
  EXPECT_TRUE(PrinterReady("PRN"));
}

TEST(PrinterReady, NoServerNoLpstatOrABadQueueNameIsOffLine) {
  ScratchDir dir;
  {
    EnvSetting server("CUPS_SERVER", dir.At("no.sock").c_str());
    EXPECT_EQ(PrintDestination("PRN"), "");
    EXPECT_FALSE(PrinterReady("PRN"));
  }
  PrintServer server;
  ASSERT_TRUE(server.running);
  for (const char* bad : {"-Pother", "a b", "kvq#1", "q'", "/kvq", "kvq/"}) {
    EnvSetting lpt1("KOVALA_PRINTER_LPT1", bad);
    EXPECT_EQ(PrintDestination("PRN"), "") << bad;
    EXPECT_FALSE(PrinterReady("PRN")) << bad;
  }
  EnvSetting noTools("PATH", dir.path.c_str());
  EXPECT_FALSE(PrinterReady("PRN"));
}

TEST(PrinterReady, FilesAndNulAreReady) {
  ScratchDir dir;
  EnvSetting noTools("PATH", dir.path.c_str());
  EXPECT_TRUE(PrinterReady(dir.At("print.out")));
  EXPECT_TRUE(PrinterReady(dir.At("missing/print.out")));  // opening it tells
  EXPECT_TRUE(PrinterReady("NUL"));
  EXPECT_FALSE(dir.Exists("print.out"));
}

TEST(PrintSpooler, PrintsOnTheDestinationAndFailsWhenRefused) {
  PrintServer server;
  ASSERT_TRUE(server.running);
  FilePtr port = DosOpenPtr("PRN", "wb");
  ASSERT_TRUE(port);
  fputs("line one\r\nline two\r\n\f\r", port.get());
  ASSERT_EQ(fclose(port.release()), 0);
  EXPECT_EQ(server.JobOutput(), "line one\r\nline two\r\n\f\r");

  // A queue that refuses jobs makes the print fail at its close.
  ASSERT_TRUE(server.Reject());
  std::filesystem::remove(server.OutputPath());
  FILE* refused = DosOpen("PRN", "wb");
  ASSERT_NE(refused, nullptr);
  fputs("never\r\n", refused);
  errno = 0;
  EXPECT_NE(fclose(refused), 0);
  EXPECT_EQ(errno, EIO);
  EXPECT_TRUE(server.QueueEmpty());
  EXPECT_FALSE(server.Printed());
}

// A spooler program in the working directory never runs, whatever the empty
// or relative entries of PATH say.
TEST(PrintSpooler, PlantedLprInTheWorkingDirectoryNeverRuns) {
  ScratchDir dir;
  dir.Put("lpr", "#!/bin/sh\ntouch \"$0.ran\"\ncat >/dev/null\n", 0755);
  dir.Put("lp", "#!/bin/sh\ntouch \"$0.ran\"\ncat >/dev/null\n", 0755);
  dir.Put("sub/lpr", "#!/bin/sh\ntouch \"$0.ran\"\ncat >/dev/null\n", 0755);
  ScopedWorkingDir here(dir.path);
  EnvSetting lpt1("KOVALA_PRINTER_LPT1", "kvq");  // no lpstat needed
  std::vector<std::string> argv;
  for (const char* path : {"", ":", ".", "::.", "sub:.:"}) {
    EnvSetting p("PATH", path);
    errno = 0;
    EXPECT_FALSE(PrintSpoolerCommand("PRN", argv)) << path;
    EXPECT_EQ(errno, ENODEV) << path;
    EXPECT_EQ(DosOpen("PRN", "wb"), nullptr) << path;
  }
  {
    EnvSetting p("PATH", ".::sub:/usr/bin:/bin");
    ASSERT_TRUE(PrintSpoolerCommand("PRN", argv));
    EXPECT_EQ(argv[0], "/usr/bin/lpr");
    EXPECT_EQ(argv[1], "-Pkvq");
  }
  EXPECT_FALSE(dir.Exists("lpr.ran"));
  EXPECT_FALSE(dir.Exists("lp.ran"));
  EXPECT_FALSE(dir.Exists("sub/lpr.ran"));
}
