"""The game's page as players meet it: screens of every size and zoom, a
phone's touch, no network, a hidden tab, an untouched page, and the keys
that belong to the browser."""

import asyncio
import base64
import os
import struct
import time
import zlib

import browser
from browser import HELPERS, at
from game_test import CELLS, EASY, GROUND, game_ready, piece, play_to_the_end, stored_name
from webtest import test

TITLE = 22  # the title strip above a frame's content


async def open_screen(ctx, width, height, ratio=1, touch=False):
    page = await ctx.browser.new_page(ctx.context)
    ctx.pages.append(page)
    await page.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                    deviceScaleFactor=ratio, mobile=touch)
    if touch:
        await page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    await page.navigate(ctx.url + "page/index.html")
    await browser.install_helpers(page)
    await game_ready(page)
    return page


async def frame_box(page):
    """The main window as the player sees it, title strip included, in CSS
    pixels; and the viewport."""
    return await page.evaluate("""({
        frame: document.querySelector('.window.decorated').getBoundingClientRect().toJSON(),
        desktop: document.getElementById('desktop').getBoundingClientRect().toJSON(),
        viewport: {width: innerWidth, height: innerHeight}})""")


def assert_inside(box, viewport, what):
    assert box["left"] >= -0.01 and box["top"] >= -0.01 and \
        box["right"] <= viewport["width"] + 0.01 \
        and box["bottom"] <= viewport["height"] + 0.01, (what, box, viewport)


async def piece_now(page):
    w = (await page.evaluate("trilithTest.windows()"))[0]
    return piece(await page.evaluate("(%s)(%d, %d, %d)" % (CELLS, w["id"], *EASY)))


async def well_now(page):
    """The Easy well's cells, rows from the bottom."""
    w = (await page.evaluate("trilithTest.windows()"))[0]
    return await page.evaluate("(%s)(%d, %d, %d)" % (CELLS, w["id"], *EASY))


async def wait_piece(page, check, what):
    deadline = time.monotonic() + 10
    while True:
        found = await piece_now(page)
        if found and check(*found):
            return found
        assert time.monotonic() < deadline, "timed out waiting for " + what
        await asyncio.sleep(0.02)


async def tap(page, x, y, hold=0.0):
    await page.call("Input.dispatchTouchEvent", type="touchStart",
                    touchPoints=[{"x": x, "y": y}])
    if hold:
        await asyncio.sleep(hold)
    await page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


async def swipe(page, start, end, steps=12):
    await page.call("Input.dispatchTouchEvent", type="touchStart",
                    touchPoints=[{"x": start[0], "y": start[1]}])
    for i in range(1, steps + 1):
        x = start[0] + (end[0] - start[0]) * i / steps
        y = start[1] + (end[1] - start[1]) * i / steps
        await page.call("Input.dispatchTouchEvent", type="touchMove",
                        touchPoints=[{"x": x, "y": y}])
        await asyncio.sleep(0.01)
    await page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


# The Game pull-down's rows from the top; None for a separator.
GAME_ROWS = ["New", "Level", "Pause", None, "Sound", "Symbols", None, "Easy", "Normal", "Hard", None,
             "High Scores", None, "Exit"]
HIGHLIGHT = 0x000080


def game_rows(pull_down):
    """The text items of the Game pull-down as (label, top, bottom) in its
    pixels, from its height: rows of one height, separators 8 pixels, a
    2-pixel edge."""
    texts = [r for r in GAME_ROWS if r]
    row = (pull_down["height"] - 4 - 8 * (len(GAME_ROWS) - len(texts))) // len(texts)
    rows, y = [], 2
    for label in GAME_ROWS:
        if label:
            rows.append((label, y, y + row))
        y += row if label else 8
    return rows


def game_item(pull_down, label):
    """The CSS point of the middle of an item of the Game pull-down."""
    top, bottom = next((t, b) for name, t, b in game_rows(pull_down) if name == label)
    return at(pull_down, 40, (top + bottom) // 2)


async def touch(page, kind, point):
    points = [{"x": point[0], "y": point[1]}] if kind != "touchEnd" else []
    await page.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)


async def button(page, label):
    box = await page.evaluate("document.querySelector('#pad [aria-label=\"%s\"]')"
                              ".getBoundingClientRect().toJSON()" % label)
    return box["left"] + box["width"] / 2, box["top"] + box["height"] / 2


def expected_factor(boxes, width, height, ratio):
    """The largest whole number of device pixels a pixel with which the
    frame fits the desktop; where not even one fits, the fraction that
    just fits."""
    desktop = boxes["desktop"]
    fits = min(int(desktop["width"] * ratio + 0.01) / width,
               int(desktop["height"] * ratio + 0.01) / (height + TITLE))
    return int(fits) if fits >= 1 else fits


SCREENS = [  # width, height, device pixel ratio, touch
    (1280, 800, 1, False), (800, 600, 1, False), (640, 480, 1, False),
    (800, 450, 1, False), (640, 400, 1, False), (480, 360, 1, False),
    (390, 844, 3, True), (844, 390, 3, True)]


