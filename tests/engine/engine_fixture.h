// Every engine test starts from the program-start state with the recorder installed,
// and gives the program's FrontEnd back afterwards.
#pragma once

#include "engine.h"
#include "front_end_recorder.h"
#include "front_end_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = FrontEnd;
        ResetEngineForTest();
        recorder::Install();
    }
    void TearDown() override { FrontEnd = saved; }

  private:
    FrontEndServices saved{};
};

// The used part of the well as text, top row first: '.' empty, '1' to '9' and 'a' to
// 'd' for the values 1 to 13, with RemovalMark masked off.
std::vector<std::string> WellPicture();

// Cells of the whole array that carry RemovalMark.
int MarkedCells();

// Fills the used part of the well from such a picture (without marks); the picture's
// last row is row 0. Rows may be shorter than the well; the rest stays empty.
void SetWell(const std::vector<std::string>& rowsTopDown);

// The whole engine state, to show that an operation changed nothing (or only one field).
struct EngineSnapshot {
    Board cells;
    GameState state;
    BoardGeometry geometry;
};
EngineSnapshot TakeSnapshot();
// "pieceX=4 pieceY=13 score=0 ...": compared as text so that a failure shows the field.
std::string StateText(const GameState& s);
bool SameBoard(const EngineSnapshot& a, const EngineSnapshot& b);
