/*
 * Turns the well into text and back, and copies the engine's global state so that tests can
 * compare it before and after an operation. WellPicture and SetWell share one symbol table and
 * both put the highest row first, so a hand-written picture can be compared with one read from the
 * board. Snapshots take in the whole array, marks and cells outside the used part included.
 */
#include "engine_fixture.h"

#include <cstring>

namespace {

const char Symbols[] = ".123456789abcd";

} // namespace

std::vector<std::string> WellPicture() {
    std::vector<std::string> rows;
    for (int y = boardGeometry.height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < boardGeometry.width; ++x) {
            // The mark comes off before the lookup, so a marked 3 still reads as '3'.
            const int32_t value = board[y][x] & ~RemovalMark;
            row += value >= 0 && value <= 13 ? Symbols[value] : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

int MarkedCells() {
    int marked = 0;
    for (const auto& row : board) {
        for (int32_t cell : row) {
            marked += (cell & RemovalMark) != 0;
        }
    }
    return marked;
}

void SetWell(const std::vector<std::string>& rowsTopDown) {
    const int rows = static_cast<int>(rowsTopDown.size());
    for (int i = 0; i < rows; ++i) {
        // With three strings, string 0 goes to row 2 and string 2 to row 0. Cells the picture does
        // not reach keep what they held.
        const int y = rows - 1 - i;
        for (int x = 0; x < static_cast<int>(rowsTopDown[i].size()); ++x) {
            board[y][x] = static_cast<int32_t>(std::strchr(Symbols, rowsTopDown[i][x]) - Symbols);
        }
    }
}

EngineSnapshot TakeSnapshot() {
    EngineSnapshot s;
    std::memcpy(s.cells, board, sizeof board);
    s.state = gameState;
    s.geometry = boardGeometry;
    return s;
}

bool SameBoard(const EngineSnapshot& a, const EngineSnapshot& b) {
    return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0;
}

std::string StateText(const GameState& s) {
    return "pieceX=" + std::to_string(s.pieceX) + " pieceY=" + std::to_string(s.pieceY) +
           " score=" + std::to_string(s.score) +
           " piecesSpawned=" + std::to_string(s.piecesSpawned) +
           " gameOver=" + std::to_string(s.gameOver) + " paused=" + std::to_string(s.paused) +
           " level=" + std::to_string(s.level) + " face=" + std::to_string(s.face) +
           " tickCount=" + std::to_string(s.tickCount);
}
