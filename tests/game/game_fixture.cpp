/*
 * Runs the whole program on a headless window layer and reads back its pixels, dialogs and stored
 * profile for comparison with the engine's state. GameTest gives each test a temporary current
 * directory, and Restart brings engine, options and front end to a known start. Steps are queued
 * with Then and When before Run enters TrilithMain; a hook called at each wait carries them out in
 * order and finally closes the window. The free functions serve such steps, either by feeding in
 * input or by reading what is shown or saved.
 */
#include "tests/game/game_fixture.h"

#include "resources/data.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

// Copied before any test runs, so that Restart and TearDown can undo replaced services.
const FrontEndServices programStartServices = FrontEnd;

uint32_t FixedSeconds() {
    return 1000000u;
}

// Whether the shown 20 x 20 block of cell (x, y) is the tile's picture.
bool ShowsPicture(int x, int y, const BitmapResource& tile) {
    for (int row = 0; row < TILE_SIZE; ++row) {
        for (int col = 0; col < TILE_SIZE; ++col) {
            // Window coordinates grow upwards while picture rows run from the top, so picture row
            // 0 is read at offset TILE_SIZE - 1 above the cell's lower edge.
            const uint32_t shown = HeadlessPixel(frontEndHandles.hwndClient, CellSize * x + col,
                                                 CellSize * y + TILE_SIZE - 1 - row);
            if (shown != tile.pixels[row * tile.width + col]) {
                return false;
            }
        }
    }
    return true;
}

