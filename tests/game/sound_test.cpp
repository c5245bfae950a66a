// The beeps of a landing and of each cascade step, and the picture that
// stays on the screen while they sound.
#include "game_fixture.h"

namespace {

using Sound = GameTest;

struct Tone {
    uint32_t frequency, milliseconds;
    bool operator==(const Tone&) const = default;
};

const std::vector<Tone> Landing = {{250, 5}, {100, 5}};
const std::vector<Tone> Clearing = {{100, 3}, {100, 3}, {250, 2}, {50, 2},  {300, 3},
                                    {200, 3}, {500, 2}, {100, 2}, {500, 3}, {300, 3}};

// The tones sounded since the log held `from` of them.
std::vector<Tone> Sounded(size_t from = 0) {
    std::vector<Tone> tones;
    for (size_t i = from; i < HeadlessTones().size(); ++i) {
        tones.push_back(Tone{HeadlessTones()[i].frequency, HeadlessTones()[i].milliseconds});
    }
    return tones;
}

std::vector<Tone> Joined(std::initializer_list<std::vector<Tone>> parts) {
    std::vector<Tone> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Column 4 (where the piece falls) holds two blues; the piece is blue, green,
// red from the bottom. Landing makes a run of three blues upright; after it
// collapses the green lies between two greens on the bottom row, a second
// run; then the red alone is left.
void TwoStepCascade() {
    BlockTheWell();
    for (int y = 0; y < boardGeometry.height; ++y) {
        board[y][4] = CellEmpty;
    }
    board[0][4] = CellBlue;
    board[1][4] = CellBlue;
    board[0][2] = CellGreen;
    board[0][3] = CellGreen;
    gameState.pieceX = 4;
    board[gameState.pieceY][4] = CellBlue;
    board[gameState.pieceY + 1][4] = CellGreen;
    board[gameState.pieceY + 2][4] = CellRed;
    InvalidateAll();
}

void PieceOnTheFloor() {
    BlockTheWell();
    for (int y = 0; y < gameState.pieceY; ++y) {
        board[y][gameState.pieceX] = CellEmpty;
    }
    InvalidateAll();
}

TEST_F(Sound, ALandingPlaysOneClearingSequencePerCascadeStepThenTheLanding) {
    struct Case {
        const char* name;
        int32_t sound;
        void (*arrange)();
        std::vector<Tone> tones;
    };
    const Case cases[] = {
        {"two cascade steps", 1, TwoStepCascade, Joined({Clearing, Clearing, Landing})},
        {"no runs", 1, PieceOnTheFloor, Landing},
        {"any value but 0 is on", 7, PieceOnTheFloor, Landing},
        {"off", 0, TwoStepCascade, {}},
    };
    for (const Case& c : cases) {
        auto start = std::make_shared<uint32_t>();
        auto logged = std::make_shared<size_t>();
        Then([&c, start, logged] {
            NewGame();
            c.arrange();
            options.sound = c.sound;
            *logged = HeadlessTones().size();
            *start = HeadlessNow();
            Press(PmKeySpace);
        });
        Then([&c, start, logged] {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(Sounded(*logged), c.tones);
            if (!c.tones.empty()) {
                // Each tone ends before the next begins, the silent ones included.
                const HeadlessTone& last = HeadlessTones().back();
                const uint32_t expected = c.tones.size() == 2 ? 20 : 80;
                EXPECT_EQ(last.at + last.milliseconds - *start, expected);
            }
        });
    }
    EXPECT_EQ(Run(), 0);
}

// The first clearing sounds over the runs still standing (the collapse is
// not yet marked for painting), the second over the well after the second
// collapse; the well between the two is never shown. The landing sounds
// over the final well, before the next piece.
TEST_F(Sound, EachSequenceSoundsOverThePictureOfItsMoment) {
    std::vector<std::vector<int32_t>> shown;
    Then([&] {
        options.sound = 1;
        TwoStepCascade();
        HeadlessOnTone([&](const HeadlessTone&) {
            const size_t n = HeadlessTones().size();
            if (n != 1 && n != 11 && n != 21) {
                return; // the first tone of each sequence
            }
            SCOPED_TRACE(n);
            if (n != 1) {
                ExpectWellShowsBoard();
            }
            EXPECT_EQ(ShownStatusRow(), ExpectedStatusRow());
            EXPECT_EQ(ShownTile(1, boardGeometry.height), TILE_FACE_WINK);
            shown.push_back({ShownTile(2, 0), ShownTile(3, 0), ShownTile(4, 0), ShownTile(4, 1),
                             ShownTile(4, 2), ShownTile(4, 3), ShownTile(4, 4)});
            Picture("tone-" + std::to_string(n));
        });
        Press(PmKeySpace);
    });
    Then([&] {
        HeadlessOnTone(nullptr);
        constexpr int G = TILE_JEWEL_GREEN, B = TILE_JEWEL_BLUE, R = TILE_JEWEL_RED;
        const std::vector<std::vector<int32_t>> expected = {
            {G, G, B, B, B, G, R}, // (2, 0), (3, 0), then column 4 from the floor up
            {0, 0, R, 0, 0, 0, 0},
            {0, 0, R, 0, 0, 0, 0},
        };
        EXPECT_EQ(shown, expected);
    });
    EXPECT_EQ(Run(), 0);
}

void (*programClearSound)() = nullptr;
void (*programLandingSound)() = nullptr;
int soundCalls = 0;

// From the second clearing on, the well shown is the well as it stands.
void ClearSoundThenLook() {
    programClearSound();
    if (++soundCalls > 1) {
        ExpectWellShowsBoard();
    }
    EXPECT_EQ(ShownStatusRow(), ExpectedStatusRow());
}

void LandingSoundThenLook() {
    programLandingSound();
    ++soundCalls;
    ExpectWellShowsBoard();
}

TEST_F(Sound, SoundOffStillPaintsBeforeGoingOn) {
    Then([] {
        programClearSound = FrontEnd.PlayClearSound;
        programLandingSound = FrontEnd.PlayLandingSound;
        FrontEnd.PlayClearSound = ClearSoundThenLook;
        FrontEnd.PlayLandingSound = LandingSoundThenLook;
        soundCalls = 0;
        TwoStepCascade();
        Press(PmKeySpace);
    });
    Then([] {
        EXPECT_EQ(soundCalls, 3);
        EXPECT_TRUE(HeadlessTones().empty());
    });
    EXPECT_EQ(Run(), 0);
}

} // namespace
