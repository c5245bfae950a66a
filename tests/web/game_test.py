"""The game in the browser (page/): the well, the keys, the menu, a whole
game to its end with the name and the High Scores dialogs, and the high
score kept through a reload and through a tab closed at once."""

import asyncio
import os
import time

from browser import HELPERS, at
from webtest import test

GROUND, RED = 0xCCCCCC, 0xFF0000
# The frame's content: a one-pixel border, the 20-pixel menu bar, the client.
BORDER, MENU, CELL = 1, 20, 20
EASY, NORMAL = (8, 20), (8, 16)  # well width and height, without the status row

CELLS = r"""
// Colours at the middle of every cell of the well, rows from the bottom.
(id, width, height) => {
    const c = document.querySelector(`.window[data-window="${id}"] canvas.content`);
    if (c.width < 20 * width || c.height < 20 * (height + 1)) {
        return []; // not sized to this well (yet)
    }
    const d = trilithTest.shown(c).getImageData(0, 0, c.width, c.height).data;
    const rows = [];
    for (let y = 0; y < height; ++y) {
        const row = [];
        for (let x = 0; x < width; ++x) {
            const px = %d + 20 * x + 10, py = %d + 20 * (height + 1) - 1 - (20 * y + 10);
            const i = 4 * (py * c.width + px);
            row.push((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
        }
        rows.push(row);
    }
    return rows;
}
""" % (BORDER, BORDER + MENU)


async def open_game(ctx):
    page = await ctx.open("page")
    await game_ready(page)
    return page


async def game_ready(page):
    """The frame in its place and the first piece in the Easy well."""
    await page.wait_for("trilithTest.windows().length == 1", what="the game's window")
    await page.wait_for("(%s)(trilithTest.windows()[0].id, 8, 20).flat().some((c) => c != %d)"
                        % (CELLS, GROUND), what="the first piece")


async def well(page, size):
    w = (await page.evaluate("trilithTest.windows()"))[0]
    return await page.evaluate("(%s)(%d, %d, %d)" % (CELLS, w["id"], size[0], size[1]))


def piece(cells):
    """The falling piece: the topmost three filled cells of one column,
    bottom first, and its column. None when the well shows no piece."""
    height = len(cells)
    if height == 0:
        return None
    for x in range(len(cells[0])):
        for y in range(height - 1, 1, -1):
            if cells[y][x] != GROUND:
                if cells[y - 1][x] != GROUND and cells[y - 2][x] != GROUND:
                    return x, [cells[y - 2][x], cells[y - 1][x], cells[y][x]]
                break
    return None


async def wait_piece(page, size, check, what):
    deadline = time.monotonic() + 10
    while True:
        found = piece(await well(page, size))
        if found and check(*found):
            return found
        assert time.monotonic() < deadline, "timed out waiting for " + what
        await asyncio.sleep(0.02)


async def dialog(page, exclude="Trilith"):
    return await page.wait_for(
        "trilithTest.windows().find((w) => w.decorated && w.title != %r)" % exclude,
        what="a dialog")


async def wait_red_name(page):
    """Red pixels in the name column of the High Scores dialog: a name at
    rank 0, the only row drawn in red."""
    d = await dialog(page)
    await page.wait_for("""((id) => {
        const c = document.querySelector(`.window[data-window="${id}"] canvas.content`);
        const data = trilithTest.shown(c).getImageData(0, 0, Math.floor(c.width * 0.6), c.height).data;
        let red = 0;
        for (let i = 0; i < data.length; i += 4) {
            // Red, or red blended into the grey ground at a glyph's edge.
            red += data[i] > 200 && data[i + 1] < 150 && data[i + 1] == data[i + 2] ? 1 : 0;
        }
        return red > 20;
    })(%d)""" % d["id"], what="a red name at rank 0")


def profile_name_at_rank_0(data, table=0):
    """The rank-0 name of a difficulty's table in a downloaded Trilith.INI:
    the 1332-byte options record (version 120) is its one value."""
    record = -1
    for start in range(len(data) - 1332 + 1):
        if data[start:start + 4] == (120).to_bytes(4, "little") and \
                len(data) - start >= 1332:
            record = start
            break
    assert record >= 0, "no options record in the profile"
    entry = data[record + 4 + 440 * table: record + 4 + 440 * table + 36]
    return entry.split(b"\0")[0].decode("latin-1")


