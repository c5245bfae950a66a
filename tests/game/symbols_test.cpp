// The symbols on the jewels: the Game menu item, the tiles it chooses, and
// the setting stored under its own key beside the options record.
#include "tests/game/game_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using Symbols = GameTest;

// The stored value of the Symbols key; `found` tells whether there is one.
std::vector<uint8_t> StoredSymbols(bool* found) {
    std::vector<uint8_t> value(8);
    ULONG size = ULONG(value.size());
    HINI ini = PrfOpenProfile(NULLHANDLE, "Trilith.INI");
    *found = PrfQueryProfileData(ini, "Trilith", "Symbols", value.data(), &size);
    PrfCloseProfile(ini);
    value.resize(*found ? size : 0);
    return value;
}

void StoreSymbols(const std::vector<uint8_t>& value) {
    HINI ini = PrfOpenProfile(NULLHANDLE, "Trilith.INI");
    ASSERT_TRUE(PrfWriteProfileData(ini, "Trilith", "Symbols", value.data(), ULONG(value.size())));
    PrfCloseProfile(ini);
}

// One jewel of each kind along the bottom row, shown at once.
void LayOutTheSixKinds() {
    for (int kind = 0; kind < 6; ++kind) {
        board[0][kind] = CellBlue + kind;
    }
    InvalidateAll();
    UpdateNow();
}

std::vector<int> BottomRow() {
    std::vector<int> row;
    for (int kind = 0; kind < 6; ++kind) {
        row.push_back(ShownTile(kind, 0));
    }
    return row;
}

const std::vector<int> PlainJewels = {50, 51, 52, 53, 54, 55};
const std::vector<int> SymbolJewels = {90, 91, 92, 93, 94, 95};

bool NotSavedOpen() {
    return ActiveDialog("Scores not saved") != NULLHANDLE;
}

