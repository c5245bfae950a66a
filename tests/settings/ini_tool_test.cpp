// trilith-ini: the listing of a profile written by the program, and its errors.
#include "options.h"
#include "os2.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The status is the exit code, or -1 when the pipe could not be opened or the command did not exit
// normally, so a test for a nonzero status also accepts those two cases.
struct ToolRun {
    int status;
    std::string output; // stdout and stderr
};

// The command goes through the shell with the arguments unquoted, so spaces separate them and an
// empty string passes none at all. The redirection folds stderr into the one pipe popen gives,
// which lets a test compare error messages through the same output string.
ToolRun RunTool(const std::string& arguments) {
    std::string command = std::string(TRILITH_INI) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ToolRun run{-1, {}};
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    std::size_t got;
    // Reads until end of file before pclose, since a tool still writing to a closed pipe would be
    // stopped by SIGPIPE and its status would be wrong.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) != 0)
        run.output.append(buffer, got);
    int status = pclose(pipe);
    // pclose returns a wait status, not an exit code, so it has to be unpacked first.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

using IniTool = InTempDirectory;

TEST_F(IniTool, ListsTheProfileAndDecodesTheRecord) {
    HINI profile = PrfOpenProfile(NULLHANDLE, "Trilith.INI");
    ASSERT_NE(profile, NULLHANDLE);
    // The length 9 leaves out the terminating zero, and the listing reports that same stored
    // length.
    ASSERT_TRUE(PrfWriteProfileData(profile, "Other", "kept", "bystander", 9));
    PrfCloseProfile(profile);
    options.sound = 1;
    options.difficulty = 1;
    // InsertScore returns the rank that indexes the table. Ann's 900 takes rank 0 of the empty
    // table, then Bob's 1200 takes rank 0 and moves Ann's whole entry, name included, to rank 1.
    WriteEntryName(options.tables[1][InsertScore(1, 900, 3)], "Ann");
    WriteEntryName(options.tables[1][InsertScore(1, 1200, 4)], "Bob");
    // A raw escape byte in a name would act on the terminal, so the listing must show it as the
    // text \x1B.
    WriteEntryName(options.tables[2][InsertScore(2, 7, 9)], "esc\x1b[2J");
    // Fills all 36 bytes with no terminating zero, so the listing must stop at the end of the
    // field.
    std::memset(options.tables[0][9].name, 'z', sizeof options.tables[0][9].name);
    // The record is written directly below, bypassing the saves that stamp the version, so it is
    // set by hand.
    options.version = OptionsVersion;
    profile = PrfOpenProfile(NULLHANDLE, "Trilith.INI");
    ASSERT_TRUE(PrfWriteProfileData(profile, "Trilith", "Options", &options, sizeof options));
    PrfCloseProfile(profile);

    ToolRun run = RunTool("Trilith.INI");
    EXPECT_EQ(run.status, 0);
    // The raw string keeps \x1B as four literal characters. The 1332 bytes are 12 before the
    // tables plus 3 tables of 10 entries of 44 bytes.
    EXPECT_EQ(run.output, R"(Trilith.INI: 2 applications
[Other]
  kept: 9 bytes
[Trilith]
  Options: 1332 bytes

Options record
  version 120
  sound 1
  difficulty 1
  table 0 (Easy)
    rank  name                                        score   level
       0                                                  0       0
       1                                                  0       0
       2                                                  0       0
       3                                                  0       0
       4                                                  0       0
       5                                                  0       0
       6                                                  0       0
       7                                                  0       0
       8                                                  0       0
       9  zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz            0       0
  table 1 (Normal)
    rank  name                                        score   level
       0  Bob                                          1200       4
       1  Ann                                           900       3
       2                                                  0       0
       3                                                  0       0
       4                                                  0       0
       5                                                  0       0
       6                                                  0       0
       7                                                  0       0
       8                                                  0       0
       9                                                  0       0
  table 2 (Hard)
    rank  name                                        score   level
       0  esc\x1B[2J                                      7       9
       1                                                  0       0
       2                                                  0       0
       3                                                  0       0
       4                                                  0       0
       5                                                  0       0
       6                                                  0       0
       7                                                  0       0
       8                                                  0       0
       9                                                  0       0
)");
}

TEST_F(IniTool, ReportsMissingAndDamagedFilesWithoutTouchingThem) {
    ToolRun missing = RunTool("Trilith.INI");
    EXPECT_NE(missing.status, 0);
    EXPECT_EQ(missing.output, "trilith-ini: Trilith.INI: no such file\n");
    // Listing a missing profile must not create it.
    EXPECT_FALSE(std::filesystem::exists("Trilith.INI"));

    WriteBytes("Trilith.INI", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3});
    ToolRun damaged = RunTool("Trilith.INI");
    EXPECT_NE(damaged.status, 0);
    EXPECT_EQ(damaged.output, "trilith-ini: Trilith.INI: not a profile file\n");
    // Only the names are compared: the damaged file is still there, with no temporary or renamed
    // copy beside it.
    EXPECT_EQ(DirectoryNames(directory_), std::vector<std::string>{"Trilith.INI"});

    ToolRun usage = RunTool("");
    EXPECT_NE(usage.status, 0);
    EXPECT_EQ(usage.output, "usage: trilith-ini FILE\n");
}

} // namespace