@test
async def the_frame_and_its_menu_show_whole_on_every_screen(ctx):
    for width, height, ratio, touch in SCREENS:
        name = "%dx%d" % (width, height)
        page = await open_screen(ctx, width, height, ratio, touch)
        boxes = await frame_box(page)
        assert_inside(boxes["frame"], boxes["viewport"], name)
        w = (await page.evaluate("trilithTest.windows()"))[0]
        factor = expected_factor(boxes, w["width"], w["height"], ratio)
        assert abs(w["scale"] * ratio - factor) < 0.001, (name, w, factor)
        # Where it fits, the frame's lower-left corner is at (200, 20).
        desktop, s = boxes["desktop"], w["scale"]
        if (200 + w["width"]) * s <= desktop["width"] and \
                (20 + w["height"] + TITLE) * s <= desktop["height"]:
            assert abs(w["left"] - 200 * s) < 0.01 and \
                abs(w["top"] + w["height"] * s - (desktop["bottom"] - 20 * s)) < 0.01, (name, w)
        await page.screenshot(os.path.join(ctx.shots, "screen-%s.png" % name))
        point = at(w, 20, 11)  # "Game" on the menu bar
        if touch:
            await tap(page, *point)
        else:
            await page.click(*point)
        pull_down = await page.wait_for("trilithTest.windows().length == 2 && "
                                        "trilithTest.windows()[1]", what="the pull-down " + name)
        right, bottom = (pull_down["left"] + pull_down["width"] * pull_down["scale"],
                         pull_down["top"] + pull_down["height"] * pull_down["scale"])
        assert_inside({"left": pull_down["left"], "top": pull_down["top"], "right": right,
                       "bottom": bottom}, boxes["viewport"], name + " menu")
        await page.screenshot(os.path.join(ctx.shots, "screen-%s-menu.png" % name))
        assert not await ctx.close_page(page)


@test
async def a_page_made_smaller_after_load_keeps_the_frame_inside(ctx):
    page = await open_screen(ctx, 1280, 800)
    for width, height in [(640, 480), (500, 400), (1024, 768)]:
        await page.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                        deviceScaleFactor=1, mobile=False)
        await page.wait_for("innerWidth == %d" % width)
        await asyncio.sleep(0.1)
        boxes = await frame_box(page)
        assert_inside(boxes["frame"], boxes["viewport"], (width, height))
        # The layer knows where the frame went: its menu opens under the bar.
        w = (await page.evaluate("trilithTest.windows()"))[0]
        await page.click(*at(w, 20, 11))
        pull_down = await page.wait_for("trilithTest.windows().length == 2 && "
                                        "trilithTest.windows()[1]", what="the pull-down")
        right = pull_down["left"] + pull_down["width"] * pull_down["scale"]
        assert w["left"] <= pull_down["left"] <= w["left"] + 10 * w["scale"] or \
            abs(right - boxes["desktop"]["right"]) < 0.01, (pull_down, w)
        assert right <= boxes["desktop"]["right"] + 0.01, (pull_down, boxes)
        if boxes["frame"]["bottom"] + pull_down["height"] <= boxes["desktop"]["bottom"]:
            assert pull_down["top"] >= w["top"] + 21 * w["scale"] - 0.01, (pull_down, w)
        await page.key("Escape")
        await page.key("Escape")
        await page.wait_for("trilithTest.windows().length == 1", what="the pull-down to close")
    await page.screenshot(os.path.join(ctx.shots, "screen-resized.png"))


def read_png(path):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    at_, chunks = 8, []
    width = height = 0
    channels = 4
    while at_ < len(data):
        length, kind = struct.unpack(">I4s", data[at_:at_ + 8])
        body = data[at_ + 8:at_ + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), (depth, colour)
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            chunks.append(body)
        at_ += 12 + length
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc
                                      else corner)) & 255
        rows.append(line)
        previous = line
    return width, height, [[tuple(r[x * channels:x * channels + 3]) for x in range(width)]
                           for r in rows]


