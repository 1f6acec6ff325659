#pragma once

#include "SecureBytes.h"

#include <QString>
#include <cstdio>
#include <optional>

namespace passwords {

// Secrets and answers read for the command line, never echoed nor kept outside protected
// memory.

// The longest line read, in bytes; a master password is far shorter.
constexpr std::size_t SecretLineLimit = 4096;

// One line read as a secret, its line break dropped.
struct SecretLine
{
    SecureBytes bytes;
    // The line went on past SecretLineLimit bytes: it was read to its end, and none of it kept,
    // since a secret cut short would be another secret.
    bool tooLong = false;
};

// One line from a stream (standard input); nothing at the end of the stream before any
// character.
std::optional<SecretLine> readSecretLine(std::FILE* in);

// Asks on the controlling terminal with echo off, the prompt written there too; nothing when
// the process has no terminal.
std::optional<SecretLine> askSecretOnTerminal(const char* prompt);

// Asks a question on the controlling terminal and reads the answer line; nothing when the
// process has no terminal.
std::optional<QString> askOnTerminal(const char* question);

} // namespace passwords
