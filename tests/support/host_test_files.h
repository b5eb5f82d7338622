#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace uncool::host::testing {

// A fresh directory under the temporary directory, its name starting with the prefix, removed with
// everything in it at the end.
class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(const std::string& prefix = "uncool-host-") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TemporaryDirectory() {
    if (path_.empty()) return;
    std::error_code ignored;
    // Directories a test locked must be opened again before they can be emptied.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, ignored);
      }
    }
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  bool made() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Makes a directory the working directory for the life of the object.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& path) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~WorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

// A small tmpfs of its own, for a disk that fills up. It is mounted in a mount namespace that
// this process takes for itself (as root, or as root of a new user namespace where that is
// allowed), so nothing outside sees it and it goes away with the process at the latest. Where no
// file system can be mounted, made() is false and the test skips.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(size_t size_bytes) {
    if (!directory_.made() || !enter_own_mount_namespace()) return;
    const std::string options = "size=" + std::to_string(size_bytes) + ",mode=0777";
    if (::mount("uncool-test", directory_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.c_str()) == 0) {
      mounted_ = true;
    }
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(directory_.path().c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool made() const { return mounted_; }
  const std::string& path() const { return directory_.path(); }
  std::string operator/(const std::string& name) const { return directory_ / name; }
  // From now on nothing can be written to it; what is there stays readable.
  bool make_read_only() const {
    return ::mount(nullptr, directory_.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY,
                   nullptr) == 0;
  }

 private:
  static bool write_text(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
  }

 public:
  // A mount namespace of this process's own, whose mounts reach no other.
  static bool enter_own_mount_namespace() {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
      write_text("/proc/self/setgroups", "deny");
      if (!write_text("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) +
                                                " 1") ||
          !write_text("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) +
                                                " 1")) {
        return false;
      }
    }
    // Mounts made from here on must not reach the namespace this process came from.
    return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }

 private:
  TemporaryDirectory directory_;
  bool mounted_ = false;
};

// /proc hidden under an empty file system for the life of the object, as in a root that has none
// (a minimal container or build chroot), in this process's own mount namespace. Where that
// cannot be done, made() is false and the test skips.
class ProcHidden {
 public:
  ProcHidden() {
    if (!SmallFileSystem::enter_own_mount_namespace()) return;
    hidden_ = ::mount("uncool-test-no-proc", "/proc", "tmpfs", MS_NOSUID | MS_NODEV,
                      "size=4096,mode=0555") == 0;
  }
  ~ProcHidden() {
    if (hidden_) ::umount2("/proc", MNT_DETACH);
  }
  ProcHidden(const ProcHidden&) = delete;
  ProcHidden& operator=(const ProcHidden&) = delete;

  bool made() const { return hidden_; }

 private:
  bool hidden_ = false;
};

// Sets TMPDIR for the life of the object and puts back what was there.
class TemporaryDirectoryVariable {
 public:
  explicit TemporaryDirectoryVariable(const std::string& value) {
    if (const char* old = std::getenv("TMPDIR")) previous_ = old;
    ::setenv("TMPDIR", value.c_str(), 1);
  }
  ~TemporaryDirectoryVariable() {
    if (previous_) {
      ::setenv("TMPDIR", previous_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  TemporaryDirectoryVariable(const TemporaryDirectoryVariable&) = delete;
  TemporaryDirectoryVariable& operator=(const TemporaryDirectoryVariable&) = delete;

 private:
  std::optional<std::string> previous_;
};

inline void write_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void make_directory(const std::string& path) {
  ASSERT_TRUE(std::filesystem::create_directories(path)) << "cannot make " << path;
}

// The text written out `times` times over, as a table of many like lines.
inline std::string repeated(std::string_view text, size_t times) {
  std::string all;
  all.reserve(text.size() * times);
  for (size_t i = 0; i < times; ++i) all += text;
  return all;
}

}  // namespace uncool::host::testing
