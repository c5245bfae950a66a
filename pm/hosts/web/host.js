// The page side of the web host (web.cpp): the desktop area and its windows,
// the page's input turned into host events, and the tones. Event handlers
// only queue an event and wake the program's wait; the program itself runs
// when the wait returns.
'use strict';

const TrilithHost = (() => {
    // The desktop area of the page; windows live on its screen, which is
    // scaled so that a pixel of the program covers whole device pixels.
    const desktop = document.getElementById('desktop');
    const screen = document.createElement('div');
    const typeIn = document.createElement('input'); // the phone's keyboard, for a text field
    // Device pixels that a pixel of the program covers, and the desktop's
    // size in pixels of the program at that factor.
    let factor = 1;
    let areaWidth = 0, areaHeight = 0;
    let laidOutRatio = 0;
    const windows = new Map(); // host window id -> its elements and places
    const placements = new Set(); // windows put elsewhere than the layer knows
    const events = [];
    const keysDown = new Set(); // codes, for the key-ups that a lost focus swallows
    let wake = null;
    let titleHeight = 0;
    let audio = null;
    let quietTimer = 0;
    let topZ = 0;
    let firstFrame = 0; // performance.now() of the first picture shown
    // The program's clock stands still while the page is hidden or frozen.
    let stoppedAt = document.hidden ? performance.now() : -1;
    let stoppedFor = 0;
    // What has the keyboard in the program, as web.cpp says after each wait:
    // kind 1 a frame's client (its rectangle is the well for gestures),
    // kind 2 a text field; content pixels of window.
    let keyboard = {kind: 0, window: 0, left: 0, top: 0, right: 0, bottom: 0};

    // Event types and field order as web.cpp reads them (PmHostEventType).
    const Type = {keyDown: 1, keyRepeat: 2, keyUp: 3, text: 4, move: 5, down: 6, up: 7, close: 8,
                  focusLost: 9};
    const Keyboard = {none: 0, client: 1, text: 2};

    function wakeUp() {
        if (wake) {
            const resume = wake;
            wake = null;
            resume();
        }
    }

    function queue(event) {
        events.push(event);
        wakeUp();
    }

    function now() {
        return (stoppedAt >= 0 ? stoppedAt : performance.now()) - stoppedFor;
    }

    function stopClock(stop) {
        if (stop && stoppedAt < 0) {
            stoppedAt = performance.now();
        } else if (!stop && stoppedAt >= 0) {
            stoppedFor += performance.now() - stoppedAt;
            stoppedAt = -1;
            wakeUp();
        }
    }

    // Browsers start sound only after the player has pressed, clicked or
    // touched something (a pointerdown does not count). The context itself
    // is made when a tone is due, so a game without sound never has one.
    function activated() {
        if (audio && audio.state === 'suspended') {
            audio.resume();
        }
    }

    function soundAllowed() {
        return !navigator.userActivation || navigator.userActivation.hasBeenActive;
    }

    // Keys that stay the browser's: its shortcuts, back and forward, the
    // function keys that the program does not use, and Tab to the page's
    // buttons when no dialog wants it.
    function browserKey(e) {
        if (e.ctrlKey || e.metaKey) {
            return true;
        }
        if (e.altKey && (e.code === 'ArrowLeft' || e.code === 'ArrowRight')) {
            return true;
        }
        if (/^F([1-9]|1[0-2])$/.test(e.code) && e.code !== 'F10') {
            return true;
        }
        return e.code === 'Tab' && !dialogOpen();
    }

    function dialogOpen() {
        for (const w of windows.values()) {
            if (w.decorated && w.owner && !w.element.hidden) {
                return true;
            }
        }
        return false;
    }

    // The character that a press types, folded into its key event, as the
    // desktop hosts do: one press, one character. Dead keys and presses with
    // Ctrl, Alt or Meta type nothing.
    function typed(e) {
        if (e.ctrlKey || e.metaKey || (e.altKey && !e.getModifierState('AltGraph'))) {
            return '';
        }
        return [...e.key].length === 1 ? e.key : '';
    }

    function onKey(e) {
        if (e.type === 'keyup') {
            if (keysDown.delete(e.code)) {
                queue({type: Type.keyUp, code: e.code});
            }
            return;
        }
        // The page's own buttons have the keyboard.
        if (onPageButton(e.target)) {
            return;
        }
        // A phone's keyboard composes; its text comes with the input event.
        if (e.isComposing || e.keyCode === 229) {
            return;
        }
        activated();
        keysDown.add(e.code);
        queue({type: e.repeat ? Type.keyRepeat : Type.keyDown, code: e.code, text: typed(e)});
        if (!browserKey(e)) {
            e.preventDefault();
        }
    }

    // Text from the phone's keyboard: what it inserted goes to the field,
    // then the input is emptied again.
    function onTypeIn(e) {
        if (e.isComposing) {
            return;
        }
        if (e.inputType === 'deleteContentBackward') {
            press('Backspace');
        } else if (e.inputType === 'insertLineBreak') {
            press('Enter');
        } else if (e.data) {
            queue({type: Type.text, text: e.data});
        }
        typeIn.value = '';
    }

    function onCompositionEnd(e) {
        if (e.data) {
            queue({type: Type.text, text: e.data});
        }
        typeIn.value = '';
    }

    function press(code) {
        queue({type: Type.keyDown, code, text: ''});
        queue({type: Type.keyUp, code});
    }

    // The page or its tab lost the keyboard: keys held are let go, and as on
    // the desktop an open pull-down closes.
    function letGo() {
        for (const code of keysDown) {
            queue({type: Type.keyUp, code});
        }
        keysDown.clear();
        queue({type: Type.focusLost});
    }

    function onBlur() {
        letGo();
        showFocus();
    }

    function onPageButton(element) {
        return !!(element && element.closest && element.closest('#bar'));
    }

    // The frames show inactive while the keys are elsewhere: on one of the
    // page's buttons (Tab took them there) or outside the page, as a window
    // without the focus does on a desktop. Keys that go to the buttons leave
    // the program as they do when the page loses them.
    let away = false;
    function showFocus() {
        const toButton = onPageButton(document.activeElement);
        if (toButton && !away) {
            letGo();
        }
        away = toButton || !document.hasFocus();
        desktop.classList.toggle('away', away);
    }

    // A press on the empty desktop, outside every window, is a press on
    // nothing of the program's: an open pull-down closes, as it does when
    // the desktop of a window system is clicked. Any press on the desktop
    // gives the keyboard back to the program from the page's buttons.
    function onDesktopPress(e) {
        if (e.target !== typeIn && document.activeElement !== typeIn) {
            desktop.focus({preventScroll: true});
        }
        if (!e.target.closest('.window')) {
            queue({type: Type.focusLost});
        }
    }

    function onVisibility() {
        stopClock(document.hidden);
    }

    // Content pixels of the window, whatever scale the page shows it at.
    function contentPoint(w, e) {
        const box = w.canvas.getBoundingClientRect();
        return {
            x: box.width > 0 ? Math.floor((e.clientX - box.left) * w.width / box.width) : 0,
            y: box.height > 0 ? Math.floor((e.clientY - box.top) * w.height / box.height) : 0,
        };
    }

    function pointerEvent(type, w, e) {
        const {x, y} = contentPoint(w, e);
        queue({type, window: w.id, x, y, touch: e.pointerType === 'touch'});
    }

    function inside(w, point) {
        return keyboard.window === w.id && point.x >= keyboard.left && point.x < keyboard.right &&
               point.y >= keyboard.top && point.y < keyboard.bottom;
    }

    // Touch on the well while the game has the keyboard: a swipe sideways
    // moves a column per cell of travel, a swipe down drops, a tap cycles.
    const Cell = 20;
    function startGesture(w, e) {
        const start = contentPoint(w, e);
        const gesture = {w, start, columns: 0, dropped: false, moved: false};
        const move = (m) => {
            const at = contentPoint(w, m);
            const dx = at.x - start.x, dy = at.y - start.y;
            if (Math.abs(dx) > Cell / 4 || Math.abs(dy) > Cell / 4) {
                gesture.moved = true;
            }
            if (!gesture.dropped && dy > 2 * Cell && dy > 2 * Math.abs(dx)) {
                gesture.dropped = true;
                press('Space');
            }
            const columns = Math.trunc(dx / Cell);
            for (; !gesture.dropped && gesture.columns < columns; ++gesture.columns) {
                press('ArrowRight');
            }
            for (; !gesture.dropped && gesture.columns > columns; --gesture.columns) {
                press('ArrowLeft');
            }
        };
        const end = (u) => {
            w.canvas.removeEventListener('pointermove', move);
            w.canvas.removeEventListener('pointerup', end);
            w.canvas.removeEventListener('pointercancel', end);
            w.gesture = false;
            if (u.type === 'pointerup' && !gesture.moved) {
                press('ArrowUp');
            }
        };
        w.gesture = true;
        w.canvas.addEventListener('pointermove', move);
        w.canvas.addEventListener('pointerup', end);
        w.canvas.addEventListener('pointercancel', end);
    }

    function listenToPointer(w) {
        const canvas = w.canvas;
        canvas.addEventListener('pointerdown', (e) => {
            if (e.button !== 0) {
                return;
            }
            canvas.setPointerCapture(e.pointerId);
            e.preventDefault();
            const point = contentPoint(w, e);
            if (e.pointerType === 'touch' && keyboard.kind === Keyboard.client && inside(w, point)) {
                startGesture(w, e);
                return;
            }
            if (keyboard.kind === Keyboard.text && inside(w, point)) {
                typeIn.focus(); // a touch on the field brings up the phone's keyboard
            }
            pointerEvent(Type.move, w, e);
            pointerEvent(Type.down, w, e);
        });
        canvas.addEventListener('pointermove', (e) => {
            if (!w.gesture) {
                pointerEvent(Type.move, w, e);
            }
        });
        canvas.addEventListener('pointerup', (e) => {
            if (e.button === 0 && !w.gesture) {
                pointerEvent(Type.up, w, e);
            }
        });
        canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    }

    // The on-screen buttons: each presses its key, and repeats it while held
    // as a held key does.
    function listenToPad() {
        for (const button of document.querySelectorAll('#pad button[data-code]')) {
            const code = button.dataset.code;
            let repeat = 0;
            const release = () => {
                if (repeat) {
                    clearTimeout(repeat);
                    clearInterval(repeat);
                    repeat = 0;
                    queue({type: Type.keyUp, code});
                }
            };
            button.addEventListener('pointerdown', (e) => {
                e.preventDefault();
                release();
                button.setPointerCapture(e.pointerId);
                queue({type: Type.keyDown, code, text: ''});
                repeat = setTimeout(() => {
                    repeat = setInterval(() => queue({type: Type.keyRepeat, code, text: ''}), 50);
                }, 300);
            });
            button.addEventListener('pointerup', release);
            button.addEventListener('pointercancel', release);
            button.addEventListener('contextmenu', (e) => e.preventDefault());
        }
    }

    function mainWindow() {
        let main = null;
        for (const w of windows.values()) {
            if (w.decorated && !w.owner && (!main || w.id < main.id)) {
                main = w;
            }
        }
        return main;
    }

    // Device pixels a pixel with which a window, title strip included, just
    // fits the desktop.
    function fitting(width, height, deviceWidth, deviceHeight) {
        return Math.min(deviceWidth / Math.max(width, 1), deviceHeight / Math.max(height, 1));
    }

    // A scale for a window that just fits at fits: a whole number of device
    // pixels, so that every pixel is an equal block of them; where not even
    // one fits (a short window at one device pixel a CSS pixel), the
    // fraction that fits, so that all of the window shows.
    function wholeOrFitting(fits) {
        return fits >= 1 ? Math.floor(fits) : Math.max(fits, 1 / 16);
    }

    // The factor of device pixels a pixel: the largest with which the main
    // window fits the desktop; before there is one, the whole factor nearest
    // to one CSS pixel.
    function chooseFactor(deviceWidth, deviceHeight) {
        const ratio = window.devicePixelRatio || 1;
        const main = mainWindow();
        if (!main || main.width <= 0 || main.height <= 0) {
            return Math.max(1, Math.round(ratio));
        }
        return wholeOrFitting(fitting(main.width, main.height + titleHeight, deviceWidth,
                                      deviceHeight));
    }

    // The scale of a window other than the main one: the desktop's factor,
    // or less where it would not show whole. On a touch screen a dialog is
    // as large as fits, whatever the main window's scale: there its small
    // text is read on a small screen. It takes whole device pixels where
    // they give one CSS pixel or more, else exactly the scale that fits.
    function ownScale(w, fullHeight, deviceWidth, deviceHeight, ratio) {
        const fits = fitting(w.width, fullHeight, deviceWidth, deviceHeight);
        if (w.decorated && w.owner && document.body.classList.contains('touch')) {
            return Math.floor(fits) >= ratio ? Math.floor(fits) : Math.max(fits, 1 / 16);
        }
        return Math.min(factor, wholeOrFitting(fits));
    }

    // The place on the desktop of a window that asks for (x, bottom): its own
    // when it fits there, else the nearest place where all of it shows; one
    // that cannot show whole keeps its left edge and its title on the screen.
    function fit(x, bottom, width, height) {
        x = Math.max(0, Math.min(x, areaWidth - width));
        if (bottom + height > areaHeight) {
            bottom = areaHeight - height;
        }
        return {x, bottom: height > areaHeight ? bottom : Math.max(bottom, 0)};
    }

    // Sets the factor and the desktop's size, and puts every window in its
    // place: the main window where it fits, the others where they asked, a
    // window larger than the desktop shown at a smaller whole factor.
    function layout() {
        if (!screen.isConnected) {
            return;
        }
        const ratio = window.devicePixelRatio || 1;
        laidOutRatio = ratio;
        const box = desktop.getBoundingClientRect();
        const deviceWidth = Math.floor(box.width * ratio + 0.01);
        const deviceHeight = Math.floor(box.height * ratio + 0.01);
        factor = chooseFactor(deviceWidth, deviceHeight);
        // A fraction that just fits gives the main window's height, not a pixel less.
        areaWidth = Math.floor(deviceWidth / factor + 1e-6);
        areaHeight = Math.floor(deviceHeight / factor + 1e-6);
        screen.style.transform = `scale(${factor / ratio})`;
        screen.style.width = areaWidth + 'px';
        screen.style.height = areaHeight + 'px';
        const main = mainWindow();
        for (const w of windows.values()) {
            const fullHeight = w.height + (w.decorated ? titleHeight : 0);
            const own =
                w === main ? factor : ownScale(w, fullHeight, deviceWidth, deviceHeight, ratio);
            const relative = own / factor;
            let left = w.wantX, top = areaHeight - w.wantBottom - fullHeight;
            if (w === main) {
                const place = fit(w.wantX, w.wantBottom, w.width, fullHeight);
                w.x = place.x;
                w.bottom = place.bottom;
                left = w.x;
                top = areaHeight - w.bottom - fullHeight;
                if (w.x !== w.knownX || w.bottom !== w.knownBottom) {
                    placements.add(w.id);
                    wakeUp();
                }
            } else if (relative !== 1) {
                // Shown at its own scale where it can be seen; the layer keeps its place.
                left = Math.max(0, Math.min(left, areaWidth - w.width * relative));
                top = Math.max(0, Math.min(top, areaHeight - fullHeight * relative));
            }
            w.element.style.left = left + 'px';
            w.element.style.top = top + 'px';
            w.element.style.transform = relative !== 1 ? `scale(${relative})` : '';
            // Less than a device pixel a pixel drops whole rows and columns of
            // pixels unless they are blended.
            w.canvas.style.imageRendering = own < 1 ? 'auto' : '';
        }
        placeTypeIn();
    }

    // The real text input lies over the program's text field, while one has
    // the keyboard on a touch screen: a touch on the field raises the phone's
    // keyboard, and every other control of the dialog stays free. The input
    // itself shows nothing; the field draws what is typed.
    function placeTypeIn() {
        const w = windows.get(keyboard.window);
        const show = keyboard.kind === Keyboard.text && w && document.body.classList.contains('touch');
        typeIn.hidden = !show;
        if (!show) {
            if (document.activeElement === typeIn) {
                desktop.focus({preventScroll: true});
            }
            return;
        }
        const box = w.canvas.getBoundingClientRect(), area = desktop.getBoundingClientRect();
        const scale = box.width / Math.max(w.width, 1);
        typeIn.style.left = box.left - area.left + keyboard.left * scale + 'px';
        typeIn.style.top = box.top - area.top + keyboard.top * scale + 'px';
        typeIn.style.width = (keyboard.right - keyboard.left) * scale + 'px';
        typeIn.style.height = (keyboard.bottom - keyboard.top) * scale + 'px';
    }

    function place(w, x, y, width, height) {
        // The layer gave y from the top of the screen it was told of.
        w.wantX = w.knownX = x;
        w.wantBottom = w.knownBottom = areaHeight - y - height;
        w.width = width;
        w.height = height;
        if (w.offscreen.width !== width || w.offscreen.height !== height) {
            w.offscreen.width = width;
            w.offscreen.height = height;
            w.image = width > 0 && height > 0 ? w.context.createImageData(width, height) : null;
            w.pixels = w.image ? new Int32Array(w.image.data.buffer) : null;
        }
        w.canvas.style.width = width + 'px';
        w.canvas.style.height = height + 'px';
        // Until it has a size, a shown window shows nothing, not a speck of title.
        w.element.classList.toggle('empty', width <= 0 || height <= 0);
        layout(); // the factor follows the main window's size
    }

    // Puts the changed boxes of a window's picture on its canvas: their union
    // in one go, or each alone when the union would be much larger.
    function draw(w, boxes) {
        if (boxes.length === 0) {
            return;
        }
        let l = Infinity, t = Infinity, r = -Infinity, b = -Infinity, area = 0;
        for (const [left, top, right, bottom] of boxes) {
            l = Math.min(l, left);
            t = Math.min(t, top);
            r = Math.max(r, right);
            b = Math.max(b, bottom);
            area += (right - left) * (bottom - top);
        }
        if ((r - l) * (b - t) <= 2 * area) {
            boxes = [[l, t, r, b]];
        }
        for (const [left, top, right, bottom] of boxes) {
            w.context.putImageData(w.image, 0, 0, left, top, right - left, bottom - top);
        }
    }

    // An owned window stays above its owner: raising a window raises what
    // it owns over it.
    function raise(w) {
        w.element.style.zIndex = ++topZ;
        const owned = [...windows.values()].filter((o) => o.owner === w.id);
        owned.sort((a, b) => a.element.style.zIndex - b.element.style.zIndex);
        for (const o of owned) {
            raise(o);
        }
    }

    return {
        Type,

        start(height) {
            if (!desktop) {
                return 0;
            }
            titleHeight = height;
            screen.id = 'screen';
            screen.style.setProperty('--title-height', height + 'px');
            desktop.append(screen);
            typeIn.id = 'type-in';
            typeIn.type = 'text';
            typeIn.hidden = true;
            typeIn.autocomplete = 'off';
            typeIn.spellcheck = false;
            typeIn.setAttribute('autocapitalize', 'off');
            typeIn.setAttribute('autocorrect', 'off');
            typeIn.setAttribute('enterkeyhint', 'done');
            typeIn.addEventListener('input', onTypeIn);
            typeIn.addEventListener('compositionend', onCompositionEnd);
            desktop.append(typeIn);
            document.body.classList.toggle('touch', navigator.maxTouchPoints > 0);
            window.addEventListener('keydown', onKey);
            window.addEventListener('keyup', onKey);
            window.addEventListener('blur', onBlur);
            window.addEventListener('focus', showFocus);
            document.addEventListener('focusin', showFocus);
            document.addEventListener('focusout', showFocus);
            // The desktop area takes the keys, from a press or as a Tab stop
            // before the page's buttons; it has them from the start.
            desktop.tabIndex = 0;
            desktop.focus({preventScroll: true});
            showFocus();
            for (const type of ['touchend', 'click']) {
                window.addEventListener(type, activated, true);
            }
            document.addEventListener('visibilitychange', onVisibility);
            document.addEventListener('freeze', () => stopClock(true));
            document.addEventListener('resume', onVisibility);
            desktop.addEventListener('pointerdown', onDesktopPress);
            listenToPad();
            new ResizeObserver(layout).observe(desktop);
            layout();
            return 1;
        },

        stop() {
            window.removeEventListener('keydown', onKey);
            window.removeEventListener('keyup', onKey);
            window.removeEventListener('blur', onBlur);
            window.removeEventListener('focus', showFocus);
            document.removeEventListener('focusin', showFocus);
            document.removeEventListener('focusout', showFocus);
            desktop.removeEventListener('pointerdown', onDesktopPress);
            for (const w of windows.values()) {
                w.element.remove();
            }
            windows.clear();
            events.length = 0;
            screen.remove();
            typeIn.remove();
        },

        createWindow(id, title, x, y, width, height, decorated) {
            const element = document.createElement('div');
            element.className = decorated ? 'window decorated' : 'window';
            element.hidden = true;
            element.dataset.window = id;
            const w = {id, element, decorated, title: null, icon: null, owner: 0, width: -1,
                       height: -1};
            if (decorated) {
                const strip = document.createElement('div');
                strip.className = 'title';
                w.icon = document.createElement('canvas');
                w.icon.className = 'icon';
                w.icon.width = w.icon.height = 0;
                w.title = document.createElement('span');
                w.title.className = 'text';
                w.title.textContent = title;
                const close = document.createElement('button');
                close.className = 'close';
                close.title = 'Close';
                close.tabIndex = -1;
                close.addEventListener('pointerdown', (e) => e.preventDefault());
                close.addEventListener('click', () => queue({type: Type.close, window: id}));
                strip.append(w.icon, w.title, close);
                element.append(strip);
            }
            w.canvas = document.createElement('canvas');
            w.canvas.className = 'content';
            // A canvas in memory: the page writes its pixels and never scales them.
            // Drawn through an offscreen canvas, a changed picture goes to the
            // compositor as it is, without a frame of the whole page.
            w.canvas.width = w.canvas.height = 0;
            w.offscreen = w.canvas.transferControlToOffscreen();
            w.context = w.offscreen.getContext('2d', {willReadFrequently: true});
            element.append(w.canvas);
            listenToPointer(w);
            element.style.zIndex = ++topZ;
            screen.append(element);
            windows.set(id, w);
            place(w, x, y, width, height);
        },

        destroyWindow(id) {
            const w = windows.get(id);
            if (w) {
                w.element.remove();
                windows.delete(id);
                placements.delete(id);
                if (keyboard.window === id) {
                    keyboard = {kind: Keyboard.none, window: 0};
                    placeTypeIn();
                }
            }
        },

        moveWindow(id, x, y, width, height) {
            const w = windows.get(id);
            if (w) {
                place(w, x, y, width, height);
            }
        },

        showWindow(id, visible) {
            const w = windows.get(id);
            if (w) {
                w.element.hidden = !visible;
                placeTypeIn();
            }
        },

        raiseWindow(id) {
            const w = windows.get(id);
            if (w) {
                raise(w);
            }
        },

        setOwner(id, owner) {
            const w = windows.get(id);
            if (w) {
                w.owner = owner;
                layout();
            }
        },

        setTitle(id, title) {
            const w = windows.get(id);
            if (w && w.title) {
                w.title.textContent = title;
            }
        },

        setIcon(id, heap, first, width, height) {
            const w = windows.get(id);
            if (!w || !w.icon) {
                return;
            }
            w.icon.width = width;
            w.icon.height = height;
            const context = w.icon.getContext('2d');
            const image = context.createImageData(width, height);
            const out = new Uint32Array(image.data.buffer);
            for (let i = 0; i < width * height; ++i) {
                const p = heap[first + i];
                out[i] = 0xFF000000 | ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >>> 16) & 0xFF);
            }
            context.putImageData(image, 0, 0);
        },

        // Copies the rectangles (left, top, right, bottom) of the surface
        // into the canvas: 0x00RRGGBB words become opaque RGBA bytes. Only
        // the pixels that changed reach the canvas: a present that changes
        // nothing draws nothing, and the compositor gets no frame for it.
        present(id, heap, first, stride, rects, rectsFirst, count) {
            const w = windows.get(id);
            if (!w || !w.image) {
                return;
            }
            const width = w.offscreen.width, height = w.offscreen.height, out = w.pixels;
            const changed = []; // [left, top, right, bottom] of what changed in each rectangle
            for (let r = 0; r < count; ++r) {
                const at = rectsFirst + 4 * r;
                const left = Math.max(rects[at], 0), top = Math.max(rects[at + 1], 0);
                const right = Math.min(rects[at + 2], width), bottom = Math.min(rects[at + 3], height);
                let l = right, t = bottom, rr = left, b = top;
                for (let y = top; y < bottom; ++y) {
                    let from = first + y * stride + left, to = y * width + left;
                    let rowLeft = right, rowRight = left;
                    for (let x = left; x < right; ++x, ++to) {
                        const p = heap[from++];
                        const rgba = 0xFF000000 | ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >>> 16) & 0xFF);
                        if (out[to] !== rgba) {
                            out[to] = rgba;
                            rowLeft = Math.min(rowLeft, x);
                            rowRight = x + 1;
                        }
                    }
                    if (rowLeft < rowRight) {
                        l = Math.min(l, rowLeft);
                        rr = Math.max(rr, rowRight);
                        t = Math.min(t, y);
                        b = y + 1;
                    }
                }
                if (l < rr) {
                    changed.push([l, t, rr, b]);
                }
            }
            draw(w, changed);
            if (!firstFrame) {
                firstFrame = performance.now();
                document.dispatchEvent(new Event('firstframe'));
            }
        },

        // Calls done once an event is queued or after the time (-1: never),
        // at once when one waits already. A hidden page has no time: only its
        // showing again ends the wait. The program runs in done: woken by an
        // event handler, it runs after the handler has returned.
        wait(milliseconds, done) {
            // A move to another screen changes the ratio without a resize.
            if ((window.devicePixelRatio || 1) !== laidOutRatio) {
                layout();
            }
            if (events.length > 0 || placements.size > 0) {
                done();
                return;
            }
            const timer = milliseconds >= 0 && stoppedAt < 0 ? setTimeout(() => {
                wake = null;
                done();
            }, Math.ceil(milliseconds)) : 0;
            wake = () => {
                clearTimeout(timer);
                queueMicrotask(done);
            };
        },

        // The oldest event, or undefined.
        takeEvent() {
            return events.shift();
        },

        // A window that the page put elsewhere: [id, x, y] of its content's
        // top-left corner, or undefined.
        takePlacement() {
            for (const id of placements) {
                placements.delete(id);
                const w = windows.get(id);
                if (w) {
                    w.knownX = w.x;
                    w.knownBottom = w.bottom;
                    return [id, w.x, areaHeight - w.bottom - w.height];
                }
            }
            return undefined;
        },

        setKeyboard(kind, window, left, top, right, bottom) {
            keyboard = {kind, window, left, top, right, bottom};
            placeTypeIn();
        },

        // A square wave for the duration; the time passes on the clock
        // whether anything sounds or not.
        async tone(frequency, milliseconds) {
            const end = performance.now() + milliseconds;
            if (frequency > 0 && !audio && window.AudioContext && soundAllowed()) {
                audio = new AudioContext();
            }
            if (frequency > 0 && audio) {
                activated();
                const oscillator = new OscillatorNode(audio, {type: 'square', frequency});
                const gain = new GainNode(audio, {gain: 0.1});
                oscillator.connect(gain).connect(audio.destination);
                oscillator.start();
                oscillator.stop(audio.currentTime + milliseconds / 1000);
                // A context left running streams silence: let it rest.
                clearTimeout(quietTimer);
                quietTimer = setTimeout(() => audio.suspend(), 2000);
            }
            while (performance.now() < end) {
                await new Promise((resolve) => setTimeout(resolve, Math.ceil(end - performance.now())));
            }
        },

        now,

        // For the page's tests and measurements.
        get firstFrame() {
            return firstFrame;
        },
        get audioState() {
            return audio ? audio.state : 'none';
        },
        get factor() {
            return factor;
        },

        screenWidth() {
            return areaWidth;
        },

        screenHeight() {
            return areaHeight;
        },
    };
})();
