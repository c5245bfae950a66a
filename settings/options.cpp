// The options record and its storage.
