// The four status faces, drawn on the 18 by 18 field inside the tile frame:
// '.' the pale grey ground, 'K' black, 'Y' yellow, 'W' white. The disc is 16
// pixels across with a one-pixel black outline; the eyes are small crosses in
// its upper half, the mouth is in its lower half.
#pragma once

constexpr int FaceField = 18;

using FacePicture = const char* const[FaceField];

// clang-format off
constexpr FacePicture FaceNeutralArt = {
    "..................",
    "......KKKKKK......",
    "....KKYYYYYYKK....",
    "...KYYYYYYYYYYK...",
    "..KYYYYYYYYYYYYK..",
    "..KYYKYYYYYYKYYK..",
    ".KYYKKKYYYYKKKYYK.",
    ".KYYYKYYYYYYKYYYK.",
    ".KYYYYYYYYYYYYYYK.",
    ".KYYYYYYYYYYYYYYK.",
    ".KYYYYYYYYYYYYYYK.",
    ".KYYYKKKKKKKKYYYK.",
    "..KYYYYYYYYYYYYK..",
    "..KYYYYYYYYYYYYK..",
    "...KYYYYYYYYYYK...",
    "....KKYYYYYYKK....",
    "......KKKKKK......",
    "..................",
};

// The wink: FaceHappyArt with the right-hand eye turned into a sparkle.
constexpr FacePicture FaceWinkArt = {
    "..................",
    "......KKKKKK......",
    "....KKYYYYYYKK....",
    "...KYYYYYYYYKYK...",
    "..KYYYYYYYYYKYYK..",
    "..KYYKYYYYYKWKYK..",
    ".KYYKKKYYKKWWWKKK.",
    ".KYYYKYYYYYKWKYYK.",
    ".KYYYYYYYYYYKYYYK.",
    ".KYYYYYYYYYYKYYYK.",
    ".KYYKYYYYYYYYKYYK.",
    ".KYYYKYYYYYYKYYYK.",
    "..KYYYKKKKKKYYYK..",
    "..KYYYYYYYYYYYYK..",
    "...KYYYYYYYYYYK...",
    "....KKYYYYYYKK....",
    "......KKKKKK......",
    "..................",
};

constexpr FacePicture FaceHappyArt = {
    "..................",
    "......KKKKKK......",
    "....KKYYYYYYKK....",
    "...KYYYYYYYYYYK...",
    "..KYYYYYYYYYYYYK..",
    "..KYYKYYYYYYKYYK..",
    ".KYYKKKYYYYKKKYYK.",
    ".KYYYKYYYYYYKYYYK.",
    ".KYYYYYYYYYYYYYYK.",
    ".KYYYYYYYYYYYYYYK.",
    ".KYYKYYYYYYYYKYYK.",
    ".KYYYKYYYYYYKYYYK.",
    "..KYYYKKKKKKYYYK..",
    "..KYYYYYYYYYYYYK..",
    "...KYYYYYYYYYYK...",
    "....KKYYYYYYKK....",
    "......KKKKKK......",
    "..................",
};

constexpr FacePicture FaceSadArt = {
    "..................",
    "......KKKKKK......",
    "....KKYYYYYYKK....",
    "...KYYYYYYYYYYK...",
    "..KYYYYYYYYYYYYK..",
    "..KYYKYYYYYYKYYK..",
    ".KYYKKKYYYYKKKYYK.",
    ".KYYYKYYYYYYKYYYK.",
    ".KYYYYYYYYYYYYYYK.",
    ".KYYYYYYYYYYYYYYK.",
    ".KYYYYKKKKKKYYYYK.",
    ".KYYYKYYYYYYKYYYK.",
    "..KYKYYYYYYYYKYK..",
    "..KYYYYYYYYYYYYK..",
    "...KYYYYYYYYYYK...",
    "....KKYYYYYYKK....",
    "......KKKKKK......",
    "..................",
};
// clang-format on
