// Painting the client: the status row (level, face and score, or the pause
// banner) above the well of cells, and the services that mark parts of it
// for repainting or paint what is pending at once.
#include "game/front_end.h"

#include "engine/engine.h"
#include "resources/ids.h"
#include "settings/options.h"

namespace {

// While the player has asked for symbols, each jewel carries its own.
HBITMAP Tile(int tileId) {
    const int kind = tileId - TILE_JEWEL_BLUE;
    if (symbols != 0 && kind >= 0 && kind < SYMBOL_TILE_COUNT) {
        return symbolTileSet[kind];
    }
    return tileSet[tileId - TILE_FIRST];
}

void DrawTile(HPS hps, int tileId, int x, int y) {
    const POINTL at{CellSize * x, CellSize * y};
    WinDrawBitmap(hps, Tile(tileId), nullptr, &at, CLR_BACKGROUND, CLR_BACKGROUND, DBM_NORMAL);
}

void FillPale(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1) {
    const RECTL rect{x0, y0, x1, y1};
    WinFillRect(hps, &rect, CLR_PALEGRAY);
}

// The face is not shown while paused: the banner has its own happy face.
constexpr int PauseBanner[] = {TILE_FACE_HAPPY, TILE_LETTER_P, TILE_LETTER_A, TILE_LETTER_U,
                               TILE_LETTER_S,   TILE_LETTER_E, TILE_LETTER_D};

// Drawn whole on every paint; the clipping keeps it to the update region.
void PaintStatusRow(HPS hps) {
    const int row = boardGeometry.height;
    if (gameState.paused) {
        DrawTile(hps, TILE_DIGIT_0 + gameState.level, 0, row);
        for (int i = 0; i < 7; ++i) {
            DrawTile(hps, PauseBanner[i], 1 + i, row);
        }
        return;
    }
    const int digits = options.difficulty == DifficultyHard ? 5 : 6;
    int rest = gameState.score;
    for (int k = 0; k < digits; ++k) {
        DrawTile(hps, TILE_DIGIT_0 + rest % 10, digits + 1 - k, row);
        rest /= 10;
    }
    DrawTile(hps, TILE_DIGIT_0 + gameState.level, 0, row);
    DrawTile(hps, gameState.face, 1, row);
}

// Only the cells near the update rectangle are drawn.
void PaintWell(HPS hps, const RECTL& update) {
    if (gameState.paused) {
        FillPale(hps, 0, 0, CellSize * boardGeometry.width, CellSize * boardGeometry.height);
        return;
    }
    for (int x = 0; x < boardGeometry.width; ++x) {
        for (int y = 0; y < boardGeometry.height; ++y) {
            const LONG px = CellSize * x;
            const LONG py = CellSize * y;
            if (px < update.xLeft - CellSize || px > update.xRight + CellSize ||
                py < update.yBottom - CellSize || py > update.yTop + CellSize) {
                continue;
            }
            const int32_t value = board[y][x] & ~RemovalMark;
            if (value == CellEmpty) {
                FillPale(hps, px, py, px + CellSize, py + CellSize);
            } else {
                DrawTile(hps, TILE_FIRST - 1 + value, x, y);
            }
        }
    }
}

} // namespace

void PaintClient(HWND hwnd) {
    RECTL update;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    PaintStatusRow(hps);
    PaintWell(hps, update);
    WinEndPaint(hps);
}

// The services do nothing until the client is known: the game that the
// client's creation starts is never shown.

void InvalidateCells(int x1, int y1, int x2, int y2) {
    if (frontEndHandles.hwndClient == NULLHANDLE) {
        return;
    }
    const RECTL cells{CellSize * x1, CellSize * y1, CellSize * x2 + CellSize,
                      CellSize * y2 + CellSize};
    WinInvalidateRect(frontEndHandles.hwndClient, &cells, TRUE);
}

void InvalidateAll() {
    if (frontEndHandles.hwndClient == NULLHANDLE) {
        return;
    }
    WinInvalidateRect(frontEndHandles.hwndClient, nullptr, TRUE);
}

void UpdateNow() {
    if (frontEndHandles.hwndClient == NULLHANDLE) {
        return;
    }
    WinUpdateWindow(frontEndHandles.hwndClient);
}

void SetFace(int faceId) {
    gameState.face = faceId;
    if (frontEndHandles.hwndClient == NULLHANDLE) {
        return;
    }
    const LONG row = CellSize * boardGeometry.height;
    const RECTL faceCell{CellSize, row, 2 * CellSize, row + CellSize};
    WinInvalidateRect(frontEndHandles.hwndClient, &faceCell, TRUE);
    UpdateNow();
}
