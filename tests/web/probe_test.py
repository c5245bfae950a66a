"""The web host under a small program of its own (probe/): a window with the
program's menu bar and a 20-pixel square in a 200 by 160 client."""

import asyncio
import os
import time

from browser import HELPERS, at
from webtest import test

BLUE, RED, GREEN, GROUND = 0x0000FF, 0xFF0000, 0x00FF00, 0xCCCCCC
# The frame's content: a one-pixel border, the 20-pixel menu bar, the client.
BORDER, MENU, WIDTH, HEIGHT = 1, 20, 200, 160


def cell_pixel(cx, cy):
    """Content pixel (x, y from the top left) at the middle of a client cell."""
    return BORDER + 20 * cx + 10, BORDER + MENU + HEIGHT - 1 - (20 * cy + 10)


async def open_probe(ctx):
    # A screen where the probe's window fits only at one pixel a pixel, with
    # room for its menu under it.
    page = await ctx.open("probe", 400, 400)
    await page.wait_for("trilithTest.windows().length == 1 && "
                        "trilithTest.windows()[0].title.startsWith('Probe loaded')",
                        what="the probe's window")
    await wait_cell(page, 0, 0, BLUE)
    return page


async def main_window(page):
    return (await page.evaluate("trilithTest.windows()"))[0]


async def wait_cell(page, cx, cy, colour):
    """The whole cell in the colour: its middle and its four corners."""
    x, y = cell_pixel(cx, cy)
    points = [(x, y), (x - 10, y - 9), (x + 9, y - 9), (x - 10, y + 10), (x + 9, y + 10)]
    test = " && ".join("trilithTest.pixel(trilithTest.windows()[0].id, %d, %d) == %d"
                       % (px, py, colour) for px, py in points)
    await page.wait_for(test, what="cell %d,%d in %06x" % (cx, cy, colour))


async def wait_title(page, text):
    await page.wait_for("trilithTest.windows()[0].title == %r" % text, what="title " + text)


@test
async def the_window_appears_where_and_as_large_as_the_layer_puts_it(ctx):
    page = await open_probe(ctx)
    w = await main_window(page)
    assert (w["width"], w["height"]) == (WIDTH + 2 * BORDER, HEIGHT + 2 * BORDER + MENU), w
    assert w["decorated"] and w["title"] == "Probe loaded 0", w
    # Placed at (100, 140) from the lower left of the desktop area, y upward.
    desktop = await page.evaluate("document.getElementById('desktop').getBoundingClientRect()"
                                  ".toJSON()")
    s = w["scale"]
    assert w["left"] == desktop["left"] + 100 * s, (w, desktop)
    assert abs(w["top"] + w["height"] * s - (desktop["bottom"] - 140 * s)) < 0.01, (w, desktop)
    assert await page.evaluate("TrilithHost.firstFrame > 0")
    await page.screenshot(os.path.join(ctx.shots, "probe-start.png"))


@test
async def keys_arrive_as_the_layer_expects(ctx):
    page = await open_probe(ctx)
    # key, the title it gives (the virtual key), where the square is, its colour
    # (Space is a character too; the arrows are none.)
    steps = [("Right", "Probe key 23 char 0", (1, 0), BLUE),
             ("Up", "Probe key 22 char 0", (1, 1), BLUE),
             ("Space", "Probe key 16 char 32", (1, 1), RED),
             ("Left", "Probe key 21 char 0", (0, 1), RED),
             ("Space", "Probe key 16 char 32", (0, 1), GREEN),
             ("Down", "Probe key 24 char 0", (0, 0), GREEN)]
    before = (0, 0)
    for key, title, at, colour in steps:
        await page.key(key)
        await wait_title(page, title)
        await wait_cell(page, *at, colour)
        if before != at:
            await wait_cell(page, *before, GROUND)
        before = at
    # A typed character arrives once per press, in the case that was typed.
    await page.type("q")
    await wait_title(page, "Probe char 113 #1")
    await page.type("Q")
    await wait_title(page, "Probe char 81 #2")


@test
async def a_click_arrives_at_the_client_point_under_the_pointer(ctx):
    page = await open_probe(ctx)
    w = await main_window(page)
    x, y = cell_pixel(5, 3)
    await page.click(*at(w, x, y))
    await wait_title(page, "Probe click 110 70")
    await wait_cell(page, 5, 3, BLUE)
    await page.screenshot(os.path.join(ctx.shots, "probe-ratio-1.5.png"))
    await wait_cell(page, 0, 0, GROUND)


