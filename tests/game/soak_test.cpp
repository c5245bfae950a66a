// An hour of play by a random hand: keys, typed letters and menu commands at
// level 9, dialogs opened and closed at random. Nothing may fault (the CI
// runs this under the sanitizers), and the screen keeps showing the game.
#include "game_fixture.h"

#include <random>

namespace {

using Soak = GameTest;

constexpr uint32_t AnHour = 60 * 60 * 1000;

uint32_t CountingSeconds() {
    static uint32_t seconds = 0;
    return ++seconds; // every game draws other pieces
}

TEST_F(Soak, AnHourOfRandomKeysAndCommandsAtLevelNine) {
    FrontEnd.CalendarSeconds = CountingSeconds;
    const PmHostKey keys[] = {PmKeyLeft,     PmKeyRight,  PmKeyUp,          PmKeyDown,
                              PmKeySpace,    PmKeyHome,   PmKeyEnd,         PmKeyPageUp,
                              PmKeyPageDown, PmKeyReturn, PmKeyKeypadEnter, PmKeyEscape,
                              PmKeyTab,      PmKeyA,      PmKey5,           PmKeyF10};
    const USHORT commands[] = {IDM_PAUSE, IDM_HIGHSCORES, IDM_SOUND,  IDM_EASY, IDM_NORMAL,
                               IDM_HARD,  IDM_ABOUT,      IDM_LEVEL9, 113};
    std::mt19937 random(20261222);
    int waits = 0, games = 0, dialogs = 0;
    bool quitting = false, wasOver = false;
    HeadlessOnWait([&] {
        if (HeadlessNow() >= AnHour) {
            if (!quitting) {
                quitting = true;
                WinPostMsg(frontEndHandles.hwndClient, WM_QUIT, MPVOID, MPVOID);
            }
            return;
        }
        if (waits++ == 0) {
            Command(IDM_LEVEL9);
            return;
        }
        games += gameState.gameOver && !wasOver;
        wasOver = gameState.gameOver;
        dialogs += WinQueryActiveWindow(HWND_DESKTOP) != frontEndHandles.hwndFrame;
        if (waits % 2000 == 0) {
            ASSERT_GE(gameState.level, 0);
            ASSERT_LE(gameState.level, 9);
            ASSERT_GE(gameState.face, FaceNeutral);
            ASSERT_LE(gameState.face, FaceSad);
            ExpectWellShowsBoard();
            EXPECT_EQ(ShownStatusRow(), ExpectedStatusRow());
        }
        const int roll = std::uniform_int_distribution<int>(0, 99)(random);
        if (roll < 60) {
            return; // time passes
        }
        if (roll < 94) {
            Press(keys[random() % std::size(keys)]);
        } else if (roll < 98) {
            const char letter[2] = {static_cast<char>('a' + random() % 26), '\0'};
            Type(letter);
        } else {
            Command(commands[random() % std::size(commands)]);
        }
    });
    EXPECT_EQ(TrilithMain(), 0);
    HeadlessOnWait(nullptr);
    // The hand did play: games ended and dialogs were open for a while.
    EXPECT_GT(games, 5);
    EXPECT_GT(dialogs, 100);
    std::printf("%d waits, %d games ended, %d waits inside dialogs\n", waits, games, dialogs);
}

} // namespace