@test
async def the_well_appears_in_its_size_where_the_frame_belongs(ctx):
    page = await open_game(ctx)
    w = (await page.evaluate("trilithTest.windows()"))[0]
    width, height = EASY
    assert (w["width"], w["height"]) == (CELL * width + 2 * BORDER,
                                         CELL * (height + 1) + MENU + 2 * BORDER), w
    assert w["title"] == "Trilith", w
    desktop = await page.evaluate("document.getElementById('desktop').getBoundingClientRect()"
                                  ".toJSON()")
    # The frame's lower-left corner at (200, 20), y upward.
    s = w["scale"]
    assert w["left"] == desktop["left"] + 200 * s, (w, desktop)
    assert abs(w["top"] + w["height"] * s - (desktop["bottom"] - 20 * s)) < 0.01, (w, desktop)
    await page.screenshot(os.path.join(ctx.shots, "game-start.png"))


@test
async def left_right_up_and_space_act_on_the_piece(ctx):
    page = await open_game(ctx)
    x, jewels = await wait_piece(page, EASY, lambda x, j: True, "the piece")
    await page.key("Left")
    x, jewels = await wait_piece(page, EASY, lambda nx, j: nx == x - 1 and j == jewels, "left")
    await page.key("Right")
    await page.key("Right")
    x, jewels = await wait_piece(page, EASY, lambda nx, j: nx == x + 2 and j == jewels, "right")
    # Up cycles downwards: (bottom, middle, top) = (a, b, c) becomes (b, c, a).
    a, b, c = jewels
    await page.key("Up")
    await wait_piece(page, EASY, lambda nx, j: nx == x and j == [b, c, a], "the cycle")
    await page.screenshot(os.path.join(ctx.shots, "game-moved.png"))
    # Space drops the piece to the bottom: its column holds its jewels there,
    # unless all three are alike and vanish as a run.
    await page.key("Space")
    landed = [GROUND] * 3 if a == b == c else [b, c, a]
    await page.wait_for("(%s)(trilithTest.windows()[0].id, 8, 20).slice(0, 3).map((r) => r[%d])"
                        ".join() == %r" % (CELLS, x, ",".join(str(v) for v in landed)),
                        what="the piece at the bottom")


@test
async def the_game_menu_opens_by_click_and_by_f10_and_normal_resizes_the_frame(ctx):
    page = await open_game(ctx)
    w = (await page.evaluate("trilithTest.windows()"))[0]
    await page.click(*at(w, 20, BORDER + 10))  # "Game"
    await page.wait_for("trilithTest.windows().length == 2", what="the pull-down by click")
    await page.key("Escape")
    await page.wait_for("trilithTest.windows().length == 1", what="the pull-down to close")
    await page.key("Escape")
    await page.key("F10")
    await page.key("Down")
    await page.wait_for("trilithTest.windows().length == 2", what="the pull-down by F10")
    await page.screenshot(os.path.join(ctx.shots, "game-menu.png"))
    # New, Level, Pause, Sound, Symbols, Easy, Normal: six steps down.
    for _ in range(6):
        await page.key("Down")
    await page.key("Enter")
    width, height = NORMAL
    resized = await page.wait_for(
        "(w => w.height == %d && w)(trilithTest.windows()[0])"
        % (CELL * (height + 1) + MENU + 2 * BORDER), what="the Normal frame")
    assert resized["width"] == CELL * width + 2 * BORDER, resized
    desktop = await page.evaluate("document.getElementById('desktop').getBoundingClientRect()"
                                  ".toJSON()")
    s = resized["scale"]
    assert abs(resized["top"] + resized["height"] * s - (desktop["bottom"] - 20 * s)) < 0.01, \
        resized
    await wait_piece(page, NORMAL, lambda x, j: True, "a piece in the Normal well")
    await page.screenshot(os.path.join(ctx.shots, "game-normal.png"))


async def play_to_the_end(ctx, page):
    """Space until the name dialog asks for a name; screenshots on the way."""
    for drop in range(200):
        if await page.evaluate("trilithTest.windows().some((w) => w.decorated && "
                               "w.title != 'Trilith')"):
            return drop
        before = await page.evaluate("trilithTest.digest(trilithTest.windows()[0].id)")
        await page.key("Space")
        if drop in (2, 4):
            await page.screenshot(os.path.join(ctx.shots, "game-drop-%02d.png" % drop))
        await page.wait_for("trilithTest.digest(trilithTest.windows()[0].id) != %r || "
                            "trilithTest.windows().length > 1" % before, what="a drop")
    raise AssertionError("the game did not end in 200 drops")


async def enter_name(ctx, page, name):
    await dialog(page)
    await page.screenshot(os.path.join(ctx.shots, "game-over-name.png"))
    # A Space of play_to_the_end pressed while the game over read the
    # profile (which waits for the browser's storage) reaches the field.
    for _ in range(3):
        await page.key("Backspace")
    await page.type(name)
    await page.key("Enter")  # "Yeah!"
    await page.wait_for("trilithTest.windows().some((w) => w.decorated && "
                        "w.title.startsWith('High'))", what="the High Scores dialog")


