// Ids shared by the program and its resources: menu items, dialogs and their
// controls, tile bitmaps and the icon.
#pragma once

// The frame window's resource id: menu 1 and pointer (icon) 1.
#define ID_MAINWND 1

// Menu items. The submenu ids 110, 120 and 799 never arrive as commands.
#define IDM_GAME 110
#define IDM_NEW 111
#define IDM_PAUSE 112
#define IDM_HIGHSCORES 114
#define IDM_SOUND 115
#define IDM_SYMBOLS 130 // the symbols on the jewels
#define IDM_EASY 116
#define IDM_NORMAL 117
#define IDM_HARD 118
#define IDM_EXIT 119
#define IDM_HELP 120
#define IDM_ABOUT 125
#define IDM_LEVEL 799
#define IDM_LEVEL0 800 // level d is IDM_LEVEL0 + d, d = 0..9
#define IDM_LEVEL9 809
#define IDM_SEPARATOR 65535

// Dialog templates.
#define IDD_ABOUT 2
#define IDD_NAME 300
#define IDD_HIGHSCORES 400
#define IDD_NOT_SAVED 500
#define IDD_NOT_READ 510
#define IDD_SET_ASIDE 520

// Controls of the About dialog (its OK button is DID_OK).
#define IDC_ABOUT_FRAME 100
#define IDC_ABOUT_ICON 101
#define IDC_ABOUT_TITLE 102
#define IDC_ABOUT_VERSION 103
#define IDC_ABOUT_CREDIT1 104
#define IDC_ABOUT_CREDIT2 105

// Controls of the name dialog (its "Yeah!" button is DID_OK).
#define IDC_NAME_FRAME 100
#define IDC_NAME_PROMPT 102
#define IDC_NAME_SCORE_LABEL 103
#define IDC_NAME_SCORE 410
#define IDC_NAME_ENTRY 411

// Controls of the High Scores dialog (its OK button is DID_OK).
#define IDC_SCORES_FRAME 101
#define IDC_SCORES_GROUP 102
#define IDC_SCORES_NAME0 110  // name of rank r is IDC_SCORES_NAME0 + r, r = 0..9
#define IDC_SCORES_SCORE0 120 // score of rank r is IDC_SCORES_SCORE0 + r

// Frames of the boxes that say a save failed, the profile could not be read
// at start, and a damaged profile was set aside.
#define IDC_NOT_SAVED_FRAME 501
#define IDC_NOT_READ_FRAME 511
#define IDC_SET_ASIDE_FRAME 521
// Their controls, alike in each (the OK button is DID_OK): what happened, the
// reason or the file in red, set as the box opens, and what follows.
#define IDC_NOTICE_LABEL 502
#define IDC_NOTICE_TEXT 503
#define IDC_NOTICE_AFTER 504

// Tile bitmaps. A TileId is the resource id of one tile, 50 to 80.
typedef int TileId;

#define TILE_FIRST 50
#define TILE_COUNT 31
#define TILE_LAST 80

#define TILE_JEWEL_BLUE 50 // CellValue v (1..13) is drawn with tile 49 + v
#define TILE_JEWEL_GREEN 51
#define TILE_JEWEL_CYAN 52
#define TILE_JEWEL_RED 53
#define TILE_JEWEL_MAGENTA 54
#define TILE_JEWEL_YELLOW 55
#define TILE_LETTER_G 56
#define TILE_LETTER_A 57
#define TILE_LETTER_M 58
#define TILE_LETTER_E 59
#define TILE_LETTER_O 60
#define TILE_LETTER_V 61
#define TILE_LETTER_R 62
#define TILE_DIGIT_0 63 // digit d is TILE_DIGIT_0 + d
#define TILE_DIGIT_9 72
#define TILE_LETTER_P 73
#define TILE_LETTER_U 74
#define TILE_LETTER_S 75
#define TILE_LETTER_D 76
#define TILE_FACE_NEUTRAL 77
#define TILE_FACE_WINK 78
#define TILE_FACE_HAPPY 79
#define TILE_FACE_SAD 80

// The jewels with their symbols, drawn instead of tiles 50 to 55 while the
// player has asked for symbols: jewel kind k (CellValue k + 1) is
// SYMBOL_TILE_FIRST + k.
#define SYMBOL_TILE_FIRST 90
#define SYMBOL_TILE_COUNT 6

#define TILE_SIZE 20 // pixels each way
#define ICON_SIZE 32
