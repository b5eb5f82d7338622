#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>

#include "fuzz_check.h"

namespace uncool::fuzzing {

// A directory of the fuzzer process's own under the temporary directory, emptied for every input
// and removed when the process ends normally. The host's file services work relative to the
// working directory, so an input's calls are made while it is the working one (Inside).
class HostDirectory {
 public:
  HostDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "uncool-fuzz-XXXXXX").string();
    check(::mkdtemp(pattern.data()) != nullptr, "a temporary directory can be made");
    path_ = pattern;
  }
  ~HostDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  HostDirectory(const HostDirectory&) = delete;
  HostDirectory& operator=(const HostDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Everything in it removed, for the next input.
  void empty() const {
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      std::filesystem::remove_all(entry.path());
    }
  }

  void write(const std::string& relative, const std::string& bytes) const {
    std::ofstream out(path_ / relative, std::ios::binary | std::ios::trunc);
    out << bytes;
    check(out.good(), "a file of the temporary directory can be written");
  }

  void make_directory(const std::string& relative) const {
    check(std::filesystem::create_directory(path_ / relative), "a directory can be made");
  }

  // Every file by its DOS key (the relative path upper-cased, parts joined by "\"); a directory
  // that holds nothing as "KEY\" with no bytes, as the simulated disk lists them.
  std::map<std::string, std::string> files_by_dos_key() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
      std::string key = std::filesystem::relative(entry.path(), path_).string();
      for (char& c : key) {
        c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
      if (entry.is_directory()) {
        if (std::filesystem::is_empty(entry.path())) files[key + "\\"] = "";
        continue;
      }
      std::ifstream in(entry.path(), std::ios::binary);
      files[key] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  }

  // The directory is the working one for the life of the object.
  class Inside {
   public:
    explicit Inside(const HostDirectory& directory) : previous_(::open(".", O_RDONLY | O_CLOEXEC)) {
      check(previous_ >= 0 && ::chdir(directory.path().c_str()) == 0,
            "the temporary directory can be entered");
    }
    ~Inside() {
      check(::fchdir(previous_) == 0, "the working directory can be given back");
      ::close(previous_);
    }
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;

   private:
    int previous_;
  };

 private:
  std::filesystem::path path_;
};

}  // namespace uncool::fuzzing
