#pragma once
// The child-process calls of the suites' helpers for their Windows build: there is no fork(), so
// starting a child fails (see posixshim.h) and there is no child to wait for.
#include <cerrno>
#include <sys/types.h>
inline int fork(void) {
    errno = ENOSYS;
    return -1;
}
inline int waitpid(int, int* status, int) {
    if (status)
        *status = 0x7f00;
    errno = ECHILD;
    return -1;
}
#define WNOHANG 1
#define WIFEXITED(s) (((s)&0x7f) == 0)
#define WEXITSTATUS(s) (((s) >> 8) & 0xff)
#define WTERMSIG(s) ((s)&0x7f)
