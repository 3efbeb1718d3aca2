#pragma once
// Declarations only, so that the engine's and the spreadsheet library's test helpers compile for
// Windows; a suite that starts a child with them does not link there (see posixshim.h).
#include <sys/types.h>
int fork(void);
int waitpid(int pid, int* status, int options);
#define WIFEXITED(s) (((s)&0x7f) == 0)
#define WEXITSTATUS(s) (((s) >> 8) & 0xff)
#define WTERMSIG(s) ((s)&0x7f)
