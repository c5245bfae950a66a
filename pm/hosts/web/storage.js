// The program's working folder, where its profile lives, kept in the
// browser's IndexedDB. The folder is read in before the program starts; a
// flush of any file or of the folder (fsync) writes the whole folder back in
// one transaction and returns when the browser has committed it, so a write
// that the program has finished is not lost when the tab closes right after.
//
// Tabs of the page share the store. Every use of the profile holds the
// page's lock (Web Locks, taken by the profile calls through fsync.js) and
// first reads the folder afresh from the store, so that the write-back of one
// tab never puts back what another has changed; a tab that wrote tells the
// others (BroadcastChannel), which read the folder afresh too.
// Linked before the program's script (--pre-js): it runs inside the module.
'use strict';

const ProfileFolder = {
    path: '/home/trilith',
    database: 'trilith',
    store: 'files',
    lockName: 'trilith-profile',
    db: null,
    channel: typeof BroadcastChannel === 'function' ? new BroadcastChannel('trilith-profile') : null,
    release: null, // ends the hold of the lock, while it is held

    open() {
        return new Promise((resolve, reject) => {
            const request = indexedDB.open(ProfileFolder.database, 1);
            request.onupgradeneeded = () => request.result.createObjectStore(ProfileFolder.store);
            request.onsuccess = () => resolve(request.result);
            request.onerror = () => reject(request.error);
        });
    },

    transaction(mode) {
        const options = mode === 'readwrite' ? {durability: 'strict'} : undefined;
        return ProfileFolder.db.transaction(ProfileFolder.store, mode, options);
    },

    // A mount type: MEMFS, whose syncfs mirrors the folder into the store.
    type: {
        mount(mount) {
            return MEMFS.mount(mount);
        },
        syncfs(mount, populate, done) {
            if (populate || !ProfileFolder.db) {
                done(ProfileFolder.db ? null : new Error('no storage'));
                return;
            }
            const files = ProfileFolder.files();
            let tx;
            try {
                tx = ProfileFolder.transaction('readwrite');
            } catch (error) {
                done(error);
                return;
            }
            const store = tx.objectStore(ProfileFolder.store);
            store.getAllKeys().onsuccess = (e) => {
                for (const key of e.target.result) {
                    if (!files.has(key)) {
                        store.delete(key);
                    }
                }
                files.forEach((bytes, name) => store.put(bytes, name));
            };
            tx.oncomplete = () => {
                if (ProfileFolder.channel) {
                    ProfileFolder.channel.postMessage('changed');
                }
                done(null);
            };
            tx.onabort = () => done(tx.error || new Error('aborted'));
        },
    },

    // The files of the folder, by name.
    files() {
        const files = new Map();
        for (const name of FS.readdir(ProfileFolder.path)) {
            const path = ProfileFolder.path + '/' + name;
            if (name !== '.' && name !== '..' && FS.isFile(FS.stat(path).mode)) {
                files.set(name, FS.readFile(path));
            }
        }
        return files;
    },

    // The stored files, as a list of {name, bytes}.
    async readStored() {
        const store = ProfileFolder.transaction('readonly').objectStore(ProfileFolder.store);
        // The minifier of the toolchain knows no destructuring: plain names.
        const keys = new Promise((resolve, reject) => {
            const request = store.getAllKeys();
            request.onsuccess = (e) => resolve(e.target.result);
            request.onerror = () => reject(request.error);
        });
        const values = new Promise((resolve, reject) => {
            const request = store.getAll();
            request.onsuccess = (e) => resolve(e.target.result);
            request.onerror = () => reject(request.error);
        });
        const names = await keys;
        const contents = await values;
        return names.map((name, i) => ({name, bytes: contents[i]}));
    },

    // The stored files, read while the program's code is still loading.
    async stored() {
        try {
            ProfileFolder.db = await ProfileFolder.open();
        } catch (error) {
            console.warn('Trilith: no browser storage, nothing will be saved:', error);
            return [];
        }
        return ProfileFolder.readStored();
    },

    // Makes the folder the working one, with the stored files in it.
    mount(files) {
        FS.mkdirTree(ProfileFolder.path);
        FS.mount(ProfileFolder.type, {}, ProfileFolder.path);
        FS.chdir(ProfileFolder.path);
        files.forEach((file) => FS.writeFile(ProfileFolder.path + '/' + file.name, file.bytes));
        if (ProfileFolder.channel) {
            ProfileFolder.channel.onmessage = () =>
                ProfileFolder.withLock(ProfileFolder.refresh).catch((error) =>
                    console.warn('Trilith: the profile was not read afresh:', error));
        }
    },

    // The folder as stored now: what another tab wrote comes in, what it
    // removed goes.
    async refresh() {
        if (!ProfileFolder.db) {
            return;
        }
        const stored = await ProfileFolder.readStored();
        const names = new Set(stored.map((file) => file.name));
        ProfileFolder.files().forEach((bytes, name) => {
            if (!names.has(name)) {
                FS.unlink(ProfileFolder.path + '/' + name);
            }
        });
        stored.forEach((file) => FS.writeFile(ProfileFolder.path + '/' + file.name, file.bytes));
    },

    // Takes the lock, waiting at most waitMilliseconds, and reads the folder
    // afresh; held until unlock(). Rejects with an AbortError when another
    // tab kept it past the wait.
    lock(waitMilliseconds) {
        if (!navigator.locks) {
            return ProfileFolder.refresh();
        }
        return new Promise((resolve, reject) => {
            const controller = new AbortController();
            const timer = setTimeout(() => controller.abort(), waitMilliseconds);
            navigator.locks
                .request(ProfileFolder.lockName, {signal: controller.signal}, () => {
                    clearTimeout(timer);
                    return new Promise((release) => {
                        ProfileFolder.release = release;
                        ProfileFolder.refresh().then(resolve, (error) => {
                            ProfileFolder.unlock();
                            reject(error);
                        });
                    });
                })
                .catch(reject);
        });
    },

    unlock() {
        const release = ProfileFolder.release;
        ProfileFolder.release = null;
        if (release) {
            release();
        }
    },

    // Runs action (which may return a promise) holding the lock.
    withLock(action) {
        return navigator.locks ? navigator.locks.request(ProfileFolder.lockName, action) : action();
    },

    // The bytes of a file of the folder, or null.
    read(name) {
        const path = ProfileFolder.path + '/' + name;
        return FS.analyzePath(path).exists ? FS.readFile(path) : null;
    },

    // The names of the files the game keeps: the profile, those set aside,
    // the one an upload replaced; not the lock nor a save in progress.
    kept(profileName) {
        return Array.from(ProfileFolder.files().keys())
            .filter((name) => name.startsWith(profileName) && name !== profileName + '.lock')
            .sort();
    },

    // Why bytes cannot be a profile, or null when they can: the program's
    // own reader judges them.
    refusal(bytes) {
        if (bytes.length > 16 * 1024 * 1024) {
            return 'it is too large to be a profile';
        }
        FS.writeFile(ProfileFolder.candidate, bytes);
        const readable = _PmWebCandidateReadable();
        FS.unlink(ProfileFolder.candidate);
        return readable ? null : 'it is not a profile file, or a damaged one';
    },
    candidate: '/tmp/candidate.ini', // as PmWebCandidateReadable reads it

    // Stores bytes as the profile, keeping the one they replace as
    // "<name>.old" (over the one kept before), under the lock.
    replace(name, bytes) {
        if (!ProfileFolder.db) {
            return Promise.reject(new Error('no browser storage'));
        }
        return ProfileFolder.withLock(async () => {
            await ProfileFolder.refresh();
            const old = ProfileFolder.read(name);
            if (old) {
                FS.writeFile(ProfileFolder.path + '/' + name + '.old', old);
            }
            FS.writeFile(ProfileFolder.path + '/' + name, bytes);
            await new Promise((resolve, reject) =>
                ProfileFolder.type.syncfs(null, false, (error) => (error ? reject(error) : resolve())));
        });
    },
};

const storedFiles = ProfileFolder.stored().catch((error) => {
    console.warn('Trilith: stored files not read:', error);
    return [];
});
Module['preRun'] = [].concat(Module['preRun'] || [], () => {
    addRunDependency('profile folder');
    storedFiles.then((files) => ProfileFolder.mount(files))
        .finally(() => removeRunDependency('profile folder'));
});
Module['profileFolder'] = ProfileFolder;
