#include "cli/output_file.hpp"

#include "cli/interrupt.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with every symbolic link at its end followed (a link's relative
// target read from the link's folder), so that the file written is the one
// the link names and the link itself stays; false with errno set after
// too many links.
bool follow_links(std::string& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::vector<char> to(PATH_MAX + 1);
        const ssize_t n = ::readlink(path.c_str(), to.data(), PATH_MAX);
        if (n < 0) return false;
        const std::string link(to.data(), static_cast<std::size_t>(n));
        path = link[0] == '/' ? link : folder_of(path) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

// The permissions the file gets: the target's, or those a new file would get.
mode_t mode_for(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A name in dir that no file has, from the target's: dir/.BASE.karvo-N-M.
std::string fresh_name(const std::string& dir, const std::string& base, int attempt) {
    return dir + "/." + base + ".karvo-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
}

std::string cannot(const std::string& target) { return "cannot write " + target + ": " + std::strerror(errno); }
}  // namespace

bool output_file::open(const std::string& target, std::string& why) {
    target_ = path_ = target;
    if (!follow_links(path_)) {
        why = cannot(target);
        return false;
    }
    dir_ = folder_of(path_);
    struct stat st {}, out {};
    if (::stat(path_.c_str(), &st) == 0) {
        const bool is_standard_output = ::fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == st.st_dev && out.st_ino == st.st_ino;
        if (is_standard_output) {
            // The file the shell already opened for us, perhaps to append to.
            way_ = way::standard_output;
            fd_ = STDOUT_FILENO;
            return true;
        }
        if (!S_ISREG(st.st_mode) || ::access(dir_.c_str(), W_OK | X_OK) != 0) {
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | (S_ISREG(st.st_mode) ? O_TRUNC : 0));
            if (fd_ < 0) {
                why = cannot(target);
                return false;
            }
            way_ = way::in_place;
            return true;
        }
    } else if (errno != ENOENT) {
        why = cannot(target);
        return false;
    }
    return open_temporary(why);
}

bool output_file::open_temporary(std::string& why) {
    const mode_t mode = mode_for(path_);
    // An unnamed file vanishes with the process however it ends; naming it
    // later goes through /proc.
#ifdef O_TMPFILE
    if (::access("/proc/self/fd", X_OK) == 0) {
        fd_ = ::open(dir_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            way_ = way::unnamed;
            ::fchmod(fd_, mode);
            return true;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            why = cannot(target_);
            return false;
        }
    }
#endif
    std::string pattern = dir_ + "/." + base_of(path_) + ".karvo-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) {
        why = cannot(target_);
        return false;
    }
    ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
    temp_ = name.data();
    way_ = way::hidden;
    ::fchmod(fd_, mode);
    return true;
}

bool output_file::commit(std::string& why) {
    if (way_ == way::standard_output) {
        way_ = way::none;
        fd_ = -1;
        return true;
    }
    bool ok = ::fsync(fd_) == 0 || errno == EINVAL || errno == EROFS;  // a pipe or a device cannot be synced
    if (ok && way_ == way::unnamed) {
        // linkat cannot replace a name: link to a fresh one, then rename.
        const std::string proc = "/proc/self/fd/" + std::to_string(fd_);
        for (int attempt = 0; attempt < 100; ++attempt) {
            temp_ = fresh_name(dir_, base_of(path_), attempt);
            if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, temp_.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
            const bool taken = errno == EEXIST;
            temp_.clear();
            if (!taken) break;
        }
        ok = !temp_.empty();
    }
    // The reason reported is the first failure's: close may change errno.
    const int saved = errno;
    const bool closed = ::close(fd_) == 0;
    if (closed) errno = saved;
    ok = closed && ok;
    fd_ = -1;
    const way how = way_;
    way_ = way::none;
    if (ok && (how == way::in_place || ::rename(temp_.c_str(), path_.c_str()) == 0)) {
        temp_.clear();
        return true;
    }
    why = cannot(target_);
    abandon();
    return false;
}

void output_file::abandon() {
    if (fd_ >= 0 && way_ != way::standard_output) ::close(fd_);
    fd_ = -1;
    way_ = way::none;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

bool write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Checked before every write: after a short write to a full pipe
        // the next one would block again, and no second signal may come.
        if (interrupted()) {
            errno = EINTR;
            return false;
        }
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}