@test
async def every_pixel_is_an_equal_block_of_device_pixels_at_every_zoom(ctx):
    page = await open_screen(ctx, 1024, 768)
    for ratio in (1.1, 1.25, 1.75, 1):
        # A change of zoom without a reload.
        await page.call("Emulation.setDeviceMetricsOverride", width=1024, height=768,
                        deviceScaleFactor=ratio, mobile=False)
        await page.wait_for("Math.abs(devicePixelRatio - %r) < 0.001" % ratio)
        await asyncio.sleep(0.2)
        await page.key("Enter")  # pause: the picture holds still
        boxes = await frame_box(page)
        w = (await page.evaluate("trilithTest.windows()"))[0]
        factor = expected_factor(boxes, w["width"], w["height"], ratio)
        assert abs(w["scale"] * ratio - factor) < 0.001, (ratio, w, factor)
        shot = os.path.join(ctx.shots, "zoom-%d.png" % round(ratio * 100))
        clip = {"x": w["left"], "y": w["top"], "width": w["width"] * w["scale"],
                "height": w["height"] * w["scale"], "scale": 1}
        data = (await page.call("Page.captureScreenshot", format="png", clip=clip))["data"]
        with open(shot, "wb") as f:
            f.write(base64.b64decode(data))
        pixels = await page.evaluate("""((id) => {
            const c = document.querySelector(`.window[data-window="${id}"] canvas.content`);
            const d = trilithTest.shown(c).getImageData(0, 0, c.width, c.height).data;
            const out = [];
            for (let i = 0; i < d.length; i += 4) {
                out.push((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
            }
            return out;
        })(%d)""" % w["id"])
        await page.key("Enter")
        width, height, image = read_png(shot)
        left, top = w["left"] * ratio, w["top"] * ratio
        assert abs(left - round(left)) < 0.01 and abs(top - round(top)) < 0.01, (ratio, w)
        left = top = 0  # the picture is the window's content alone
        assert (width, height) == (w["width"] * factor, w["height"] * factor), (width, height)
        wrong = 0
        for y in range(w["height"]):
            for x in range(w["width"]):
                colour = pixels[y * w["width"] + x]
                want = ((colour >> 16) & 255, (colour >> 8) & 255, colour & 255)
                for dy in range(factor):
                    row = image[top + y * factor + dy]
                    for dx in range(factor):
                        if row[left + x * factor + dx] != want:
                            wrong += 1
        assert wrong == 0, "%d device pixels off at %r" % (wrong, ratio)


@test
async def a_phone_plays_with_its_buttons_and_gestures_and_types_its_name(ctx):
    page = await open_screen(ctx, 390, 844, 3, touch=True)
    await page.screenshot(os.path.join(ctx.shots, "touch-start.png"))
    for label in ("Left", "Right", "Cycle", "Drop", "Pause"):
        box = await page.evaluate("document.querySelector('#pad [aria-label=\"%s\"]')"
                                  ".getBoundingClientRect().toJSON()" % label)
        assert box["width"] >= 44 and box["height"] >= 44, (label, box)
    x, jewels = await wait_piece(page, lambda x, j: True, "the piece")
    await tap(page, *await button(page, "Left"))
    x, jewels = await wait_piece(page, lambda nx, j: nx == x - 1, "left by the button")
    # Held, the button repeats as a held key does.
    await tap(page, *await button(page, "Right"), hold=0.6)
    x, jewels = await wait_piece(page, lambda nx, j: nx >= x + 3, "right, repeated")
    a, b, c = jewels
    await tap(page, *await button(page, "Cycle"))
    x, jewels = await wait_piece(page, lambda nx, j: j == [b, c, a], "the cycle by the button")
    # A touch opens the menu, a second touch chooses: Pause; the button goes on.
    w = (await page.evaluate("trilithTest.windows()"))[0]
    await tap(page, *at(w, 20, 11))
    pull_down = await page.wait_for("trilithTest.windows().length == 2 && "
                                    "trilithTest.windows()[1]", what="the pull-down")
    await tap(page, *game_item(pull_down, "Pause"))
    await page.wait_for("trilithTest.windows().length == 1", what="the pull-down to close")
    deadline = time.monotonic() + 5
    while await piece_now(page):  # the paused well shows no piece
        assert time.monotonic() < deadline, "no pause"
        await asyncio.sleep(0.02)
    await tap(page, *await button(page, "Pause"))
    x, jewels = await wait_piece(page, lambda x, j: True, "the piece after the pause")
    # Gestures on the well: two cells of travel left, a tap, a swipe down.
    middle = at(w, 80, 300)
    await swipe(page, middle, (middle[0] - 2 * 20 * w["scale"] - 2, middle[1]))
    x, jewels = await wait_piece(page, lambda nx, j: nx == x - 2, "two columns left by a swipe")
    a, b, c = jewels
    await tap(page, *middle)
    x, jewels = await wait_piece(page, lambda nx, j: j == [b, c, a], "the cycle by a tap")
    await swipe(page, middle, (middle[0], middle[1] + 100))
    # It lands at the bottom of its column, or vanishes there when its three
    # jewels are alike (the next piece falls in another column).
    landed = ("(%s)(%d, 8, 20).every((row) => row[%d] == %d)" if a == b == c else
              "(%s)(%d, 8, 20)[0][%d] != %d") % (CELLS, w["id"], x, GROUND)
    await page.wait_for(landed, what="the piece dropped by a swipe")
    await page.screenshot(os.path.join(ctx.shots, "touch-played.png"))
    scroll = await page.evaluate("[scrollX, scrollY, visualViewport.scale]")
    assert scroll == [0, 0, 1], scroll
    # To the end with the drop button, and a name through the phone's keyboard.
    drop = await button(page, "Drop")
    for _ in range(100):
        if await page.evaluate("trilithTest.windows().some((w) => w.decorated && "
                               "w.title != 'Trilith')"):
            break
        await tap(page, *drop)
        await asyncio.sleep(0.05)
    dialog = await page.wait_for("trilithTest.windows().find((w) => w.title == "
                                 "'Congratulations')", what="the name dialog")
    viewport = {"width": 390, "height": 844}
    assert_inside({"left": dialog["left"], "top": dialog["top"] - TITLE * dialog["scale"],
                   "right": dialog["left"] + dialog["width"] * dialog["scale"],
                   "bottom": dialog["top"] + dialog["height"] * dialog["scale"]}, viewport,
                  "the name dialog")
    field = await page.wait_for("(i => !i.hidden && i.getBoundingClientRect().toJSON())"
                                "(document.getElementById('type-in'))", what="the text input")
    await page.screenshot(os.path.join(ctx.shots, "touch-name.png"))
    await tap(page, field["left"] + 10, field["top"] + 10)
    assert await page.evaluate("document.activeElement.id") == "type-in"
    await page.call("Input.insertText", text="Th\u00fcmb")
    await page.key("Enter")
    high = await page.wait_for("trilithTest.windows().find((w) => w.decorated && "
                               "w.title.startsWith('High'))", what="the High Scores dialog")
    assert high["left"] >= 0 and high["left"] + high["width"] * high["scale"] <= 390, high
    await page.screenshot(os.path.join(ctx.shots, "touch-high-scores.png"))
    assert await stored_name(page) == "Th\u00fcmb".encode("cp437").decode("latin-1")


