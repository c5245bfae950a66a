// The program's working folder, where its profile lives, kept in the
// browser's IndexedDB. The folder is read in before the program starts; a
// flush of any file or of the folder (fsync) writes the whole folder back in
// one transaction and returns when the browser has committed it, so a write
// that the program has finished is not lost when the tab closes right after.
// Linked before the program's script (--pre-js): it runs inside the module.
'use strict';

const ProfileFolder = {
    path: '/home/trilith',
    database: 'trilith',
    store: 'files',
    db: null,
    // Set when the page is about to reload with other contents: no more writes.
    frozen: false,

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
            if (populate || ProfileFolder.frozen || !ProfileFolder.db) {
                done(ProfileFolder.db || ProfileFolder.frozen ? null : new Error('no storage'));
                return;
            }
            const files = new Map();
            for (const name of FS.readdir(ProfileFolder.path)) {
                const path = ProfileFolder.path + '/' + name;
                if (name !== '.' && name !== '..' && FS.isFile(FS.stat(path).mode)) {
                    files.set(name, FS.readFile(path));
                }
            }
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
            tx.oncomplete = () => done(null);
            tx.onabort = () => done(tx.error || new Error('aborted'));
        },
    },

    // The stored files, read while the program's code is still loading.
    async stored() {
        try {
            ProfileFolder.db = await ProfileFolder.open();
        } catch (error) {
            console.warn('Trilith: no browser storage, nothing will be saved:', error);
            return [];
        }
        const store = ProfileFolder.transaction('readonly').objectStore(ProfileFolder.store);
        // The minifier of the toolchain knows no destructuring: plain names.
        const keys = new Promise((resolve) => (store.getAllKeys().onsuccess = (e) => resolve(e.target.result)));
        const values = new Promise((resolve) => (store.getAll().onsuccess = (e) => resolve(e.target.result)));
        const names = await keys;
        const contents = await values;
        return names.map((name, i) => ({name, bytes: contents[i]}));
    },

    // Makes the folder the working one, with the stored files in it.
    mount(files) {
        FS.mkdirTree(ProfileFolder.path);
        FS.mount(ProfileFolder.type, {}, ProfileFolder.path);
        FS.chdir(ProfileFolder.path);
        files.forEach((file) => FS.writeFile(ProfileFolder.path + '/' + file.name, file.bytes));
    },

    // The bytes of a file of the folder, or null.
    read(name) {
        const path = ProfileFolder.path + '/' + name;
        return FS.analyzePath(path).exists ? FS.readFile(path) : null;
    },

    // Stores a file for the next start and stops further writes: the page
    // reloads next, so that the program starts with it.
    replace(name, bytes) {
        ProfileFolder.frozen = true;
        return new Promise((resolve, reject) => {
            if (!ProfileFolder.db) {
                reject(new Error('no browser storage'));
                return;
            }
            const tx = ProfileFolder.transaction('readwrite');
            tx.objectStore(ProfileFolder.store).put(bytes, name);
            tx.oncomplete = () => resolve();
            tx.onabort = () => reject(tx.error);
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
