#pragma once

// Whether standard error goes to a terminal (where progress lines are worth
// redrawing) rather than to a file or a pipe.
bool standardErrorIsTerminal();