@test
async def a_swipe_moves_a_column_for_each_whole_cell_of_travel(ctx):
    page = await open_screen(ctx, 390, 844, 3, touch=True)
    w = (await page.evaluate("trilithTest.windows()"))[0]
    middle = at(w, 80, 300)
    # cells of travel, columns moved: a part of a cell moves nothing (nor
    # cycles, as a tap would)
    for cells, columns in [(0.6, 0), (1.6, 1), (-1.7, -1)]:
        x, jewels = await wait_piece(page, lambda x, j: True, "the piece")
        await swipe(page, middle, (middle[0] + cells * 20 * w["scale"], middle[1]))
        await asyncio.sleep(0.3)
        assert await piece_now(page) == (x + columns, jewels), (cells, x, jewels)


# The name dialog and two of its controls, in dialog units: x and y of the
# lower-left corner from the dialog's, width, height.
NAME_DIALOG, NAME_FIELD, YEAH = (224, 88), (48, 34, 128, 8), (87, 6, 51, 14)


def control_box(d, units, control):
    """Where a control of dialog d shows, in CSS pixels."""
    across, down = d["width"] / units[0] * d["scale"], d["height"] / units[1] * d["scale"]
    x, y, width, height = control
    bottom = d["top"] + d["height"] * d["scale"]
    return {"left": d["left"] + x * across, "right": d["left"] + (x + width) * across,
            "top": bottom - (y + height) * down, "bottom": bottom - y * down}


def overlap(a, b):
    return a["left"] < b["right"] and b["left"] < a["right"] and a["top"] < b["bottom"] and \
        b["top"] < a["bottom"]


def assert_as_large_as_fits(d, boxes, what):
    """Dialog d shows whole, at one CSS pixel a pixel or more where it fits
    so, else at the scale at which it just fits."""
    desktop = boxes["desktop"]
    fits = min(desktop["width"] / d["width"], desktop["height"] / (d["height"] + TITLE))
    assert d["scale"] >= min(1, fits) - 0.001, (what, d, fits)
    assert_inside({"left": d["left"], "top": d["top"] - TITLE * d["scale"],
                   "right": d["left"] + d["width"] * d["scale"],
                   "bottom": d["top"] + d["height"] * d["scale"]}, boxes["viewport"], what)


async def drop_to_the_end(page):
    drop = await button(page, "Drop")
    for _ in range(200):
        if await page.evaluate("trilithTest.windows().some((w) => w.decorated && "
                               "w.title != 'Trilith')"):
            return
        await tap(page, *drop)
        await asyncio.sleep(0.05)
    raise AssertionError("the game did not end in 200 drops")


@test
async def on_a_phone_the_dialogs_show_as_large_as_fit_and_a_tap_on_yeah_confirms(ctx):
    for width, height in [(390, 844), (844, 390)]:
        name = "%dx%d" % (width, height)
        page = await open_screen(ctx, width, height, 3, touch=True)
        await drop_to_the_end(page)
        d = await page.wait_for("trilithTest.windows().find((w) => w.title == "
                                "'Congratulations')", what="the name dialog " + name)
        boxes = await frame_box(page)
        assert_as_large_as_fits(d, boxes, "the name dialog " + name)
        # The phone's text input lies over the field and leaves Yeah! free.
        typein = await page.wait_for("(i => !i.hidden && i.getBoundingClientRect().toJSON())"
                                     "(document.getElementById('type-in'))",
                                     what="the text input " + name)
        field, yeah = control_box(d, NAME_DIALOG, NAME_FIELD), control_box(d, NAME_DIALOG, YEAH)
        assert not overlap(typein, yeah), (name, typein, yeah)
        middle = ((typein["left"] + typein["right"]) / 2, (typein["top"] + typein["bottom"]) / 2)
        assert field["left"] < middle[0] < field["right"] and \
            field["top"] - 4 < middle[1] < field["bottom"] + 4, (name, typein, field)
        await page.screenshot(os.path.join(ctx.shots, "phone-name-%s.png" % name))
        await tap(page, *middle)
        assert await page.evaluate("document.activeElement.id") == "type-in"
        await page.call("Input.insertText", text="Thumb")
        await tap(page, (yeah["left"] + yeah["right"]) / 2, (yeah["top"] + yeah["bottom"]) / 2)
        high = await page.wait_for("trilithTest.windows().find((w) => w.decorated && "
                                   "w.title.startsWith('High'))",
                                   what="the High Scores dialog " + name)
        assert_as_large_as_fits(high, boxes, "the High Scores dialog " + name)
        await asyncio.sleep(0.2)  # the dialog's first picture
        await page.screenshot(os.path.join(ctx.shots, "phone-high-scores-%s.png" % name))
        assert await stored_name(page) == "Thumb"
        assert not await ctx.close_page(page)


