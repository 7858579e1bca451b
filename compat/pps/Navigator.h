// The part of the tablet's navigator that acts on what the program writes to its control channel. Every
// message is recorded in the channel's ".out" file (see Pps.h); an "invoke" request also opens its URI with
// the desktop's opener, when there is one: QUORVANE_LAUNCH_COMMAND if set (empty: none), else xdg-open found
// on PATH. The URI is handed over as one argument of a directly started program, never through a shell.
#pragma once

#include <sys/types.h>

#include <cstddef>

// Acts on one message the program wrote. Returns the pid of a started opener, 0 for a message that asks for none,
// and -1 for an "invoke" that no opener took (none found, or it could not be started): the write that carried
// it then fails with ENOENT, so that the program can tell its user.
pid_t pps_navigator_handle_program_message(const char* text, size_t length);
