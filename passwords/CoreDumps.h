#pragma once

namespace passwords {

// Stops the process from ever writing a core dump: a crash while a password is on screen would
// otherwise leave it in a file. Also keeps other processes of the same user from reading its
// memory through the debugger interfaces, where the system offers that (Linux). Call first
// thing in main. Returns false when the system refused.
bool forbidCoreDumps();

} // namespace passwords
