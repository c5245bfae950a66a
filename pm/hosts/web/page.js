// The page around the program: the profile's download and upload, and a word
// when the program has ended or failed. Runs before the program's script.
'use strict';

const profileName = document.body.dataset.profile;
const statusLine = document.getElementById('status');
// The program's files are fetched, and a browser fetches nothing from a
// folder: opened as a file, the page only says how to serve it.
const served = location.protocol !== 'file:';
const mustBeServed = `${document.title} must be served to run: in its folder, run ` +
                     '"python3 -m http.server" and open http://localhost:8000/ in the browser.';

function say(text) {
    statusLine.textContent = text;
}

// The profile's folder, once the program's script has made it; else null,
// after a word on why there is none.
function profileFolder() {
    if (!served) {
        say(mustBeServed);
    } else if (!Module.profileFolder) {
        say(`${document.title} is still loading.`);
    }
    return served && Module.profileFolder ? Module.profileFolder : null;
}

var Module = {
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onExit: (code) => {
        document.body.dataset.ended = String(code);
        say(`${document.title} has ended. Reload the page to start it again.`);
    },
    onAbort: (what) => {
        document.body.dataset.ended = 'abort';
        say(`${document.title} has stopped because of an error.`);
        console.error('Trilith stopped:', what);
    },
};

function offer(name, bytes) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    link.textContent = name;
    return link;
}

// The profile at once when it is the only file the game keeps; else a link
// for each (those set aside, the one an upload replaced) in the status line.
document.getElementById('download').addEventListener('click', () => {
    const folder = profileFolder();
    if (!folder) {
        return;
    }
    const names = folder.kept(profileName);
    if (names.length === 0) {
        say(`There is no ${profileName} yet.`);
        return;
    }
    if (names.length === 1) {
        const link = offer(names[0], folder.read(names[0]));
        link.click();
        setTimeout(() => URL.revokeObjectURL(link.href), 0);
        return;
    }
    statusLine.textContent = 'Download: ';
    names.forEach((name, i) => {
        statusLine.append(i ? ', ' : '', offer(name, folder.read(name)));
    });
});

// The program reads its profile when it starts: an uploaded one is checked
// first, and replaces the stored file only when it is a profile and the
// player agrees; the one it replaces stays, as "<name>.old", until the next
// upload. Then the page starts again with it.
const uploadFile = document.getElementById('upload-file');
document.getElementById('upload').addEventListener('click', () => {
    if (profileFolder()) {
        uploadFile.click();
    }
});
uploadFile.addEventListener('change', async (e) => {
    const file = e.target.files[0];
    e.target.value = '';
    const folder = profileFolder();
    if (!file || !folder) {
        return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const refusal = folder.refusal(bytes);
    if (refusal) {
        say(`${file.name} was not used: ${refusal}. Your scores are as they were.`);
        return;
    }
    if (!confirm(`Replace your settings and high scores with those of ${file.name}? ` +
                 `The ones you have now stay downloadable as ${profileName}.old.`)) {
        say(`${file.name} was not used.`);
        return;
    }
    try {
        await folder.replace(profileName, bytes);
        location.reload();
    } catch (error) {
        say(`${file.name} could not be stored: ${error}`);
    }
});

if (!served) {
    say(mustBeServed);
} else {
    const program = document.createElement('script');
    program.src = document.body.dataset.script;
    document.body.append(program);
    // Once the game shows, so that keeping the files does not slow the start.
    document.addEventListener('firstframe', () => {
        if ('serviceWorker' in navigator) {
            navigator.serviceWorker.register('sw.js').catch((error) => {
                console.warn('The page will not work offline:', error);
            });
        }
    }, {once: true});
}
