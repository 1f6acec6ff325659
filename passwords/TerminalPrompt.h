#pragma once

#include "SecureBytes.h"

#include <QString>
#include <cstdio>
#include <optional>

namespace passwords {

// Secrets and answers read for the command line, never echoed nor kept outside protected
// memory.

// One line from a stream (standard input), its line break dropped; nothing at the end of the
// stream before any character.
std::optional<SecureBytes> readSecretLine(std::FILE* in);

// Asks on the controlling terminal with echo off, the prompt written there too; nothing when
// the process has no terminal.
std::optional<SecureBytes> askSecretOnTerminal(const char* prompt);

// Asks a question on the controlling terminal and reads the answer line; nothing when the
// process has no terminal.
std::optional<QString> askOnTerminal(const char* question);

} // namespace passwords