# Counts what the page presents and what reaches a canvas: rects drawn, as
# [x, y, width, height].
COUNT_DRAWING = """(() => {
    window.drawing = {presents: 0, drawn: []};
    const present = TrilithHost.present;
    TrilithHost.present = function (...args) {
        ++drawing.presents;
        return present.apply(this, args);
    };
    const put = OffscreenCanvasRenderingContext2D.prototype.putImageData;
    OffscreenCanvasRenderingContext2D.prototype.putImageData = function (image, x, y, ...dirty) {
        drawing.drawn.push(dirty);
        return put.call(this, image, x, y, ...dirty);
    };
})()"""


@test
async def only_pixels_that_changed_reach_the_canvas(ctx):
    page = await open_probe(ctx)
    w = await main_window(page)
    await page.evaluate(COUNT_DRAWING)
    # A click on the square puts it where it is: its cell is painted again, alike.
    await page.click(*at(w, *cell_pixel(0, 0)))
    await wait_title(page, "Probe click 10 10")
    await page.wait_for("drawing.presents > 0", what="the cell presented again")
    await asyncio.sleep(0.2)
    assert await page.evaluate("drawing.drawn") == [], "a present that changed nothing drew"
    # Space paints the whole client again in which only the square changes
    # colour: only its cell is drawn.
    await page.key("Space")
    await wait_cell(page, 0, 0, RED)
    drawn = await page.evaluate("drawing.drawn")
    x, y = cell_pixel(0, 0)
    assert drawn == [[x - 10, y - 9, 20, 20]], drawn


# Presents rectangles of a picture of the window's size straight to the page,
# and counts the pixels of those rectangles that the canvas shows otherwise:
# in each, a red wedge on the client's ground whose rows start ever further
# right and end ever further left.
PRESENT_STAIRS = """((id, width, height, boxes) => {
    const heap = new Uint32Array(width * height).fill(0xCCCCCC);
    for (const [left, top, right, bottom] of boxes) {
        for (let y = top; y < bottom; ++y) {
            for (let x = left; x < right; ++x) {
                const dx = x - left, dy = y - top;
                heap[y * width + x] = dx >= dy && dx + dy < right - left ? 0xFF0000 : 0xCCCCCC;
            }
        }
    }
    TrilithHost.present(id, heap, 0, width, new Int32Array(boxes.flat()), 0, boxes.length);
    window.stairsWrong = () => {
        const c = document.querySelector(`.window[data-window="${id}"] canvas.content`);
        const shown = trilithTest.shown(c).getImageData(0, 0, width, height).data;
        let wrong = 0;
        for (const [left, top, right, bottom] of boxes) {
            for (let y = top; y < bottom; ++y) {
                for (let x = left; x < right; ++x) {
                    const at = 4 * (y * width + x);
                    const colour = (shown[at] << 16) | (shown[at + 1] << 8) | shown[at + 2];
                    wrong += colour !== heap[y * width + x];
                }
            }
        }
        return wrong;
    };
})(%d, %d, %d, %s)"""


@test
async def a_present_shows_every_changed_pixel_of_its_rectangles(ctx):
    page = await open_probe(ctx)
    w = await main_window(page)
    # Rectangles of the client's ground, away from the square and the label:
    # far apart (each drawn alone), then side by side (drawn as one).
    for boxes in ([[40, 40, 100, 100], [150, 120, 190, 150]],
                  [[100, 40, 140, 100], [60, 100, 140, 140]]):
        await page.evaluate(PRESENT_STAIRS % (w["id"], w["width"], w["height"], boxes))
        await page.wait_for("stairsWrong() == 0", what="every pixel of %r" % boxes)