bool ShowsPaleGrey(int x, int y) {
    for (int row = 0; row < CellSize; ++row) {
        for (int col = 0; col < CellSize; ++col) {
            if (HeadlessPixel(frontEndHandles.hwndClient, CellSize * x + col, CellSize * y + row) !=
                0xCCCCCCu) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

int ShownTile(int x, int y) {
    if (ShowsPaleGrey(x, y)) {
        return 0;
    }
    for (int k = 0; k < TILE_COUNT; ++k) {
        if (ShowsPicture(x, y, TileBitmaps[k])) {
            return TILE_FIRST + k;
        }
    }
    for (int k = 0; k < SYMBOL_TILE_COUNT; ++k) {
        if (ShowsPicture(x, y, SymbolTileBitmaps[k])) {
            return SYMBOL_TILE_FIRST + k;
        }
    }
    // Matches no tile number, so a partly drawn cell fails its comparison.
    return -1;
}

std::vector<int> ShownStatusRow() {
    std::vector<int> row;
    for (int x = 0; x < boardGeometry.width; ++x) {
        // The status row lies directly above the well's top row.
        row.push_back(ShownTile(x, boardGeometry.height));
    }
    return row;
}

std::vector<int> ExpectedStatusRow() {
    std::vector<int> row;
    if (gameState.paused) {
        // The happy face is expected during a pause whatever gameState.face holds.
        row = {TILE_DIGIT_0 + gameState.level,
               TILE_FACE_HAPPY,
               TILE_LETTER_P,
               TILE_LETTER_A,
               TILE_LETTER_U,
               TILE_LETTER_S,
               TILE_LETTER_E,
               TILE_LETTER_D};
    } else {
        row = {TILE_DIGIT_0 + gameState.level, gameState.face};
        const int digits = boardGeometry.width - 2;
        std::vector<int> score(digits);
        int rest = gameState.score;
        // Fills from the right with leading zeros: with five digits, 1234 becomes 0 1 2 3 4.
        // Higher digits that do not fit are dropped.
        for (int k = digits - 1; k >= 0; --k, rest /= 10) {
            score[k] = TILE_DIGIT_0 + rest % 10;
        }
        row.insert(row.end(), score.begin(), score.end());
    }
    // Pads the eight paused tiles with blanks (0) in a wider well and cuts them in a narrower one.
    row.resize(boardGeometry.width);
    return row;
}

void ExpectWellShowsBoard() {
    for (int y = 0; y < boardGeometry.height; ++y) {
        for (int x = 0; x < boardGeometry.width; ++x) {
            // A jewel marked for removal is still expected to show its own tile.
            const int value = board[y][x] & ~RemovalMark;
            int expected = gameState.paused || value == 0 ? 0 : TILE_FIRST - 1 + value;
            if (symbols != 0 && expected >= TILE_JEWEL_BLUE && expected <= TILE_JEWEL_YELLOW) {
                // Moves the jewel range onto the symbol tiles, blue landing on SYMBOL_TILE_FIRST;
                // letters lie outside the range and keep their tiles.
                expected += SYMBOL_TILE_FIRST - TILE_JEWEL_BLUE;
            }
            EXPECT_EQ(ShownTile(x, y), expected) << "cell " << x << ", " << y;
        }
    }
}

bool Checked(USHORT item) {
    // TRUE extends the search to submenus.
    return LONGFROMMR(WinSendMsg(frontEndHandles.hwndMenu, MM_QUERYITEMATTR,
                                 MPFROM2SHORT(item, TRUE), MPFROMSHORT(MIA_CHECKED))) != 0;
}

POINTL ClientSize() {
    RECTL rect{};
    WinQueryWindowRect(frontEndHandles.hwndClient, &rect);
    return POINTL{rect.xRight - rect.xLeft, rect.yTop - rect.yBottom};
}

POINTL FrameCorner() {
    POINTL corner{0, 0};
    WinMapWindowPoints(frontEndHandles.hwndFrame, HWND_DESKTOP, &corner, 1);
    return corner;
}

// Gives NULLHANDLE unless a window other than the main frame is active under exactly this title,
// so it can serve as a When condition.
HWND ActiveDialog(const char* title) {
    const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    if (active == NULLHANDLE || active == frontEndHandles.hwndFrame) {
        return NULLHANDLE;
    }
    char text[64] = "";
    WinQueryWindowText(active, sizeof text, text);
    return std::strcmp(text, title) == 0 ? active : NULLHANDLE;
}

std::string ItemText(HWND dialog, ULONG item) {
    char text[128] = "";
    WinQueryDlgItemText(dialog, item, sizeof text, text);
    return text;
}

OptionsRecord StoredRecord(bool* found) {
    OptionsRecord record{};
    ULONG size = sizeof record;
    bool read = false;
    if (std::filesystem::exists("Trilith.INI")) {
        HINI ini = PrfOpenProfile(NULLHANDLE, "Trilith.INI");
        // The size goes in as the buffer's capacity and comes back as the stored length; a shorter
        // record counts as not found.
        read =
            PrfQueryProfileData(ini, "Trilith", "Options", &record, &size) && size == sizeof record;
        PrfCloseProfile(ini);
    }
    if (found) {
        *found = read;
    }
    // A refused read may have filled part of the record, so a zeroed one is returned.
    return read ? record : OptionsRecord{};
}

void StoreRecord(const OptionsRecord& record) {
    HINI ini = PrfOpenProfile(NULLHANDLE, "Trilith.INI");
    ASSERT_TRUE(PrfWriteProfileData(ini, "Trilith", "Options", &record, sizeof record));
    PrfCloseProfile(ini);
}

void Press(PmHostKey key) {
    HeadlessPress(HeadlessNow(), key);
}

void Type(const char* utf8) {
    HeadlessType(HeadlessNow(), utf8);
}

void Command(USHORT id) {
    // Posted, not sent: the command has not been handled when this returns, so its effect belongs
    // in a later step.
    WinPostMsg(frontEndHandles.hwndClient, WM_COMMAND, MPFROMSHORT(id),
               MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

// Leaves the current piece resting on a full column in an otherwise empty well. Needs a piece in
// play, since its position decides which cells are filled.
void BlockTheWell() {
    for (int y = 0; y < boardGeometry.height; ++y) {
        for (int x = 0; x < boardGeometry.width; ++x) {
            board[y][x] = CellEmpty;
        }
    }
    const int x = gameState.pieceX;
    const int top = gameState.pieceY;
    for (int y = 0; y < top; ++y) {
        // Rows 0 and 1 are blue, 2 and 3 green, 4 and 5 blue again.
        board[y][x] = (y / 2) % 2 == 0 ? CellBlue : CellGreen; // pairs: never three alike
    }
    // The loop above wiped the piece as well, so it is put back, in colours that make no three
    // alike with the column.
    board[top][x] = CellCyan;
    board[top + 1][x] = CellRed;
    board[top + 2][x] = CellCyan;
    InvalidateAll();
}

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytesTo(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void Picture(const std::string& name) {
    const std::filesystem::path folder = TRILITH_PICTURES;
    std::filesystem::create_directories(folder);
    // An expectation, not an assertion, so a picture that cannot be written does not end the step.
    EXPECT_TRUE(HeadlessWriteScreenPng((folder / (name + ".png")).c_str())) << name;
}

void GameTest::SetUp() {
    previous_ = std::filesystem::current_path().string();
    std::string pattern = (std::filesystem::temp_directory_path() / "trilith-game-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    // The profile is opened by a relative name, so this keeps each test's file apart.
    std::filesystem::current_path(directory_);
    Restart();
}

// Leaves the directory alone, so a test can start the program again and find the profile it saved
// before. Queued steps are dropped.
void GameTest::Restart() {
    HeadlessReset();
    ResetEngineForTest();
    options = OptionsRecord{};
    symbols = 0;
    ForgetPendingSavesForTest();
    ResetFrontEndForTest();
    FrontEnd = programStartServices;
    FrontEnd.CalendarSeconds = FixedSeconds; // every game draws the same pieces
    steps_.clear();
}

void GameTest::TearDown() {
    HeadlessReset();
    FrontEnd = programStartServices;
    // Leaves the temporary directory before deleting it.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
}

void GameTest::Then(std::function<void()> action) {
    steps_.push_back(Step{nullptr, std::move(action)});
}

void GameTest::When(std::function<bool()> ready, std::function<void()> action) {
    steps_.push_back(Step{std::move(ready), std::move(action)});
}

int GameTest::Run(uint32_t limitMs) {
    size_t next = 0;
    bool closing = false;
    bool gaveUp = false;
    HeadlessOnWait([&] {
        // The limit is a reading of the headless clock, not a span from this call. Past it, the
        // failure and the quit message are issued once and no further steps run.
        if (HeadlessNow() > limitMs) {
            if (!gaveUp) {
                gaveUp = true;
                ADD_FAILURE() << "step " << next << " of " << steps_.size()
                              << " was still waiting at " << HeadlessNow() << " ms";
                WinPostMsg(frontEndHandles.hwndClient, WM_QUIT, MPVOID, MPVOID);
            }
            return;
        }
        if (next < steps_.size()) {
            Step& step = steps_[next];
            if (!step.ready || step.ready()) {
                // Advanced before the action, so a wait entered from inside it, as by a dialog's
                // message loop, goes on to the next step instead of repeating this one.
                ++next;
                step.action();
            }
        } else if (!closing) {
            closing = true;
            WinPostMsg(frontEndHandles.hwndFrame, WM_CLOSE, MPVOID, MPVOID);
        }
    });
    const int status = TrilithMain();
    // The hook refers to this function's locals and must be gone before they are.
    HeadlessOnWait(nullptr);
    // Catches a program that ended by itself before the queue was empty.
    EXPECT_EQ(next, steps_.size()) << "steps left undone";
    return status;
}
