#pragma once

// The exit codes of the zentavox player and the corvalux tool. Scripts tell
// outcomes apart by them, and the README, the manual pages and the --help
// texts give the numbers, so a number never changes its meaning. A command
// line that does not parse ends with the command-line library's own codes
// (105 and up).
enum ExitCodeE : int {
    EXIT_OK = 0,
    // A bad option value, a project with errors, an output that could not be
    // written, an importer that failed.
    EXIT_FAILED = 1,
    // An input file that cannot be opened: the number of the chunk reader's
    // CHUNK_NOT_OPEN, so that a document that fails to load (corvalux dump
    // and render end with the loader's status) and one that cannot be opened
    // say the same.
    EXIT_CANNOT_OPEN = 3,
    // A window or a dialog was wanted and there is no display.
    EXIT_NO_DISPLAY = 3,
    // corvalux import-scene: the scene was read, its picture could not be made.
    EXIT_CANNOT_RENDER = 4,
    // corvalux chunks: a malformed chunk, a file without the document magic
    // (the chunk reader's CHUNK_READ_ERROR and CHUNK_WRONG_FORMAT).
    EXIT_MALFORMED_CHUNK = 5,
    EXIT_WRONG_FORMAT = 6,
    // zentavox --capture stopped by a signal: this plus the signal's number,
    // 130 for SIGINT (Ctrl-C) and 143 for SIGTERM, as shells report it.
    EXIT_STOPPED_BY_SIGNAL = 128,
    // zentavox: the demo could not be loaded or shown (255 to the shell).
    EXIT_NOT_SHOWN = -1,
};