@test
async def the_menu_opens_by_click_and_by_f10(ctx):
    page = await open_probe(ctx)
    w = await main_window(page)
    await page.click(*at(w, 20, BORDER + 10))  # "Game"
    pull_down = await page.wait_for(
        "trilithTest.windows().length == 2 && trilithTest.windows()[1]", what="the pull-down")
    assert not pull_down["decorated"] and pull_down["height"] > 100, pull_down
    assert pull_down["top"] >= w["top"] + (BORDER + MENU) * w["scale"], (pull_down, w)
    await page.screenshot(os.path.join(ctx.shots, "probe-menu.png"))
    # A click on an item chooses it.
    await page.click(*at(pull_down, 30, 12))  # "New"
    await wait_title(page, "Probe command 111")
    await page.wait_for("trilithTest.windows().length == 1", what="the pull-down to close")
    await page.click(*at(w, 20, BORDER + 10))
    await page.wait_for("trilithTest.windows().length == 2", what="the pull-down again")
    await page.key("Escape")
    await page.wait_for("trilithTest.windows().length == 1", what="the pull-down to close")
    await page.key("Escape")  # and the bar
    # A press on the empty desktop closes it, and keys go to the client.
    await page.click(*at(w, 20, BORDER + 10))
    await page.wait_for("trilithTest.windows().length == 2", what="the pull-down again")
    await page.click(390, 40)
    await page.wait_for("trilithTest.windows().length == 1", what="the pull-down to close")
    await page.key("Left")
    await page.wait_for("trilithTest.windows()[0].title.startsWith('Probe key 21 ')",
                        what="Left in the client")
    # F10 selects the bar, Down opens the pull-down, a mnemonic chooses.
    await page.key("F10")
    await page.key("Down")
    await page.wait_for("trilithTest.windows().length == 2", what="the pull-down by key")
    await page.type("p")  # "~Pause"
    await wait_title(page, "Probe command 112")
    assert len(await page.evaluate("trilithTest.windows()")) == 1


@test
async def a_dialog_runs_its_own_loop_and_returns(ctx):
    page = await open_probe(ctx)
    await page.key("F10")
    await page.key("Right")  # "Help"
    await page.key("Down")
    await page.wait_for("trilithTest.windows().length == 2", what="the Help pull-down")
    await page.key("Enter")  # "About..."
    dialog = await page.wait_for(
        "trilithTest.windows().find((w) => w.decorated && !w.title.startsWith('Probe'))",
        what="the About dialog")
    await page.screenshot(os.path.join(ctx.shots, "probe-about.png"))
    # The main window still takes its paints while the dialog runs.
    assert (await page.evaluate("trilithTest.windows()"))[-1]["id"] == dialog["id"]
    await page.key("Enter")
    await wait_title(page, "Probe about closed")
    assert len(await page.evaluate("trilithTest.windows()")) == 1


@test
async def timer_ticks_arrive_while_the_page_waits(ctx):
    page = await open_probe(ctx)

    async def ticks():
        await page.evaluate("document.querySelector('.title .text').textContent = ''")
        await page.type("t")
        title = await page.wait_for("(t => t.startsWith('Probe ticks') && t)"
                                    "(trilithTest.windows()[0].title)", what="the tick count")
        return int(title.split()[-1]), await page.evaluate("performance.now()")

    # Left alone, the program still gets its ticks: the wait ends at the
    # timer's deadline, not only at input. A tick is 50 ms, give or take.
    first, start = await ticks()
    await asyncio.sleep(0.6)
    second, end = await ticks()
    assert second - first >= (end - start) / 50 - 4, (first, second, end - start)


@test
async def a_tone_takes_its_time_and_a_key_unlocks_sound(ctx):
    page = await open_probe(ctx)
    assert await page.evaluate("TrilithHost.audioState") == "none"
    start = await page.evaluate("performance.now()")
    await page.key("Enter")
    await wait_title(page, "Probe beeped")
    took = await page.evaluate("performance.now()") - start
    assert took >= 200, took
    assert await page.evaluate("TrilithHost.audioState") == "running"


@test
async def a_save_survives_a_tab_closed_at_once_and_a_reload(ctx):
    page = await open_probe(ctx)
    await page.type("s")
    await wait_title(page, "Probe saved 1")
    errors = await ctx.close_page(page)  # at once: no time for anything to settle
    assert not errors, errors
    page = await ctx.open("probe")
    await page.wait_for("trilithTest.windows().length == 1", what="the window again")
    await wait_title(page, "Probe loaded 1")
    await page.type("s")
    await wait_title(page, "Probe saved 2")
    await page.reload()
    await page.evaluate(HELPERS)
    await page.wait_for("trilithTest.windows().length == 1", what="the window after reload")
    await wait_title(page, "Probe loaded 2")
    # The store holds the folder as it is: no temporary file of a save is left.
    stored = await page.evaluate("""new Promise((resolve) => {
        indexedDB.open('trilith').onsuccess = (e) => {
            const request = e.target.result.transaction('files').objectStore('files').getAllKeys();
            request.onsuccess = () => resolve(request.result);
        };
    })""")
    assert stored == ["Probe.INI"], stored


