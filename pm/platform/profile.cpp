// Profile files.
