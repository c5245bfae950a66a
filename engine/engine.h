// The game: the well, the state of the running game, the size of the well, and the
// operations that play it. Everything lives in static storage; nothing allocates.
// The front end reads board, gameState and boardGeometry directly; it writes only
// level (before NewGame), tickCount (at window creation) and face (in SetFace).
#pragma once

#include "ids.h" // the tile ids alone: plain numbers, no code

#include <cstdint>

// The array is always this big; BoardGeometry says how much of it the well uses.
constexpr int BoardSide = 40;

// Cell (x, y) is board[y][x]: y counts from 0 at the bottom row upwards.
// Every cell outside the used part is 0 at all times.
typedef int32_t Board[BoardSide][BoardSide];
static_assert(sizeof(Board) == 6400);

enum CellValue : int32_t {
    CellEmpty = 0,
    CellBlue = 1,
    CellGreen = 2,
    CellCyan = 3,
    CellRed = 4,
    CellMagenta = 5,
    CellYellow = 6,
    CellLetterG = 7,
    CellLetterA = 8,
    CellLetterM = 9,
    CellLetterE = 10,
    CellLetterO = 11,
    CellLetterV = 12,
    CellLetterR = 13,
};

// Set by TestRun on the cells of a run, removed by the collapse in ResolveMatches:
// no cell carries it outside ResolveMatches. Mask it off before reading a kind.
constexpr int32_t RemovalMark = 0x400;

struct GameState {
    int32_t pieceX; // x of the falling piece
    int32_t pieceY; // row of its bottom jewel; the others are at +1 and +2
    int32_t score;
    int32_t piecesSpawned; // pieces placed in this game, the first included
    int32_t gameOver;      // 0 or 1
    int32_t paused;        // 0 or 1
    int32_t level;         // 0 to 9; the front end keeps it there
    int32_t face;          // tile id of the status face; written only by SetFace
    int32_t tickCount;     // timer ticks received by OnTick
};
static_assert(sizeof(GameState) == 9 * sizeof(int32_t));

struct BoardGeometry {
    int32_t width;
    int32_t height;
    int32_t kindLimit; // new jewels take kinds 1 to kindLimit - 1
};

enum Difficulty : int32_t {
    DifficultyEasy = 0,
    DifficultyNormal = 1,
    DifficultyHard = 2,
};

// The well of each Difficulty, indexed by it: 8x20 with 5 kinds, 8x16 and 7x16 with 6.
extern const BoardGeometry DifficultyGeometry[3];

// Tile ids of the status face.
enum FaceId : int32_t {
    FaceNeutral = TILE_FACE_NEUTRAL,
    FaceWink = TILE_FACE_WINK,
    FaceHappy = TILE_FACE_HAPPY,
    FaceSad = TILE_FACE_SAD,
};

extern Board board;
extern GameState gameState;
extern BoardGeometry boardGeometry;

void NewGame();
void EndGame();
void SpawnPiece();
bool DropStep(); // true if the piece moved down, false if it landed
void MoveLeft();
void MoveRight();
void CyclePiece();
void HardDrop();
void TogglePause();
void OnTick();
void ResolveMatches();
bool TestRun(int x, int y, int dx, int dy); // true if it marked and scored a run
void SeedRandom(uint32_t seed);
int32_t NextRandom(); // 0 to 2^31 - 1

// Puts board, gameState, boardGeometry and the generator back to their values at
// program start (an empty 8x16 well with 7 kinds, level 4, FaceNeutral), for tests.
void ResetEngineForTest();