@test
async def the_profile_downloads_and_uploads_whole(ctx):
    page = await open_probe(ctx)
    for n in (1, 2, 3):
        await page.type("s")
        await wait_title(page, "Probe saved %d" % n)
    folder = os.path.abspath(os.path.join(ctx.shots, "download"))
    os.makedirs(folder, exist_ok=True)
    target = os.path.join(folder, "Probe.INI")
    if os.path.exists(target):
        os.remove(target)
    await ctx.browser.call("Browser.setDownloadBehavior", behavior="allow",
                           downloadPath=folder, browserContextId=ctx.context)
    await page.evaluate("document.getElementById('download').click()")
    deadline = time.monotonic() + 10
    while not os.path.exists(target):
        assert time.monotonic() < deadline, "no download"
        await asyncio.sleep(0.05)
    data = open(target, "rb").read()
    assert data[:4] == b"\xff\xff\xff\xff" and int.from_bytes(data[8:12], "little") == len(data)
    stored = await page.evaluate("Array.from(Module.profileFolder.read('Probe.INI'))")
    assert bytes(stored) == data
    # Into a fresh browser storage: the page starts again with the uploaded file.
    ctx.context = await ctx.browser.new_context()
    other = await open_probe(ctx)
    await wait_title(other, "Probe loaded 0")
    document = await other.call("DOM.getDocument")
    node = await other.call("DOM.querySelector", nodeId=document["root"]["nodeId"],
                            selector="#upload-file")
    origin = await other.evaluate("performance.timeOrigin")
    await other.evaluate("window.confirm = () => true")  # the player agrees to the replacement
    await other.call("DOM.setFileInputFiles", files=[target], nodeId=node["nodeId"])
    await other.wait_for("performance.timeOrigin != %r" % origin, what="the page to start again")
    await other.evaluate(HELPERS)
    await other.wait_for("trilithTest.windows().length == 1", what="the window after upload")
    await wait_title(other, "Probe loaded 3")


@test
async def exit_ends_the_program_and_says_so(ctx):
    page = await open_probe(ctx)
    await page.key("F10")
    await page.key("Down")
    await page.wait_for("trilithTest.windows().length == 2", what="the Game pull-down")
    await page.key("Up")  # from the first item round to the last, Exit
    await page.key("Enter")
    await page.wait_for("document.body.dataset.ended == '0'", what="the program's end")
    assert await page.evaluate("trilithTest.windows().length") == 0


@test
async def the_close_button_of_the_title_strip_closes_the_window(ctx):
    page = await open_probe(ctx)
    box = await page.evaluate("document.querySelector('.window.decorated .close')"
                              ".getBoundingClientRect().toJSON()")
    await page.click(box["left"] + box["width"] / 2, box["top"] + box["height"] / 2)
    await page.wait_for("document.body.dataset.ended == '0'", what="the program's end")


@test
async def a_held_key_acts_again_with_each_repeat(ctx):
    page = await open_probe(ctx)
    key, code, vk, _ = ("ArrowRight", "ArrowRight", 39, "")
    for repeat in (False, True, True):
        await page.call("Input.dispatchKeyEvent", type="rawKeyDown", key=key, code=code,
                        windowsVirtualKeyCode=vk, autoRepeat=repeat)
    await page.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                    windowsVirtualKeyCode=vk)
    await wait_cell(page, 3, 0, BLUE)


@test
async def on_a_screen_of_one_and_a_half_device_pixels_a_pixel_covers_whole_ones(ctx):
    page = await ctx.open("probe")
    await page.call("Emulation.setDeviceMetricsOverride", width=1024, height=768,
                    deviceScaleFactor=1.5, mobile=False)
    await page.reload()
    await page.evaluate(HELPERS)
    await page.wait_for("trilithTest.windows().length == 1", what="the probe's window")
    await wait_cell(page, 0, 0, BLUE)
    w = await main_window(page)
    # Whole device pixels a pixel.
    device = w["scale"] * 1.5
    assert abs(device - round(device)) < 0.001 and round(device) >= 2, w
    await page.click(*at(w, *cell_pixel(5, 3)))
    await wait_title(page, "Probe click 110 70")
    await wait_cell(page, 5, 3, BLUE)
    await page.screenshot(os.path.join(ctx.shots, "probe-ratio-1.5.png"))


@test
async def a_save_that_the_browser_cannot_store_fails(ctx):
    page = await open_probe(ctx)
    await page.evaluate("Module.profileFolder.db.close()")  # no transaction can start now
    await page.type("s")
    await wait_title(page, "Probe failed 1")
