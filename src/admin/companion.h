#pragma once
// Hands a command line over to terragest-admin-commands, the program that holds every command
// (terragest-admin runs only `sql` itself). It finds that program beside this one (a build tree or
// a copied folder) or in the package's private program folder; it runs no command of its own.

namespace admin {

// Replaces this process by the companion program with the same arguments (argv as main() got
// it, null-terminated); on Windows, which has no such replacement, starts it with this process's
// command line and streams and returns its exit code. On failure says why on stderr: exit code 1.
int runCompanion(char** argv);

} // namespace admin
