// The program's end. Under Asyncify the first wait returns control to the
// page and main returns much later, from inside some event; the toolchain's
// runtime does not notice that return, so hand it main's result here: exit
// then ends the runtime and calls Module.onExit with it. Linked before the
// program's script (--pre-js): it runs inside the module.
'use strict';

Module['postRun'] = [].concat(Module['postRun'] || [], () => {
    if (!Asyncify.currData) {
        return; // main has returned already, and the runtime saw it
    }
    Asyncify.whenDone().then((status) => {
        try {
            exit(status);
        } catch (thrown) {
            if (!(thrown instanceof ExitStatus)) {
                throw thrown;
            }
        }
    });
});
