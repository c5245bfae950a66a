// The whole program on the headless host: each test runs the entry function
// in a fresh temporary directory, from the program-start state of every
// record, and acts at the moments the program waits: a list of steps, each
// run at the first wait at which its condition holds.
#pragma once

#include "engine/engine.h"
#include "engine/front_end_services.h"
#include "game/front_end.h"
#include "pm/hosts/headless/headless.h"
#include "resources/ids.h"
#include "settings/options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

// The screen's picture of one cell: a TileId (or a jewel with its symbol,
// SYMBOL_TILE_FIRST + kind), 0 for plain pale grey, -1 for anything else.
int ShownTile(int x, int y);
// The tiles the status row shows, x = 0 to width - 1.
std::vector<int> ShownStatusRow();
// What the status row must show for the game state as it stands.
std::vector<int> ExpectedStatusRow();
// Every cell of the well on screen shows its board value (or pale grey while
// paused), the jewels with their symbols while the player has asked for them.
void ExpectWellShowsBoard();

// The check mark of a menu item.
bool Checked(USHORT item);
// The size of the client area and the frame's lower-left corner on the desktop.
POINTL ClientSize();
POINTL FrameCorner();
// The active window when it is a dialog with this title, else NULLHANDLE.
HWND ActiveDialog(const char* title);
std::string ItemText(HWND dialog, ULONG item);

// The record stored in Trilith.INI, all zero when there is none; `found` tells.
OptionsRecord StoredRecord(bool* found = nullptr);
void StoreRecord(const OptionsRecord& record);

// Keys and commands, delivered at the current virtual time.
void Press(PmHostKey key);
void Type(const char* utf8);
void Command(USHORT id);

// Clears the well and stacks jewels without runs under the falling piece, so
// that it lands where it is and the next piece cannot be placed.
void BlockTheWell();

std::vector<uint8_t> FileBytes(const std::string& path);
void WriteBytesTo(const std::string& path, const std::vector<uint8_t>& bytes);

// Writes the screen's windows to pictures/NAME.png beside the test program.
void Picture(const std::string& name);

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A step for the next wait of the program.
    void Then(std::function<void()> action);
    // A step for the first wait at which ready() holds.
    void When(std::function<bool()> ready, std::function<void()> action);
    // Runs the entry function with the steps and returns its exit status.
    // After the last step the frame is asked to close; past limitMs of
    // virtual time the test fails and the program is made to quit.
    int Run(uint32_t limitMs = 10 * 60 * 1000);
    // Back to the program-start state of every record, in the same directory,
    // for a second run.
    void Restart();

    struct Step {
        std::function<bool()> ready;
        std::function<void()> action;
    };
    std::vector<Step> steps_;
    std::string directory_;

  private:
    std::string previous_;
};
