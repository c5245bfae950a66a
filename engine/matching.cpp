// Runs of three or more equal jewels: finding, scoring, removing, and the cascade.
#include "engine.h"

#include "front_end_services.h"

namespace {

// Tested from every start cell in this order; none walks to the left, so a run is
// always walked from its left (or, upright, its bottom) end.
constexpr int Directions[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};

bool InsideWell(int x, int y) {
    return x >= 0 && x < boardGeometry.width && y >= 0 && y < boardGeometry.height;
}

int32_t KindAt(int x, int y) {
    return board[y][x] & ~RemovalMark;
}

// A quick test that TestRun would find a run: the two cells after (x, y) hold its kind.
bool NextTwoMatch(int x, int y, int dx, int dy, int32_t kind) {
    return InsideWell(x + 2 * dx, y + 2 * dy) && KindAt(x + dx, y + dy) == kind &&
           KindAt(x + 2 * dx, y + 2 * dy) == kind;
}

// Drops the unmarked cells of every line to the bottom, in their order, and empties
// the rows above them.
void CollapseMarked() {
    for (int x = 0; x < boardGeometry.width; ++x) {
        int to = 0;
        for (int y = 0; y < boardGeometry.height; ++y) {
            const int32_t cell = board[y][x];
            if ((cell & RemovalMark) == 0) {
                board[to++][x] = cell;
            }
        }
        for (; to < boardGeometry.height; ++to) {
            board[to][x] = CellEmpty;
        }
    }
}

} // namespace

bool TestRun(int x, int y, int dx, int dy) {
    if (!InsideWell(x, y)) {
        return false;
    }
    const int32_t kind = KindAt(x, y);
    if (kind == CellEmpty) {
        return false;
    }
    int n = 0;
    for (int cx = x, cy = y; InsideWell(cx, cy) && KindAt(cx, cy) == kind; cx += dx, cy += dy) {
        ++n;
    }
    if (n < 3) {
        return false;
    }
    // Each cell scores the row of the cell after it along the walk, not its own.
    for (int i = 0, cx = x, cy = y; i < n; ++i) {
        board[cy][cx] |= RemovalMark;
        cx += dx;
        cy += dy;
        gameState.score += cy + gameState.level;
    }
    return true;
}

void ResolveMatches() {
    for (int pass = 0;; ++pass) {
        bool found = false;
        for (int x = 0; x < boardGeometry.width; ++x) {
            for (int y = 0; y < boardGeometry.height; ++y) {
                const int32_t kind = KindAt(x, y);
                if (kind == CellEmpty) {
                    continue; // starts no run in any direction
                }
                for (const auto& d : Directions) {
                    if (NextTwoMatch(x, y, d[0], d[1], kind) && TestRun(x, y, d[0], d[1])) {
                        found = true;
                        break;
                    }
                }
            }
        }
        if (pass == 0) {
            FrontEnd.SetFace(found ? FaceWink : FaceNeutral);
        }
        if (found) {
            CollapseMarked();
            FrontEnd.PlayClearSound();
        }
        FrontEnd.InvalidateAll();
        if (!found) {
            return;
        }
    }
}
