#pragma once

namespace tarnwell {

// A command-line argument that carries a secret: a name=value parameter whose name is
// "password" or ends with "_password" (pg_password, oracle_password, db2_password), letter case
// ignored.
bool IsSecretArgument(const char* argument);

// Overwrites the value of every secret argument with zero bytes where the process keeps its
// arguments, so that the process list (/proc/<pid>/cmdline) no longer shows it to other users.
// The name and "=" stay. Read the arguments before: their values are gone afterwards.
void WipeSecretArguments(int argc, char** argv);

} // namespace tarnwell
