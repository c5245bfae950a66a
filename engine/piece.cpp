// The falling piece: spawning, falling and landing, the player's moves, pause, and
// the timer rule that sets the speed of the level.
#include "engine.h"

#include "front_end_services.h"

namespace {

int32_t& Cell(int x, int y) {
    return board[y][x];
}

int32_t NewKind() {
    return 1 + NextRandom() % (boardGeometry.kindLimit - 1);
}

// Moves the three jewels of the piece from line `from` to line `to` and empties `from`.
void ShiftPiece(int from, int to) {
    for (int i = 0; i < 3; ++i) {
        Cell(to, gameState.pieceY + i) = Cell(from, gameState.pieceY + i);
        Cell(from, gameState.pieceY + i) = CellEmpty;
    }
}

// True if line x is empty in the three rows of the piece.
bool PieceRowsFree(int x) {
    for (int i = 0; i < 3; ++i) {
        if (Cell(x, gameState.pieceY + i) != CellEmpty) {
            return false;
        }
    }
    return true;
}

} // namespace

void SpawnPiece() {
    gameState.pieceX = boardGeometry.width / 2;
    gameState.pieceY = boardGeometry.height - 3;
    if (!PieceRowsFree(gameState.pieceX)) {
        EndGame();
        return;
    }
    for (int i = 0; i < 3; ++i) {
        Cell(gameState.pieceX, gameState.pieceY + i) = NewKind();
    }
    ++gameState.piecesSpawned;
    if (gameState.piecesSpawned % (30 - gameState.level) == 0) {
        ++gameState.level;
    }
    if (gameState.level >= 9) {
        gameState.level = 9;
    }
    FrontEnd.InvalidateCells(gameState.pieceX, gameState.pieceY, gameState.pieceX,
                             gameState.pieceY + 2);
}

bool DropStep() {
    const int x = gameState.pieceX;
    if (gameState.pieceY > 0 && Cell(x, gameState.pieceY - 1) == CellEmpty) {
        const int y = --gameState.pieceY;
        Cell(x, y) = Cell(x, y + 1);
        Cell(x, y + 1) = Cell(x, y + 2);
        Cell(x, y + 2) = Cell(x, y + 3);
        Cell(x, y + 3) = CellEmpty;
        FrontEnd.InvalidateCells(x, y, x, y + 3);
        return true;
    }
    gameState.score += gameState.level;
    ResolveMatches();
    FrontEnd.PlayLandingSound();
    SpawnPiece(); // may end the game and run the high-score dialogs
    FrontEnd.InvalidateAll();
    return false;
}

void MoveLeft() {
    if (gameState.pieceX <= 0 || !PieceRowsFree(gameState.pieceX - 1)) {
        return;
    }
    ShiftPiece(gameState.pieceX, gameState.pieceX - 1);
    --gameState.pieceX;
    FrontEnd.InvalidateCells(gameState.pieceX, gameState.pieceY, gameState.pieceX + 1,
                             gameState.pieceY + 2);
}

void MoveRight() {
    if (gameState.pieceX >= boardGeometry.width - 1 || !PieceRowsFree(gameState.pieceX + 1)) {
        return;
    }
    ShiftPiece(gameState.pieceX, gameState.pieceX + 1);
    FrontEnd.InvalidateCells(gameState.pieceX, gameState.pieceY, gameState.pieceX + 1,
                             gameState.pieceY + 2);
    ++gameState.pieceX;
}

void CyclePiece() {
    const int x = gameState.pieceX;
    const int y = gameState.pieceY;
    const int32_t bottom = Cell(x, y);
    Cell(x, y) = Cell(x, y + 1);
    Cell(x, y + 1) = Cell(x, y + 2);
    Cell(x, y + 2) = bottom;
    FrontEnd.InvalidateCells(x, y, x, y + 2);
}

void HardDrop() {
    // Larger the lower the piece already is: not the number of rows it will fall.
    gameState.score += boardGeometry.height - gameState.pieceY + gameState.level;
    while (DropStep()) {
    }
}

void TogglePause() {
    gameState.paused = 1 - gameState.paused;
    FrontEnd.SetFace(gameState.paused ? FaceNeutral : FaceHappy);
    FrontEnd.InvalidateAll();
}

void OnTick() {
    // While the game is over or paused (also inside the high-score dialogs, which run
    // within a landing) a tick only counts.
    if (gameState.tickCount % (11 - gameState.level) == 0 && !gameState.gameOver &&
        !gameState.paused) {
        DropStep();
        FrontEnd.SetFace(gameState.face == FaceWink ? FaceHappy : FaceNeutral);
    }
    ++gameState.tickCount;
}