@test
async def a_short_window_shows_the_whole_frame_and_its_dialogs(ctx):
    for width, height in [(800, 450), (640, 400), (480, 360)]:
        name = "%dx%d" % (width, height)
        page = await open_screen(ctx, width, height)
        await play_to_the_end(ctx, page)
        boxes = await frame_box(page)
        assert_inside(boxes["frame"], boxes["viewport"], name)
        for title in ("Congratulations", "High Scores"):
            d = await page.wait_for("trilithTest.windows().find((w) => w.title == %r)" % title,
                                    what=title + " " + name)
            assert_inside({"left": d["left"], "top": d["top"] - TITLE * d["scale"],
                           "right": d["left"] + d["width"] * d["scale"],
                           "bottom": d["top"] + d["height"] * d["scale"]},
                          boxes["viewport"], title + " " + name)
            await asyncio.sleep(0.2)  # the dialog's first picture
            await page.screenshot(os.path.join(ctx.shots, "short-%s-%s.png" % (
                name, title.split()[0].lower())))
            await page.key("Enter")
        assert not await ctx.close_page(page)


@test
async def after_one_visit_the_page_loads_and_plays_without_the_network(ctx):
    server = browser.Server(os.path.dirname(ctx.shots))
    page = await ctx.browser.new_page(ctx.context)
    ctx.pages.append(page)
    await page.call("Emulation.setDeviceMetricsOverride", width=1024, height=768,
                    deviceScaleFactor=1, mobile=False)
    await page.navigate(server.url + "page/index.html")
    await browser.install_helpers(page)
    await game_ready(page)
    await page.wait_for("navigator.serviceWorker.controller != null", what="the service worker")
    await page.wait_for("caches.open('Trilith').then((c) => c.keys()).then((k) => k.length >= 11)",
                        what="the page's files kept")
    server.close()
    await page.call("Network.enable")
    await page.call("Network.emulateNetworkConditions", offline=True, latency=0,
                    downloadThroughput=-1, uploadThroughput=-1)
    await page.navigate(server.url + "page/index.html")  # a reload past the cache skips the worker
    await page.evaluate(HELPERS)
    await game_ready(page)
    x, _ = await wait_piece(page, lambda x, j: True, "the piece offline")
    await page.key("Left")
    await wait_piece(page, lambda nx, j: nx == x - 1, "a move offline")


@test
async def a_hidden_page_stands_still_and_goes_on_where_it_was(ctx):
    page = await open_screen(ctx, 1024, 768)
    other = await ctx.browser.new_page(ctx.context)
    ctx.pages.append(other)
    before = await piece_now(page)
    await other.call("Page.bringToFront")
    await page.wait_for("document.visibilityState == 'hidden'")
    hidden = await page.evaluate("(%s)(trilithTest.windows()[0].id, 8, 20)" % CELLS)
    await asyncio.sleep(1.5)  # four rows and more at level 4
    assert await page.evaluate("(%s)(trilithTest.windows()[0].id, 8, 20)" % CELLS) == hidden
    await page.call("Page.bringToFront")
    await page.wait_for("document.visibilityState == 'visible'")
    # No catching up: at most the row that was due goes by at once.
    shown = await piece_now(page)
    assert before and shown and shown[0] == before[0], (before, shown)
    rows = lambda cells: [y for y in range(20) if cells[y][before[0]] != GROUND]  # noqa: E731
    assert max(rows(hidden)) - max(rows(await page.evaluate(
        "(%s)(trilithTest.windows()[0].id, 8, 20)" % CELLS))) <= 1
    await page.wait_for("(%s)(trilithTest.windows()[0].id, 8, 20).map((r) => r[%d]).join() != %r"
                        % (CELLS, before[0], ",".join(str(r[before[0]]) for r in hidden)),
                        what="the piece to fall again")


@test
async def no_sound_is_made_ready_until_sound_is_on_and_a_sound_is_due(ctx):
    page = await open_screen(ctx, 1024, 768)
    for key in ("Left", "Right", "Up", "Space", "Space"):
        await page.key(key)
    await asyncio.sleep(0.3)
    assert await page.evaluate("TrilithHost.audioState") == "none"
    await page.key("F10")
    await page.key("Down")
    await page.wait_for("trilithTest.windows().length == 2", what="the Game pull-down")
    for _ in range(3):  # New, Level, Pause, Sound
        await page.key("Down")
    await page.key("Enter")
    await page.wait_for("trilithTest.windows().length == 1", what="the pull-down to close")
    await page.key("Space")  # a landing sounds
    await page.wait_for("TrilithHost.audioState == 'running'", what="sound")



