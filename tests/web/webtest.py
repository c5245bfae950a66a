"""Runs the browser tests of this folder against the built pages.

    /usr/bin/python3 tests/web/webtest.py BUILD_DIR [NAME_PART...]

Each test gets a browser context of its own (its own storage) and a page;
it fails on an assertion, on a time-out, or on any console error the page
logged. Ends with the line 'web: N passed, N failed'; exits 0 when all
passed, 1 when one failed or none ran, 3 when the browser did not start."""

import asyncio
import os
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import browser  # noqa: E402

TESTS = []


def test(function):
    TESTS.append(function)
    return function


class Context:
    """What a test gets: the browser, its own browser context, the server's
    address and a place for screenshots."""

    def __init__(self, chromium, context, url, shots):
        self.browser = chromium
        self.context = context
        self.url = url
        self.shots = shots
        self.pages = []

    async def open(self, page_folder, width=1024, height=768):
        page = await self.browser.new_page(self.context)
        self.pages.append(page)
        # By default room for the tallest frame and its dialogs.
        await page.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                        deviceScaleFactor=1, mobile=False)
        await page.navigate(self.url + page_folder + "/index.html")
        await browser.install_helpers(page)
        return page

    async def close_page(self, page):
        self.pages.remove(page)
        errors = list(page.errors)
        await page.close()
        return errors


async def run(build, names):
    # The test modules register with this file as the module webtest, which
    # is not __main__ when the file runs as a script.
    import webtest
    import game_test  # noqa: F401
    import page_test  # noqa: F401
    import probe_test  # noqa: F401
    import storage_test  # noqa: F401
    shots = os.path.join(build, "screenshots")
    os.makedirs(shots, exist_ok=True)
    server = browser.Server(build)
    try:
        chromium = await browser.Browser().start()
    except RuntimeError as error:
        server.close()
        print("web: the browser did not start:", error)
        return None
    passed = failed = 0
    try:
        for function in webtest.TESTS:
            name = function.__module__ + "." + function.__name__
            if names and not any(n in name for n in names):
                continue
            context = Context(chromium, await chromium.new_context(), server.url, shots)
            started = time.monotonic()
            problem = None
            try:
                await asyncio.wait_for(function(context), 120)
            except Exception:
                problem = traceback.format_exc()
            errors = []
            for page in list(context.pages):
                errors += await context.close_page(page)
            if problem is None and errors:
                problem = "console errors:\n  " + "\n  ".join(errors)
            await chromium.call("Target.disposeBrowserContext",
                                browserContextId=context.context)
            took = time.monotonic() - started
            if problem is None:
                passed += 1
                print("PASS %s (%.1f s)" % (name, took), flush=True)
            else:
                failed += 1
                print("FAIL %s (%.1f s)\n%s" % (name, took, problem), flush=True)
    finally:
        await chromium.close()
        server.close()
    print("web: %d passed, %d failed" % (passed, failed))
    return failed == 0 and passed > 0


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    result = asyncio.run(run(sys.argv[1], sys.argv[2:]))
    return 3 if result is None else 0 if result else 1


if __name__ == "__main__":
    sys.exit(main())
