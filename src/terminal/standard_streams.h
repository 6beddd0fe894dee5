#pragma once

// Standard input, output and error must be open before the program opens
// anything: a closed one would be handed out again by the next open or
// pipe (the session's self-pipe would become standard input, and the
// program would wait for keys on its own pipe).

namespace quorvel {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// none of them is handed out again, then throws TerminalFault naming the
// first that was closed: the run ends as on a read or write error.
void requireStandardStreams();

}  // namespace quorvel