async def highlighted_rows(page, pull_down):
    """The rows of the pull-down's picture drawn highlighted, at its left."""
    return await page.evaluate("""(() => {
        const c = document.querySelector('.window[data-window="%d"] canvas.content');
        const d = trilithTest.shown(c).getImageData(3, 0, 1, c.height).data;
        const rows = [];
        for (let y = 0; y < c.height; ++y) {
            if (((d[4 * y] << 16) | (d[4 * y + 1] << 8) | d[4 * y + 2]) == %d) {
                rows.push(y);
            }
        }
        return rows;
    })()""" % (pull_down["id"], HIGHLIGHT))


@test
async def on_a_phone_a_touch_opens_a_menu_and_a_second_touch_chooses(ctx):
    page = await open_screen(ctx, 390, 844, 3, touch=True)
    w = (await page.evaluate("trilithTest.windows()"))[0]
    # Something lies at the bottom of the well, for New game to clear.
    drop = await button(page, "Drop")
    for _ in range(10):
        if any(c != GROUND for c in (await well_now(page))[0]):
            break
        await tap(page, *drop)
        await asyncio.sleep(0.2)
    assert any(c != GROUND for c in (await well_now(page))[0])

    # The touch on Game opens it and chooses nothing; the pull-down stays.
    await tap(page, *at(w, 20, 11))
    pull_down = await page.wait_for("trilithTest.windows().length == 2 && "
                                    "trilithTest.windows()[1]", what="the pull-down")
    await asyncio.sleep(0.3)
    assert len(await page.evaluate("trilithTest.windows()")) == 2
    await page.screenshot(os.path.join(ctx.shots, "touch-menu-390x844.png"))
    # Every item is a finger's height: held on it, it is highlighted across
    # its whole row; the finger slides off the menu and lifts there, which
    # chooses nothing.
    for label, top, bottom in game_rows(pull_down):
        middle = game_item(pull_down, label)
        await touch(page, "touchStart", middle)
        deadline = time.monotonic() + 5
        while (top + bottom) // 2 not in (rows := await highlighted_rows(page, pull_down)):
            assert time.monotonic() < deadline, (label, "not highlighted", rows)
            await asyncio.sleep(0.02)
        assert rows and (rows[-1] - rows[0] + 1) * pull_down["scale"] >= 44, (label, rows)
        assert rows[0] <= (top + bottom) // 2 <= rows[-1], (label, rows, top, bottom)
        await touch(page, "touchMove", (2, middle[1]))  # the empty desktop
        await touch(page, "touchEnd", None)
    assert len(await page.evaluate("trilithTest.windows()")) == 2, "chosen by a lift outside"
    # A second touch chooses: New game empties the well.
    await tap(page, *game_item(pull_down, "New"))
    await page.wait_for("trilithTest.windows().length == 1", what="the pull-down to close")
    deadline = time.monotonic() + 5
    while any(c != GROUND for c in (await well_now(page))[0]):
        assert time.monotonic() < deadline, "no new game"
        await asyncio.sleep(0.02)

    # A touch outside the menu closes it and chooses nothing: the game goes on.
    await tap(page, *at(w, 20, 11))
    await page.wait_for("trilithTest.windows().length == 2", what="the pull-down")
    await tap(page, 2, pull_down["top"] + 100)
    await page.wait_for("trilithTest.windows().length == 1", what="the pull-down to close")
    await asyncio.sleep(0.2)
    assert len(await page.evaluate("trilithTest.windows()")) == 1, "a window opened"
    await wait_piece(page, lambda x, j: True, "the game going on")

    # A finger that slides from Game down to Pause, highlighting it, and
    # lifts there, pauses.
    await touch(page, "touchStart", at(w, 20, 11))
    pull_down = await page.wait_for("trilithTest.windows().length == 2 && "
                                    "trilithTest.windows()[1]", what="the pull-down")
    target = game_item(pull_down, "Pause")
    start = at(w, 20, 11)
    for i in range(1, 9):
        await touch(page, "touchMove", (start[0] + (target[0] - start[0]) * i / 8,
                                        start[1] + (target[1] - start[1]) * i / 8))
        await asyncio.sleep(0.01)
    _, top, bottom = next(r for r in game_rows(pull_down) if r[0] == "Pause")
    await page.wait_for("trilithTest.pixel(%d, 3, %d) == %d" % (
        pull_down["id"], (top + bottom) // 2, HIGHLIGHT), what="Pause highlighted")
    await page.screenshot(os.path.join(ctx.shots, "touch-menu-slide.png"))
    await touch(page, "touchEnd", None)
    await page.wait_for("trilithTest.windows().length == 1", what="the pull-down to close")
    deadline = time.monotonic() + 5
    while await piece_now(page):  # the paused well shows no piece
        assert time.monotonic() < deadline, "no pause"
        await asyncio.sleep(0.02)


@test
async def on_a_phone_sound_starts_with_the_first_touches(ctx):
    page = await open_screen(ctx, 390, 844, 3, touch=True)
    w = (await page.evaluate("trilithTest.windows()"))[0]
    await tap(page, *at(w, 20, 11))  # Game
    pull_down = await page.wait_for("trilithTest.windows().length == 2 && "
                                    "trilithTest.windows()[1]", what="the pull-down")
    await tap(page, *game_item(pull_down, "Sound"))
    await page.wait_for("trilithTest.windows().length == 1", what="the pull-down to close")
    assert await page.evaluate("TrilithHost.audioState") == "none"
    await tap(page, *await button(page, "Drop"))  # a landing sounds
    await page.wait_for("TrilithHost.audioState == 'running'", what="sound")

def key_event(code, key, alt=False):
    """Whether the page left a key to the browser: a synthetic press, which
    the browser itself never acts on, and its release."""
    return """(() => {
        const options = {code: %r, key: %r, altKey: %s, bubbles: true, cancelable: true};
        const free = window.dispatchEvent(new KeyboardEvent('keydown', options));
        window.dispatchEvent(new KeyboardEvent('keyup', options));
        return free;
    })()""" % (code, key, "true" if alt else "false")


@test
async def keys_the_game_does_not_use_stay_the_browsers(ctx):
    page = await open_screen(ctx, 1024, 768)
    # code, key, with Alt, left to the browser
    cases = [("ArrowLeft", "ArrowLeft", False, False), ("ArrowUp", "ArrowUp", False, False),
             ("KeyA", "a", False, False), ("Escape", "Escape", False, False),
             ("ArrowLeft", "ArrowLeft", True, True), ("ArrowRight", "ArrowRight", True, True),
             ("F1", "F1", False, True), ("F5", "F5", False, True), ("F9", "F9", False, True),
             ("F11", "F11", False, True), ("F12", "F12", False, True),
             ("Tab", "Tab", False, True)]
    free = [await page.evaluate(key_event(code, key, alt)) for code, key, alt, _ in cases]
    assert free == [f for _, _, _, f in cases], list(zip(cases, free))
    # F10 is the menu's; with a dialog open Tab is the dialog's.
    assert not await page.evaluate(key_event("F10", "F10"))
    await page.key("Escape")
    await page.key("Escape")
    await page.key("F10")
    await page.key("Right")  # Help
    await page.key("Down")
    await page.key("Enter")  # About...
    await page.wait_for("trilithTest.windows().some((w) => w.title == 'About')", what="About")
    assert not await page.evaluate(key_event("Tab", "Tab"))
    await page.key("Enter")
    await page.wait_for("trilithTest.windows().length == 1", what="About to close")
    # Tab goes to the page's buttons when no dialog is open; their keys are theirs.
    await page.key("Tab")
    assert await page.evaluate("document.activeElement.id") == "download"
    x, _ = await wait_piece(page, lambda x, j: True, "the piece")
    await page.key("Left")
    await asyncio.sleep(0.3)
    assert (await piece_now(page))[0] == x
    # A press on the desktop gives the keys back to the game.
    await page.click(900, 100)
    await page.key("Left")
    await wait_piece(page, lambda nx, j: nx == x - 1, "left after the press")


FOCUS = """(() => {
    const title = getComputedStyle(document.querySelector('.window.decorated .title'));
    const focused = document.activeElement, ring = getComputedStyle(focused);
    return {focused: focused.id || focused.tagName, title: title.backgroundColor,
            ring: ring.outlineStyle == 'none' ? 0 : parseFloat(ring.outlineWidth)};
})()"""
ACTIVE, INACTIVE = "rgb(0, 0, 128)", "rgb(128, 128, 128)"


@test
async def tab_shows_where_the_keys_went_and_a_click_or_tab_brings_them_back(ctx):
    page = await open_screen(ctx, 1024, 768)
    folder = os.path.abspath(os.path.join(ctx.shots, "download-by-keys"))
    os.makedirs(folder, exist_ok=True)
    target = os.path.join(folder, "Trilith.INI")
    if os.path.exists(target):
        os.remove(target)
    await ctx.browser.call("Browser.setDownloadBehavior", behavior="allow",
                           downloadPath=folder, browserContextId=ctx.context)
    await page.evaluate("document.getElementById('upload-file').click = () => { "
                        "window.chooser = true; }")
    state = await page.evaluate(FOCUS)
    assert state["title"] == ACTIVE, state
    x, _ = await wait_piece(page, lambda x, j: True, "the piece")

    async def keys_act():
        nonlocal x
        x, _ = await wait_piece(page, lambda x, j: True, "the piece")
        await page.key("Right" if x == 0 else "Left")
        x, _ = await wait_piece(page, lambda nx, j: nx != x, "a move")

    # On a button the frame shows inactive, the button has a ring, and the
    # arrows and Space are the button's.
    for button, done in [("download", "os.path.exists(target)"), ("upload", "chooser")]:
        await page.key("Tab")
        state = await page.evaluate(FOCUS)
        assert state["focused"] == button and state["title"] == INACTIVE and \
            state["ring"] >= 2, state
        await page.screenshot(os.path.join(ctx.shots, "keys-on-%s.png" % button))
        await page.key("Left")
        await page.key("Space")
        deadline = time.monotonic() + 10
        while not (os.path.exists(target) if button == "download" else
                   await page.evaluate("window.chooser === true")):
            assert time.monotonic() < deadline, "Space did not press " + button
            await asyncio.sleep(0.05)
        assert (await piece_now(page))[0] == x, "a key reached the game from " + button
    # A pull-down open as the keys go closes, as when the page loses them.
    await page.click(*at((await page.evaluate("trilithTest.windows()"))[0], 80, 300))
    await page.key("F10")
    await page.key("Down")
    await page.wait_for("trilithTest.windows().length == 2", what="the Game pull-down")
    await page.key("Tab")
    await page.wait_for("trilithTest.windows().length == 1", what="the pull-down to close")
    await page.key("Tab")  # Upload, then the game
    # Tab round to the game gives it the keys back.
    for _ in range(3):
        await page.key("Tab")
        state = await page.evaluate(FOCUS)
        if state["title"] == ACTIVE:
            break
    assert state["focused"] in ("desktop", "BODY") and state["title"] == ACTIVE, state
    await keys_act()
    # So does a click on the game.
    await page.key("Tab", modifiers=8)
    await page.key("Tab", modifiers=8)
    assert (await page.evaluate(FOCUS))["title"] == INACTIVE
    w = (await page.evaluate("trilithTest.windows()"))[0]
    await page.click(*at(w, 80, 300))
    assert (await page.evaluate(FOCUS))["title"] == ACTIVE
    await keys_act()


@test
async def alt_held_as_the_page_loses_the_keyboard_leaves_the_name_field_working(ctx):
    page = await open_screen(ctx, 1024, 768)
    await play_to_the_end(ctx, page)
    await page.wait_for("trilithTest.windows().some((w) => w.title == 'Congratulations')",
                        what="the name dialog")
    await page.call("Input.dispatchKeyEvent", type="rawKeyDown", key="Alt", code="AltLeft",
                    windowsVirtualKeyCode=18, modifiers=1)
    await page.evaluate("window.dispatchEvent(new Event('blur'))")
    await asyncio.sleep(0.1)
    # A Space of the play that reached the field while the game over read the profile.
    for _ in range(3):
        await page.key("Backspace")
    await page.type("Alto")
    await page.key("Enter")
    await page.wait_for("trilithTest.windows().some((w) => w.decorated && "
                        "w.title.startsWith('High'))", what="the High Scores dialog")
    assert await stored_name(page) == "Alto"


@test
async def opened_as_a_file_the_page_says_how_to_serve_it(ctx):
    page = await ctx.browser.new_page(ctx.context)
    ctx.pages.append(page)
    folder = os.path.abspath(os.path.join(os.path.dirname(ctx.shots), "page"))
    await page.navigate("file://" + folder + "/index.html")
    text = await page.wait_for("document.getElementById('status').textContent")
    assert "python3 -m http.server" in text, text
    await asyncio.sleep(0.3)
    page.errors.clear()  # the browser's word on fetching from a file
    # Every button says so too, and nothing throws.
    for button in ("download", "upload"):
        await page.evaluate("document.getElementById('status').textContent = ''")
        await page.evaluate("document.getElementById('%s').click()" % button)
        text = await page.evaluate("document.getElementById('status').textContent")
        assert "must be served" in text, (button, text)
    await asyncio.sleep(0.1)
    assert not page.errors, page.errors


@test
async def about_stays_above_the_game_when_the_high_scores_over_it_close(ctx):
    page = await open_screen(ctx, 1024, 768)
    for key in ("F10", "Down", "Down", "Right", "Up", "Enter"):  # Level 9: a fast end
        await page.key(key)
    await page.wait_for("trilithTest.windows().length == 1", what="the menu to close")
    for key in ("F10", "Right", "Down", "Enter"):  # About...
        await page.key(key)
    await page.wait_for("trilithTest.windows().some((w) => w.title == 'About')", what="About")
    await page.wait_for("trilithTest.windows().some((w) => w.title == 'Congratulations')",
                        timeout=60, what="the game to end behind About")
    await page.key("Enter")
    await page.wait_for("trilithTest.windows().some((w) => w.title == 'High Scores')",
                        what="High Scores")
    await page.key("Enter")
    await page.wait_for("!trilithTest.windows().some((w) => w.title == 'High Scores')",
                        what="High Scores to close")
    await asyncio.sleep(0.2)
    windows = await page.evaluate("trilithTest.windows()")
    await page.screenshot(os.path.join(ctx.shots, "about-after-high-scores.png"))
    assert [w["title"] for w in windows] == ["Trilith", "About"], windows
    await page.key("Enter")  # About has the keyboard
    await page.wait_for("trilithTest.windows().length == 1", what="About to close")
