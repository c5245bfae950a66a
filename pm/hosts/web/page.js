// The page around the program: the profile's download and upload, and a word
// when the program has ended or failed. Runs before the program's script.
'use strict';

const profileName = document.body.dataset.profile;
const statusLine = document.getElementById('status');

function say(text) {
    statusLine.textContent = text;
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

document.getElementById('download').addEventListener('click', () => {
    const bytes = Module.profileFolder && Module.profileFolder.read(profileName);
    if (!bytes) {
        say(`There is no ${profileName} yet.`);
        return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = profileName;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
});

// The program reads its profile when it starts: an uploaded one replaces the
// stored file and the page starts again with it. A file that is no profile is
// set aside by the program, as on the desktop.
document.querySelector('#upload input').addEventListener('change', async (e) => {
    const file = e.target.files[0];
    e.target.value = '';
    if (!file) {
        return;
    }
    if (file.size > 16 * 1024 * 1024) {
        say(`${file.name} is too large to be a profile.`);
        return;
    }
    try {
        await Module.profileFolder.replace(profileName, new Uint8Array(await file.arrayBuffer()));
        location.reload();
    } catch (error) {
        say(`${file.name} could not be stored: ${error}`);
    }
});

// The program's files are fetched, and a browser fetches nothing from a
// folder: opened as a file, the page says how to serve it instead.
if (location.protocol === 'file:') {
    say(`${document.title} must be served to run: in its folder, run ` +
        '"python3 -m http.server" and open http://localhost:8000/ in the browser.');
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
