/*
 * passfs: a FUSE passthrough of one folder, for the tests of shared folders. It forwards every
 * file operation to the folder and implements no lock operation, so the kernel keeps byte-range
 * locks inside each mount: two mounts of one folder (or a mount and the folder itself) behave like
 * two network clients whose locks do not reach each other. It is not a file system for use.
 *
 *   passfs ROOT MOUNTPOINT [fuse options]     (runs in the foreground until unmounted)
 */
#define FUSE_USE_VERSION 31
#include <fuse3/fuse.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

/* Each callback turns the path it gets from FUSE into one under root, makes the matching system
   call there and returns 0 or a byte count, or the negated errno that FUSE expects on failure. The
   open and create handlers store a descriptor in fi->fh, which read, write and fsync then use
   until release closes it. main sets root once, before fuse_main starts the callbacks, and nothing
   changes it afterwards, so they can read it without a lock. */
static char root[PATH_MAX];

/* FUSE paths start with a slash, so plain joining is enough: root "/srv/share" and path "/LOG.DBF"
   give "/srv/share/LOG.DBF". The caller's buffer must hold PATH_MAX bytes, since its size is not
   passed. */
static void real(char* out, const char* path) {
    snprintf(out, PATH_MAX, "%s%s", root, path);
}

static int fs_getattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
    /* With an open handle the descriptor answers, which still works after the file's name has
       changed. */
    if (fi != NULL)
        return fstat((int)fi->fh, st) == 0 ? 0 : -errno;
    char p[PATH_MAX];
    real(p, path);
    /* lstat describes a symbolic link itself and not its target. */
    return lstat(p, st) == 0 ? 0 : -errno;
}

static int fs_readdir(const char* path, void* buf, fuse_fill_dir_t fill, off_t offset,
                      struct fuse_file_info* fi, enum fuse_readdir_flags flags) {
    (void)offset;
    (void)fi;
    (void)flags;
    char p[PATH_MAX];
    real(p, path);
    DIR* d = opendir(p);
    if (d == NULL)
        return -errno;
    /* Offset 0 in each fill call means the whole listing is handed over in one pass, so the offset
       argument can be ignored. */
    for (struct dirent* e; (e = readdir(d)) != NULL;)
        fill(buf, e->d_name, NULL, 0, 0);
    closedir(d);
    return 0;
}

static int fs_open(const char* path, struct fuse_file_info* fi) {
    char p[PATH_MAX];
    real(p, path);
    /* Opening must not create a file here; creation goes through fs_create, which has the mode
       that O_CREAT needs. */
    const int fd = open(p, fi->flags & ~O_CREAT);
    if (fd < 0)
        return -errno;
    fi->fh = (uint64_t)fd;
    fi->direct_io = 1; /* every read and write reaches the folder, as on a share without cache */
    return 0;
}

static int fs_create(const char* path, mode_t mode, struct fuse_file_info* fi) {
    char p[PATH_MAX];
    real(p, path);
    const int fd = open(p, fi->flags | O_CREAT, mode);
    if (fd < 0)
        return -errno;
    fi->fh = (uint64_t)fd;
    fi->direct_io = 1;
    return 0;
}

static int fs_read(const char* path, char* buf, size_t size, off_t at, struct fuse_file_info* fi) {
    (void)path;
    /* pread carries its own position, so parallel requests on one descriptor do not move each
       other's offset. */
    const ssize_t n = pread((int)fi->fh, buf, size, at);
    return n < 0 ? -errno : (int)n;
}

static int fs_write(const char* path, const char* buf, size_t size, off_t at,
                    struct fuse_file_info* fi) {
    (void)path;
    const ssize_t n = pwrite((int)fi->fh, buf, size, at);
    return n < 0 ? -errno : (int)n;
}

