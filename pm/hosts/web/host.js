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
    let zoom = 1;
    const windows = new Map(); // host window id -> its elements
    const events = [];
    const keysDown = new Set(); // codes, for the key-ups that a lost focus swallows
    let wake = null;
    let titleHeight = 0;
    let audio = null;
    let topZ = 0;
    let firstFrame = 0; // performance.now() of the first picture shown

    // Event types and field order as web.cpp reads them (PmHostEventType).
    const Type = {keyDown: 1, keyRepeat: 2, keyUp: 3, text: 4, move: 5, down: 6, up: 7, close: 8,
                  focusLost: 9};

    function queue(event) {
        events.push(event);
        if (wake) {
            const resume = wake;
            wake = null;
            resume();
        }
    }

    // Browsers refuse sound until the user has pressed a key or clicked.
    function unlockAudio() {
        if (!audio && window.AudioContext) {
            audio = new AudioContext();
        }
        if (audio && audio.state === 'suspended') {
            audio.resume();
        }
    }

    // Keys that the browser would act on itself, but that are the program's.
    function ownsKey(e) {
        if (e.ctrlKey || e.metaKey) {
            return false; // the browser's own shortcuts stay the browser's
        }
        return !['F5', 'F11', 'F12'].includes(e.code);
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
        unlockAudio();
        if (e.type === 'keydown') {
            keysDown.add(e.code);
            queue({type: e.repeat ? Type.keyRepeat : Type.keyDown, code: e.code, text: typed(e)});
        } else {
            keysDown.delete(e.code);
            queue({type: Type.keyUp, code: e.code});
        }
        if (ownsKey(e)) {
            e.preventDefault();
        }
    }

    // The page or its tab lost the keyboard: as on the desktop, an open
    // pull-down closes.
    function onBlur() {
        for (const code of keysDown) {
            queue({type: Type.keyUp, code});
        }
        keysDown.clear();
        queue({type: Type.focusLost});
    }

    // A press on the empty desktop, outside every window, is a press on
    // nothing of the program's: an open pull-down closes, as it does when
    // the desktop of a window system is clicked.
    function onDesktopPress(e) {
        if (!e.target.closest('.window')) {
            queue({type: Type.focusLost});
        }
    }

    // Content pixels of the window, whatever scale the page shows it at.
    function pointerEvent(type, w, e) {
        const box = w.canvas.getBoundingClientRect();
        const x = box.width > 0 ? Math.floor((e.clientX - box.left) * w.canvas.width / box.width) : 0;
        const y = box.height > 0 ? Math.floor((e.clientY - box.top) * w.canvas.height / box.height) : 0;
        queue({type, window: w.id, x, y});
    }

    function listenToPointer(w) {
        const canvas = w.canvas;
        canvas.addEventListener('pointerdown', (e) => {
            unlockAudio();
            if (e.button !== 0) {
                return;
            }
            canvas.setPointerCapture(e.pointerId);
            pointerEvent(Type.move, w, e);
            pointerEvent(Type.down, w, e);
            e.preventDefault();
        });
        canvas.addEventListener('pointermove', (e) => pointerEvent(Type.move, w, e));
        canvas.addEventListener('pointerup', (e) => {
            if (e.button === 0) {
                pointerEvent(Type.up, w, e);
            }
        });
        canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    }

    function place(w, x, y, width, height) {
        w.element.style.left = x + 'px';
        w.element.style.top = (y - (w.decorated ? titleHeight : 0)) + 'px';
        if (w.canvas.width !== width || w.canvas.height !== height) {
            w.canvas.width = width;
            w.canvas.height = height;
            w.image = width > 0 && height > 0 ? w.context.createImageData(width, height) : null;
            w.pixels = w.image ? new Uint32Array(w.image.data.buffer) : null;
        }
        w.canvas.style.width = width + 'px';
        w.canvas.style.height = height + 'px';
        // Until it has a size, a shown window shows nothing, not a speck of title.
        w.element.classList.toggle('empty', width <= 0 || height <= 0);
    }

    return {
        Type,

        start(height) {
            if (!desktop) {
                return 0;
            }
            titleHeight = height;
            const ratio = window.devicePixelRatio || 1;
            zoom = Math.max(1, Math.round(ratio)) / ratio;
            screen.id = 'screen';
            screen.style.transform = `scale(${zoom})`;
            screen.style.setProperty('--title-height', height + 'px');
            desktop.append(screen);
            window.addEventListener('keydown', onKey);
            window.addEventListener('keyup', onKey);
            window.addEventListener('blur', onBlur);
            desktop.addEventListener('pointerdown', onDesktopPress);
            return 1;
        },

        stop() {
            window.removeEventListener('keydown', onKey);
            window.removeEventListener('keyup', onKey);
            window.removeEventListener('blur', onBlur);
            desktop.removeEventListener('pointerdown', onDesktopPress);
            for (const w of windows.values()) {
                w.element.remove();
            }
            windows.clear();
            events.length = 0;
            screen.remove();
        },

        createWindow(id, title, x, y, width, height, decorated) {
            const element = document.createElement('div');
            element.className = decorated ? 'window decorated' : 'window';
            element.hidden = true;
            element.dataset.window = id;
            const w = {id, element, decorated, title: null, icon: null};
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
                close.addEventListener('click', () => {
                    unlockAudio();
                    queue({type: Type.close, window: id});
                });
                strip.append(w.icon, w.title, close);
                element.append(strip);
            }
            w.canvas = document.createElement('canvas');
            w.canvas.className = 'content';
            w.context = w.canvas.getContext('2d');
            w.canvas.width = w.canvas.height = 0;
            element.append(w.canvas);
            listenToPointer(w);
            place(w, x, y, width, height);
            element.style.zIndex = ++topZ;
            screen.append(element);
            windows.set(id, w);
        },

        destroyWindow(id) {
            const w = windows.get(id);
            if (w) {
                w.element.remove();
                windows.delete(id);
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
            }
        },

        raiseWindow(id) {
            const w = windows.get(id);
            if (w) {
                w.element.style.zIndex = ++topZ;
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
            // The first window with an icon gives the page its icon too.
            const link = document.querySelector('link[rel="icon"]');
            if (link && link.href.startsWith('data:,')) {
                link.href = w.icon.toDataURL();
            }
        },

        // Copies the rectangles (left, top, right, bottom) of the surface
        // into the canvas: 0x00RRGGBB words become opaque RGBA bytes.
        present(id, heap, first, stride, rects, rectsFirst, count) {
            const w = windows.get(id);
            if (!w || !w.image) {
                return;
            }
            const width = w.canvas.width, height = w.canvas.height, out = w.pixels;
            for (let r = 0; r < count; ++r) {
                const at = rectsFirst + 4 * r;
                const left = Math.max(rects[at], 0), top = Math.max(rects[at + 1], 0);
                const right = Math.min(rects[at + 2], width), bottom = Math.min(rects[at + 3], height);
                if (left >= right || top >= bottom) {
                    continue;
                }
                for (let y = top; y < bottom; ++y) {
                    let from = first + y * stride + left, to = y * width + left;
                    for (let x = left; x < right; ++x) {
                        const p = heap[from++];
                        out[to++] = 0xFF000000 | ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >>> 16) & 0xFF);
                    }
                }
                w.context.putImageData(w.image, 0, 0, left, top, right - left, bottom - top);
            }
            firstFrame = firstFrame || performance.now();
        },

        // Resolves when an event is queued or after the time (-1: never).
        wait(milliseconds) {
            if (events.length > 0) {
                return Promise.resolve();
            }
            return new Promise((resolve) => {
                const timer = milliseconds >= 0 ? setTimeout(() => {
                    wake = null;
                    resolve();
                }, Math.ceil(milliseconds)) : 0;
                wake = () => {
                    clearTimeout(timer);
                    resolve();
                };
            });
        },

        // The oldest event, or undefined.
        takeEvent() {
            return events.shift();
        },

        // A square wave for the duration; the time passes on the clock
        // whether anything sounds or not.
        async tone(frequency, milliseconds) {
            const end = performance.now() + milliseconds;
            if (frequency > 0 && audio && audio.state === 'running') {
                const oscillator = new OscillatorNode(audio, {type: 'square', frequency});
                const gain = new GainNode(audio, {gain: 0.1});
                oscillator.connect(gain).connect(audio.destination);
                oscillator.start();
                oscillator.stop(audio.currentTime + milliseconds / 1000);
            }
            while (performance.now() < end) {
                await new Promise((resolve) => setTimeout(resolve, Math.ceil(end - performance.now())));
            }
        },

        // For the page's tests and measurements.
        get firstFrame() {
            return firstFrame;
        },
        get audioState() {
            return audio ? audio.state : 'none';
        },

        screenWidth() {
            return desktop ? Math.floor(desktop.clientWidth / zoom) : 0;
        },

        screenHeight() {
            return desktop ? Math.floor(desktop.clientHeight / zoom) : 0;
        },
    };
})();
