"""The profile in the browser's storage: two tabs of the page keep each
other's scores and the last setting; an upload that is no profile is refused
and changes nothing; a write the browser refuses is said, and the next save
stores what it missed."""

import os

from browser import HELPERS
from game_test import dialog, enter_name, open_game, play_to_the_end, profile_name_at_rank_0
from webtest import test

SOUND = 1324  # offset of the sound flag in the options record


def record_of(data):
    """The 1332-byte options record in a profile's bytes."""
    for start in range(len(data) - 1332 + 1):
        if data[start:start + 4] == (120).to_bytes(4, "little"):
            return data[start:start + 1332]
    raise AssertionError("no options record in the profile")


def names_of(data, table=0):
    record = record_of(data)
    names = []
    for rank in range(10):
        entry = record[4 + 440 * table + 44 * rank: 4 + 440 * table + 44 * rank + 36]
        name = entry.split(b"\0")[0].decode("latin-1")
        if name:
            names.append(name)
    return names


async def stored_bytes(page):
    """The profile as the browser's storage holds it now."""
    return bytes(await page.evaluate("""(async () => {
        const files = await Module.profileFolder.readStored();
        const file = files.find((f) => f.name == 'Trilith.INI');
        return file ? Array.from(file.bytes) : [];
    })()"""))


async def finish_game(ctx, page, name):
    await page.call("Page.bringToFront")  # played where the player sees it
    await play_to_the_end(ctx, page)
    await enter_name(ctx, page, name)
    await page.key("Enter")  # OK of High Scores
    await page.wait_for("trilithTest.windows().length == 1", what="the dialog to close")


async def toggle_sound(page):
    await page.key("F10")
    await page.key("Down")
    await page.wait_for("trilithTest.windows().length == 2", what="the Game pull-down")
    for _ in range(3):  # New, Level, Pause, then Sound
        await page.key("Down")
    await page.key("Enter")
    await page.wait_for("trilithTest.windows().length == 1", what="the pull-down to close")


async def stored_sound(page, value):
    await page.wait_for("""(async () => {
        const files = await Module.profileFolder.readStored();
        const file = files.find((f) => f.name == 'Trilith.INI');
        if (!file) return false;
        const b = file.bytes;
        for (let i = 0; i + 1332 <= b.length; ++i) {
            if (b[i] == 120 && b[i + 1] == 0 && b[i + 2] == 0 && b[i + 3] == 0) {
                return b[i + %d] == %d;
            }
        }
        return false;
    })()""" % (SOUND, value), what="sound %d to be stored" % value)


@test
async def two_tabs_keep_both_names_and_the_last_sound_setting(ctx):
    first = await open_game(ctx)
    second = await open_game(ctx)  # same storage, loaded before either game ends
    await finish_game(ctx, first, "Ann")
    await finish_game(ctx, second, "Ben")
    await toggle_sound(first)  # on: the first tab still holds its own view
    await stored_sound(first, 1)
    data = await stored_bytes(first)
    assert sorted(names_of(data)) == ["Ann", "Ben"], names_of(data)
    assert record_of(data)[SOUND] == 1, "the last setting is lost"
    # The other tab learnt of the change: its folder holds it too.
    await second.wait_for("""(() => {
        const b = Module.profileFolder.read('Trilith.INI');
        return b && b.length == %d && b.every((v, i) => v == %r[i]);
    })()""" % (len(data), list(data)), what="the second tab to read the change")


UPLOAD = r"""
// Hands bytes to the upload field as if the player had chosen a file.
(name, bytes) => {
    const input = document.getElementById('upload-file');
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(bytes)], name));
    input.files = transfer.files;
    input.dispatchEvent(new Event('change'));
}
"""


@test
async def bad_uploads_are_refused_with_a_reason_and_change_nothing(ctx):
    page = await open_game(ctx)
    await finish_game(ctx, page, "Kept")
    before = await stored_bytes(page)
    # Kept where the reload after a yes does not lose it.
    await page.evaluate("window.confirm = () => { sessionStorage.asked = 'yes'; return true; }")
    bad = [("notes.txt", list(b"my high scores: 1000")),
           ("empty.ini", []),
           ("cut.ini", list(before[:len(before) // 2]))]
    for name, data in bad:
        await page.evaluate("document.getElementById('status').textContent = ''")
        await page.evaluate("(%s)(%r, %r)" % (UPLOAD, name, data))
        text = await page.wait_for("document.getElementById('status').textContent",
                                   what="a word on " + name)
        assert name in text and "not used" in text, text
    await page.screenshot(os.path.join(ctx.shots, "storage-upload-refused.png"))
    assert not await page.evaluate("sessionStorage.asked"), "a bad upload was offered"
    assert await stored_bytes(page) == before
    assert profile_name_at_rank_0(await stored_bytes(page)) == "Kept"

    # A good one replaces it once confirmed, and the old one stays.
    good = bytearray(before)
    at = good.index(b"Kept")
    good[at:at + 4] = b"Good"
    await page.evaluate("(%s)('other.ini', %r)" % (UPLOAD, list(good)))
    await page.wait_for("typeof trilithTest == 'undefined'", what="the reload", timeout=20)
    assert await page.evaluate("sessionStorage.asked") == "yes", "replaced without a question"
    # The new page has no Module until its script runs.
    await page.wait_for("typeof Module != 'undefined' && Module.profileFolder &&"
                        " Module.profileFolder.read('Trilith.INI.old')", what="the old profile")
    await page.evaluate(HELPERS)
    assert profile_name_at_rank_0(await stored_bytes(page)) == "Good"
    old = bytes(await page.evaluate("Array.from(Module.profileFolder.read('Trilith.INI.old'))"))
    assert old == before
    kept = await page.evaluate("Module.profileFolder.kept('Trilith.INI')")
    assert kept == ["Trilith.INI", "Trilith.INI.old"], kept


@test
async def a_refused_browser_write_is_said_and_the_next_save_stores_it(ctx):
    page = await open_game(ctx)
    # The browser refuses the next writes (as when its storage is full).
    await page.evaluate("""(() => {
        const folder = Module.profileFolder;
        folder.realTransaction = folder.transaction;
        folder.transaction = (mode) => {
            if (mode == 'readwrite' && folder.refuse) {
                throw new DOMException('the storage is full', 'QuotaExceededError');
            }
            return folder.realTransaction(mode);
        };
        folder.refuse = true;
    })()""")
    await play_to_the_end(ctx, page)
    await dialog(page)
    for _ in range(3):  # as enter_name does
        await page.key("Backspace")
    await page.type("Late")
    await page.key("Enter")  # "Yeah!"
    await page.wait_for("trilithTest.windows().some((w) => w.title == 'Scores not saved')",
                        what="the box that says so")
    await page.screenshot(os.path.join(ctx.shots, "storage-write-refused.png"))
    await page.key("Enter")
    await page.wait_for("trilithTest.windows().some((w) => w.title == 'High Scores')",
                        what="the High Scores dialog")
    await page.key("Enter")
    await page.wait_for("trilithTest.windows().length == 1", what="the dialogs to close")
    stored = await stored_bytes(page)
    assert not stored or "Late" not in names_of(stored)
    await page.evaluate("Module.profileFolder.refuse = false")
    await toggle_sound(page)
    await stored_sound(page, 1)
    data = await stored_bytes(page)
    assert names_of(data) == ["Late"], names_of(data)
    assert record_of(data)[SOUND] == 1