static int fs_truncate(const char* path, off_t size, struct fuse_file_info* fi) {
    /* fi is NULL when the file is truncated by name without being open. */
    if (fi != NULL)
        return ftruncate((int)fi->fh, size) == 0 ? 0 : -errno;
    char p[PATH_MAX];
    real(p, path);
    return truncate(p, size) == 0 ? 0 : -errno;
}

static int fs_release(const char* path, struct fuse_file_info* fi) {
    (void)path;
    close((int)fi->fh);
    return 0;
}

static int fs_fsync(const char* path, int datasync, struct fuse_file_info* fi) {
    (void)path;
    return (datasync ? fdatasync((int)fi->fh) : fsync((int)fi->fh)) == 0 ? 0 : -errno;
}

static int fs_unlink(const char* path) {
    char p[PATH_MAX];
    real(p, path);
    return unlink(p) == 0 ? 0 : -errno;
}

static int fs_mkdir(const char* path, mode_t mode) {
    char p[PATH_MAX];
    real(p, path);
    return mkdir(p, mode) == 0 ? 0 : -errno;
}

static int fs_rmdir(const char* path) {
    char p[PATH_MAX];
    real(p, path);
    return rmdir(p) == 0 ? 0 : -errno;
}

static int fs_rename(const char* from, const char* to, unsigned int flags) {
    /* Non-zero flags ask for no-replace or exchange, which plain rename cannot do; ignoring them
       could overwrite the target. */
    if (flags != 0)
        return -EINVAL;
    char a[PATH_MAX];
    char b[PATH_MAX];
    real(a, from);
    real(b, to);
    return rename(a, b) == 0 ? 0 : -errno;
}

static int fs_chmod(const char* path, mode_t mode, struct fuse_file_info* fi) {
    (void)fi;
    char p[PATH_MAX];
    real(p, path);
    return chmod(p, mode) == 0 ? 0 : -errno;
}

static int fs_utimens(const char* path, const struct timespec tv[2], struct fuse_file_info* fi) {
    (void)fi;
    char p[PATH_MAX];
    real(p, path);
    /* Not following links keeps this in step with fs_getattr, which reports the link's own times. */
    return utimensat(AT_FDCWD, p, tv, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
}

static int fs_statfs(const char* path, struct statvfs* st) {
    char p[PATH_MAX];
    real(p, path);
    return statvfs(p, st) == 0 ? 0 : -errno;
}

/* Adding a lock or flock handler here would send lock requests to this process and end the
   separation between mounts. */
static const struct fuse_operations operations = {
    .getattr = fs_getattr,
    .readdir = fs_readdir,
    .open = fs_open,
    .create = fs_create,
    .read = fs_read,
    .write = fs_write,
    .truncate = fs_truncate,
    .release = fs_release,
    .fsync = fs_fsync,
    .unlink = fs_unlink,
    .mkdir = fs_mkdir,
    .rmdir = fs_rmdir,
    .rename = fs_rename,
    .chmod = fs_chmod,
    .utimens = fs_utimens,
    .statfs = fs_statfs,
};

int main(int argc, char* argv[]) {
    /* realpath makes ROOT absolute, so the callbacks do not depend on the working directory. */
    if (argc < 3 || realpath(argv[1], root) == NULL) {
        fprintf(stderr, "usage: passfs ROOT MOUNTPOINT [fuse options]\n");
        return 2;
    }
    char* args[64];
    int n = 0;
    args[n++] = argv[0];
    /* Staying in the foreground keeps the started process the one that serves the mount, so its
       parent can watch it and wait for it. */
    args[n++] = (char*)"-f";
    /* ROOT is left out because FUSE does not know it: "passfs /d /m -o x" becomes "passfs -f /m -o
       x". The bound keeps n at 63 or less, leaving a slot for the closing NULL. */
    for (int i = 2; i < argc && n < 63; ++i)
        args[n++] = argv[i];
    args[n] = NULL;
    return fuse_main(n, args, &operations, NULL);
}
