// Fonts and text.