TEST_F(Symbols, AreOffAtFirstAndChosenFromTheMenuShowOnEveryJewelAndLastAcrossRuns) {
    Then([] {
        EXPECT_FALSE(Checked(IDM_SYMBOLS));
        LayOutTheSixKinds();
        EXPECT_EQ(BottomRow(), PlainJewels);
        ExpectWellShowsBoard(); // the falling piece too
        bool found = true;
        StoredSymbols(&found);
        EXPECT_FALSE(found) << "nothing is written until the player chooses";
        Command(IDM_SYMBOLS);
    });
    Then([] {
        EXPECT_TRUE(Checked(IDM_SYMBOLS));
        EXPECT_EQ(symbols, 1);
        EXPECT_EQ(BottomRow(), SymbolJewels);
        ExpectWellShowsBoard();
        EXPECT_EQ(ShownStatusRow(), ExpectedStatusRow());
        bool found = false;
        EXPECT_EQ(StoredSymbols(&found), (std::vector<uint8_t>{1}));
        EXPECT_EQ(StoredRecord().sound, 0); // the record stays as it was
        Picture("symbols-on");
    });
    EXPECT_EQ(Run(), 0);

    Restart();
    Then([] {
        EXPECT_TRUE(Checked(IDM_SYMBOLS));
        LayOutTheSixKinds();
        EXPECT_EQ(BottomRow(), SymbolJewels);
        Command(IDM_SYMBOLS);
    });
    Then([] {
        EXPECT_FALSE(Checked(IDM_SYMBOLS));
        EXPECT_EQ(BottomRow(), PlainJewels);
        ExpectWellShowsBoard();
        bool found = false;
        EXPECT_EQ(StoredSymbols(&found), (std::vector<uint8_t>{0}));
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(Symbols, OnlyAStoredOneByteOneTurnsThemOn) {
    struct Case {
        const char* what;
        std::vector<uint8_t> stored;
        bool on;
    };
    const Case cases[] = {
        {"one", {1}, true},           {"zero", {0}, false},    {"two", {2}, false},
        {"two bytes", {1, 0}, false}, {"no bytes", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        StoreSymbols(c.stored);
        Then([&c] {
            EXPECT_EQ(Checked(IDM_SYMBOLS), c.on);
            LayOutTheSixKinds();
            EXPECT_EQ(BottomRow(), c.on ? SymbolJewels : PlainJewels);
        });
        EXPECT_EQ(Run(), 0);
    }
}

// What the screen shows of a top-level window, pixel for pixel.
std::vector<uint32_t> ScreenOf(HWND window) {
    const PixelBuffer shown = HeadlessScreen(window);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < shown.height; ++y) {
        pixels.insert(pixels.end(), shown.pixels + y * shown.stride,
                      shown.pixels + y * shown.stride + shown.width);
    }
    return pixels;
}

TEST_F(Symbols, LeaveThePauseBannerGameOverAndTheHighScoresAsTheyAre) {
    // The same game twice, without and with symbols: everything but the
    // jewels looks the same.
    std::vector<uint32_t> banner[2], table[2];
    for (int on = 0; on < 2; ++on) {
        SCOPED_TRACE(on);
        Restart();
        std::filesystem::remove("Trilith.INI");
        StoreSymbols({uint8_t(on)});
        Then([] { Press(PmKeyReturn); });
        Then([&banner, on] {
            ASSERT_EQ(gameState.paused, 1);
            EXPECT_EQ(ShownStatusRow(), ExpectedStatusRow());
            ExpectWellShowsBoard();
            banner[on] = ScreenOf(frontEndHandles.hwndFrame);
            Press(PmKeyReturn);
        });
        Then([] {
            BlockTheWell();
            Press(PmKeyDown);
        });
        When([] { return ActiveDialog("Congratulations") != NULLHANDLE; },
             [] {
                 EXPECT_EQ(ShownTile(2, boardGeometry.height / 2 + 1), TILE_LETTER_G);
                 EXPECT_EQ(ShownTile(5, boardGeometry.height / 2 - 1), TILE_LETTER_R);
                 ExpectWellShowsBoard();
                 Type("Ann");
                 Press(PmKeyReturn);
             });
        When([] { return ActiveDialog("High Scores") != NULLHANDLE; },
             [&table, on] {
                 table[on] = ScreenOf(ActiveDialog("High Scores"));
                 Press(PmKeyReturn);
             });
        EXPECT_EQ(Run(), 0);
    }
    EXPECT_EQ(banner[0], banner[1]);
    EXPECT_FALSE(table[0].empty());
    EXPECT_EQ(table[0], table[1]);
}

TEST_F(Symbols, AFailedSaveIsSaidAndTheChoiceGoesWithTheNextSaveThatWorks) {
    int held = -1;
    Then([&held] {
        // Another copy holds the profile's lock for longer than a save waits.
        held = open("Trilith.INI.lock", O_RDWR | O_CREAT, 0644);
        ASSERT_GE(held, 0);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        Command(IDM_SYMBOLS);
    });
    When(NotSavedOpen, [&held] {
        EXPECT_TRUE(Checked(IDM_SYMBOLS));
        EXPECT_EQ(symbols, 1);
        flock(held, LOCK_UN);
        close(held);
        Press(PmKeyReturn);
    });
    When([] { return !NotSavedOpen(); }, [] { Command(IDM_SOUND); });
    Then([] {
        bool found = false;
        EXPECT_EQ(StoredSymbols(&found), (std::vector<uint8_t>{1}));
        EXPECT_EQ(StoredRecord().sound, 1);
    });
    EXPECT_EQ(Run(), 0);
}

// Colour vision deficiency as Machado, Oliveira and Fernandes (2009)
// simulate it at full severity: a matrix over linear RGB.
struct Deficiency {
    const char* name;
    double m[3][3];
};
const Deficiency Deficiencies[] = {
    {"protanopia",
     {{0.152286, 1.052583, -0.204868},
      {0.114503, 0.786281, 0.099216},
      {-0.003882, -0.048116, 1.051998}}},
    {"deuteranopia",
     {{0.367322, 0.860646, -0.227968},
      {0.280085, 0.672501, 0.047413},
      {-0.011820, 0.042940, 0.968881}}},
    {"tritanopia",
     {{1.255528, -0.076749, -0.178779},
      {-0.078411, 0.930809, 0.147602},
      {0.004733, 0.691367, 0.303900}}},
};

using Lab = std::array<double, 3>;

double Linear(uint32_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The colour that the deficiency sees, in CIELAB (D65).
Lab Seen(uint32_t rgb, const Deficiency& d) {
    const double in[3] = {Linear(rgb >> 16 & 0xFF), Linear(rgb >> 8 & 0xFF), Linear(rgb & 0xFF)};
    double l[3];
    for (int i = 0; i < 3; ++i) {
        l[i] = std::clamp(d.m[i][0] * in[0] + d.m[i][1] * in[1] + d.m[i][2] * in[2], 0.0, 1.0);
    }
    const double xyz[3] = {(0.4124 * l[0] + 0.3576 * l[1] + 0.1805 * l[2]) / 0.95047,
                           0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2],
                           (0.0193 * l[0] + 0.1192 * l[1] + 0.9505 * l[2]) / 1.08883};
    double f[3];
    for (int i = 0; i < 3; ++i) {
        f[i] = xyz[i] > 216.0 / 24389 ? std::cbrt(xyz[i]) : (24389.0 / 27 * xyz[i] + 16) / 116;
    }
    return {116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
}

double Difference(const Lab& a, const Lab& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// Two colours closer than this (CIE76) are nearly alike; the closest pair of
// the six for normal vision, blue and magenta, lies 58 apart.
constexpr double NearlyAlike = 35;
// Of the 18 x 18 pixels inside a tile's frame, at least this many must tell
// two kinds apart, for a player who sees the two colours nearly alike.
constexpr int EnoughPixels = 40;

// The inner field of the jewel of each kind on the bottom row, as shown.
std::array<std::vector<uint32_t>, 6> ShownKinds() {
    std::array<std::vector<uint32_t>, 6> kinds;
    for (int kind = 0; kind < 6; ++kind) {
        for (int y = 1; y < TILE_SIZE - 1; ++y) {
            for (int x = 1; x < TILE_SIZE - 1; ++x) {
                kinds[kind].push_back(
                    HeadlessPixel(frontEndHandles.hwndClient, CellSize * kind + x, y));
            }
        }
    }
    return kinds;
}

const char* const KindNames[] = {"blue", "green", "cyan", "red", "magenta", "yellow"};

TEST_F(Symbols, TellApartTheKindsThatAColourDeficiencySeesNearlyAlike) {
    std::array<std::vector<uint32_t>, 6> shown[2];
    Then([&shown] {
        LayOutTheSixKinds();
        shown[0] = ShownKinds();
        Command(IDM_SYMBOLS);
    });
    Then([&shown] { shown[1] = ShownKinds(); });
    EXPECT_EQ(Run(), 0);

    std::printf("%-13s %-16s %7s %10s %9s\n", "deficiency", "kinds", "colour", "aid off", "aid on");
    int nearPairs = 0;
    for (const Deficiency& d : Deficiencies) {
        for (int a = 0; a < 6; ++a) {
            for (int b = a + 1; b < 6; ++b) {
                // The colours alone: without the aid the whole field is the
                // jewel's colour.
                const double colours = Difference(Seen(shown[0][a][0], d), Seen(shown[0][b][0], d));
                if (colours >= NearlyAlike) {
                    continue;
                }
                ++nearPairs;
                int apart[2] = {0, 0};
                for (int aid = 0; aid < 2; ++aid) {
                    for (size_t p = 0; p < shown[aid][a].size(); ++p) {
                        apart[aid] += Difference(Seen(shown[aid][a][p], d),
                                                 Seen(shown[aid][b][p], d)) >= NearlyAlike;
                    }
                }
                std::printf("%-13s %-16s %7.1f %7d px %6d px\n", d.name,
                            (std::string(KindNames[a]) + "/" + KindNames[b]).c_str(), colours,
                            apart[0], apart[1]);
                SCOPED_TRACE(std::string(d.name) + " " + KindNames[a] + "/" + KindNames[b]);
                EXPECT_EQ(apart[0], 0) << "plain jewels differ only in colour";
                EXPECT_GE(apart[1], EnoughPixels);
            }
        }
    }
    // Green and yellow for the red-green deficiencies, green and cyan for
    // tritanopia, at the least.
    EXPECT_GE(nearPairs, 3);
}

} // namespace
