// fsync and the profile's lock for the program's working folder (storage.js).
// The toolchain's fsync, under Asyncify, hands a failed flush back as success
// (the error number arrives as a function, which the program reads as 0);
// this one returns EIO when the folder could not be written, so a save that
// did not reach the browser's storage fails as it would on a full disk.
// Linked as a library (--js-library), it replaces the toolchain's.
mergeInto(LibraryManager.library, {
    fd_sync__sig: 'ii',
    fd_sync: function(fd) {
        var stream;
        try {
            stream = SYSCALLS.getStreamFromFD(fd);
        } catch (e) {
            if (!(e instanceof FS.ErrnoError)) {
                throw e;
            }
            return e.errno;
        }
        return Asyncify.handleSleep(function(wakeUp) {
            var mount = stream.node.mount;
            if (!mount.type.syncfs) {
                wakeUp(0);
                return;
            }
            mount.type.syncfs(mount, false, function(error) {
                wakeUp(error ? 29 : 0); // EIO in the toolchain's numbering
            });
        });
    },

    // The profile's lock across the page's tabs, for one read-modify-write:
    // 0 once held and the folder read afresh, EWOULDBLOCK when another tab
    // kept it past the wait, EIO when the storage could not be read.
    PmWebLockProfile__sig: 'ii',
    PmWebLockProfile: function(waitMilliseconds) {
        return Asyncify.handleSleep(function(wakeUp) {
            Module['profileFolder'].lock(waitMilliseconds).then(function() {
                wakeUp(0);
            }, function(error) {
                wakeUp(error && error.name === 'AbortError' ? 6 : 29); // EWOULDBLOCK, EIO
            });
        });
    },
    PmWebUnlockProfile__sig: 'v',
    PmWebUnlockProfile: function() {
        Module['profileFolder'].unlock();
    },
});