async def open_high_scores(ctx, page):
    w = (await page.evaluate("trilithTest.windows()"))[0]
    await page.click(*at(w, 20, BORDER + 10))  # "Game"
    pull_down = await page.wait_for("trilithTest.windows().length == 2 && "
                                    "trilithTest.windows()[1]", what="the Game pull-down")
    # "High Scores..." lies below Hard, above Exit: from the pull-down's bottom.
    await page.click(*at(pull_down, 40, pull_down["height"] - 38))
    await page.wait_for("trilithTest.windows().some((w) => w.decorated && "
                        "w.title.startsWith('High'))", what="the High Scores dialog")


async def stored_name(page):
    data = await page.evaluate("Array.from(Module.profileFolder.read('Trilith.INI') || [])")
    return profile_name_at_rank_0(bytes(data))


@test
async def a_game_played_to_its_end_keeps_its_name_through_a_reload(ctx):
    page = await open_game(ctx)
    await play_to_the_end(ctx, page)
    await enter_name(ctx, page, "Tester")
    await page.screenshot(os.path.join(ctx.shots, "game-high-scores.png"))
    await wait_red_name(page)
    await page.key("Enter")  # OK
    await page.wait_for("trilithTest.windows().length == 1", what="the dialog to close")
    await page.reload()
    await page.evaluate(HELPERS)
    await game_ready(page)
    await open_high_scores(ctx, page)
    await page.screenshot(os.path.join(ctx.shots, "game-high-scores-reloaded.png"))
    await wait_red_name(page)
    assert await stored_name(page) == "Tester"


@test
async def a_tab_closed_right_after_the_name_loses_nothing(ctx):
    page = await open_game(ctx)
    await play_to_the_end(ctx, page)
    await enter_name(ctx, page, "Quick")
    errors = await ctx.close_page(page)  # at once, the High Scores dialog still open
    assert not errors, errors
    page = await open_game(ctx)
    assert await stored_name(page) == "Quick"
    await open_high_scores(ctx, page)
    await page.screenshot(os.path.join(ctx.shots, "game-high-scores-reopened.png"))
    await wait_red_name(page)


def profile_value(data, application, key):
    """The value stored under application and key in a Trilith.INI, or None:
    a header of 20 bytes, then the list of applications, each with the list
    of its keys; lengths are 16-bit, offsets 32-bit."""
    def number(at, size=4):
        return int.from_bytes(data[at:at + size], "little")

    def name(at, length):
        return data[at:at + length - 1].decode("latin-1")
    app = number(4)
    while app:
        if name(number(app + 16), number(app + 12, 2)) == application:
            k = number(app + 4)
            while k:
                if name(number(k + 12), number(k + 8, 2)) == key:
                    return data[number(k + 20):number(k + 20) + number(k + 16, 2)]
                k = number(k)
        app = number(app)
    return None


async def stored_symbols(page):
    data = await page.evaluate("Array.from(Module.profileFolder.read('Trilith.INI') || [])")
    return profile_value(bytes(data), "Trilith", "Symbols")


BLACK = 0x000000


@test
async def symbols_are_chosen_by_their_letter_and_kept_through_a_reload(ctx):
    page = await open_game(ctx)
    assert await stored_symbols(page) is None
    await wait_piece(page, EASY, lambda x, jewels: BLACK not in jewels, "a plain piece")
    await page.key("F10")
    await page.key("Down")
    await page.wait_for("trilithTest.windows().length == 2", what="the Game pull-down")
    await page.key("y")  # S~ymbols
    await page.wait_for("trilithTest.windows().length == 1", what="the pull-down to close")
    # The middle of every jewel with its symbol is black.
    await wait_piece(page, EASY, lambda x, jewels: jewels == [BLACK] * 3, "a piece with symbols")
    await page.screenshot(os.path.join(ctx.shots, "game-symbols.png"))
    deadline = time.monotonic() + 10
    while await stored_symbols(page) != b"\x01":
        assert time.monotonic() < deadline, "Symbols not stored"
        await asyncio.sleep(0.05)
    await page.reload()
    await page.evaluate(HELPERS)
    await game_ready(page)
    await wait_piece(page, EASY, lambda x, jewels: jewels == [BLACK] * 3,
                     "symbols after the reload")
    # The check mark beside the item, as the pull-down shows it.
    await page.key("F10")
    await page.key("Down")
    await page.wait_for("trilithTest.windows().length == 2", what="the Game pull-down")
    await page.screenshot(os.path.join(ctx.shots, "game-menu-symbols.png"))
    await page.key("y")
    await wait_piece(page, EASY, lambda x, jewels: BLACK not in jewels, "plain jewels again")
    deadline = time.monotonic() + 10
    while await stored_symbols(page) != b"\x00":
        assert time.monotonic() < deadline, "Symbols off not stored"
        await asyncio.sleep(0.05)
