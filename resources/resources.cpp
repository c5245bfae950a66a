// The program module resources.
