#pragma once
// The exit-status macros the suites' helpers apply to what pclose() returns, for their Windows
// build (where it is the program's exit code). Other processes of a test are started with
// tests/testkit/childprocess.h on both systems; there is no fork() here.
#include <sys/types.h>
#define WIFEXITED(s) (((s)&0x7f) == 0)
#define WEXITSTATUS(s) (((s) >> 8) & 0xff)
#define WTERMSIG(s) ((s)&0x7f)
