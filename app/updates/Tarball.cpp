/*
 * Reads a gzip-compressed tar archive block by block and recreates its plain files, folders and
 * symbolic links under a target folder, refusing any entry that could write outside it. Each
 * 512-byte header is checksummed, then decoded with number and text. GNU long-name ('L', 'K') and
 * pax ('x') entries only set names, which the next real entry takes and then clears. safeName,
 * parentsArePlainFolders and linkStaysInside vet every name and link, both lexically and on disk,
 * before anything is written. The first refusal or failure returns its reason, and nothing written
 * so far is removed.
 */
#include "Tarball.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace zarvik::updates {

namespace fs = std::filesystem;

namespace {

// Lets unique_ptr close the gz stream; gzclose also closes the descriptor that was handed to
// gzdopen.
struct GzCloser {
  void operator()(gzFile_s* f) const { gzclose(f); }
};

struct Reader {
  std::unique_ptr<gzFile_s, GzCloser> file;
  // Fills exactly `size` bytes or fails, since gzread may return fewer than asked. A 0 (end of
  // stream) or negative (error) result ends the read with false. Each call asks for at most 1 MB
  // because gzread takes an unsigned count and returns an int.
  bool read(void* into, size_t size) {
    auto* p = static_cast<char*>(into);
    while (size > 0) {
      const int n = gzread(file.get(), p, unsigned(std::min<size_t>(size, 1 << 20)));
      if (n <= 0) return false;
      p += n;
      size -= size_t(n);
    }
    return true;
  }
  // Discards `size` bytes through a 64 KB stack buffer; used for block padding and for entries
  // whose data is not kept.
  bool skip(uint64_t size) {
    char buffer[65536];
    while (size > 0) {
      const size_t n = size_t(std::min<uint64_t>(size, sizeof buffer));
      if (!read(buffer, n)) return false;
      size -= n;
    }
    return true;
  }
};

// Decodes a tar numeric field. When the top bit of the first byte is set, the remaining bytes form
// a big-endian binary number and the first byte's own bits are ignored. Otherwise leading spaces
// are skipped and octal digits are read up to the first non-octal byte, so "0001750" followed by a
// NUL gives 1000. Either form refuses a value that would not fit in 64 bits.
std::optional<uint64_t> number(const char* field, size_t width) {
  if (static_cast<unsigned char>(field[0]) & 0x80) {  // base-256, for large sizes
    uint64_t value = 0;
    for (size_t i = 1; i < width; ++i) {
      // Checked before the shift: a 12-byte field has 11 bytes to read, and a value already using
      // its top byte would lose bits.
      if (value >> 56) return std::nullopt;
      value = (value << 8) | static_cast<unsigned char>(field[i]);
    }
    return value;
  }
  uint64_t value = 0;
  size_t i = 0;
  while (i < width && field[i] == ' ') ++i;
  for (; i < width && field[i] >= '0' && field[i] <= '7'; ++i) {
    if (value >> 60) return std::nullopt;
    value = value * 8 + uint64_t(field[i] - '0');
  }
  return value;
}

// Fixed-width fields need not end in NUL; strnlen stops at the field's width, so a full 100-byte
// name is kept whole.
std::string text(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

// A name inside the archive, lexically: relative, no "..", no empty result.
std::optional<fs::path> safeName(const std::string& name) {
  // An embedded NUL would cut the name short at the system call, so it is refused outright.
  // Example: "./a//b/" becomes "a/b", while "a/../b" is refused even though it would stay inside.
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return std::nullopt;
  fs::path out;
  for (const auto& part : fs::path(name)) {
    if (part == "..") return std::nullopt;
    if (part.empty() || part == ".") continue;
    out /= part;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// Every folder on the way must be a real folder inside `root`: writing
// through a link the archive made could land anywhere.
bool parentsArePlainFolders(const fs::path& root, const fs::path& relative) {
  // Walks every component but the last, using lstat so a link is seen as a link rather than
  // followed. A missing folder is made with 0755, and a failed mkdir refuses the entry. Anything
  // existing that is not a folder, including a link to one, refuses it.
  fs::path at = root;
  for (auto it = relative.begin(); it != relative.end(); ++it) {
    if (std::next(it) == relative.end()) break;
    at /= *it;
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) {
      if (::mkdir(at.c_str(), 0755) != 0) return false;
      continue;
    }
    if (!S_ISDIR(st.st_mode)) return false;
  }
  return true;
}

// The link's target read from its own folder stays inside the archive.
bool linkStaysInside(const fs::path& relative, const std::string& target) {
  // Depth starts at the number of folders above the link. Each ".." in the target climbs one level
  // and each other part descends one, and the target escapes as soon as depth goes below zero.
  // Example: a link at a/b/l (depth 2) pointing to ../../x passes, while ../../../x fails.
  if (target.empty() || target.front() == '/') return false;
  int depth = 0;
  for (auto it = relative.begin(); it != relative.end(); ++it)
    if (std::next(it) != relative.end()) ++depth;
  for (const auto& part : fs::path(target)) {
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
  }
  return true;
}

// Pax records "<length> key=value\n": only the names matter here.
void paxNames(const std::string& data, std::string& path, std::string& linkpath) {
  // Each record's length counts its own digits, the space and the closing newline, so "13
  // path=abcd" plus a newline gives length 13 and the record "path=abcd". A bad length ends
  // parsing quietly, keeping whatever names were already found.
  size_t at = 0;
  while (at < data.size()) {
    const size_t space = data.find(' ', at);
    if (space == std::string::npos) return;
    size_t length = 0;
    try {
      length = std::stoul(data.substr(at, space - at));
    } catch (...) { return; }
    if (length == 0 || at + length > data.size()) return;
    // Drops the trailing newline: the record runs from just after the space to one byte before at
    // + length.
    const std::string record = data.substr(space + 1, at + length - space - 2);
    const size_t eq = record.find('=');
    if (eq != std::string::npos) {
      const std::string key = record.substr(0, eq);
      if (key == "path") path = record.substr(eq + 1);
      if (key == "linkpath") linkpath = record.substr(eq + 1);
    }
    at += length;
  }
}

// Formats errno from the call that just failed, so it must be built before any other call can
// change errno.
std::string writeError(const fs::path& name) {
  return "could not write " + name.string() + ": " + std::strerror(errno);
}

}  // namespace

std::string unpackTarball(const fs::path& archive, const fs::path& into) {
  const int fd = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "could not open the update: " + std::string(std::strerror(errno));
  // gzdopen takes over fd only when it succeeds, so the failure path closes the descriptor itself.
  Reader in{std::unique_ptr<gzFile_s, GzCloser>(gzdopen(fd, "rb"))};
  if (!in.file) {
    ::close(fd);
    return "could not read the update";
  }
  // The buffer size may only be set before the first read.
  gzbuffer(in.file.get(), 1 << 17);
  std::string longName, longLink, paxPath, paxLink;
  std::vector<char> buffer(1 << 20);
  bool sawEnd = false;
  for (;;) {
    char header[512];
    if (!in.read(header, sizeof header)) break;
    // One all-zero block is taken as the archive's end; no further blocks or trailing data are
    // read.
    if (std::all_of(header, header + 512, [](char c) { return c == 0; })) {
      sawEnd = true;
      break;
    }
    unsigned sum = 0;
    // The checksum sums all 512 bytes as unsigned values, with the checksum's own eight bytes
    // counted as spaces.
    for (int i = 0; i < 512; ++i) sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(header[i]);
    const auto stored = number(header + 148, 8);
    const auto size = number(header + 124, 12);
    if (!stored || *stored != sum || !size) return "the update is not a valid archive";
    const char type = header[156];
    // Entry data fills whole 512-byte blocks: a 1000-byte file takes 1024, leaving 24 bytes of
    // padding to skip.
    const uint64_t padded = (*size + 511) / 512 * 512;

    // The 1 MB cap bounds the memory a single header entry can demand.
    if (type == 'L' || type == 'K' || type == 'x') {  // names and attributes of the next entry
      if (*size > (1 << 20)) return "the update is not a valid archive";
      std::string data(size_t(*size), '\0');
      if (!in.read(data.data(), data.size()) || !in.skip(padded - *size)) return "the update is cut short";
      if (type == 'L') longName = text(data.data(), data.size());
      else if (type == 'K') longLink = text(data.data(), data.size());
      else paxNames(data, paxPath, paxLink);
      continue;
    }
    // Global pax headers are skipped; nothing in them is applied.
    if (type == 'g') {
      if (!in.skip(padded)) return "the update is cut short";
      continue;
    }
    std::string name = text(header, 100);
    // A ustar prefix (offset 345, up to 155 bytes) is joined in front of the name; a GNU long
    // name, and after it a pax path, override both.
    if (std::memcmp(header + 257, "ustar", 5) == 0 && header[345]) name = text(header + 345, 155) + "/" + name;
    if (!longName.empty()) name = longName;
    if (!paxPath.empty()) name = paxPath;
    std::string link = !paxLink.empty() ? paxLink : !longLink.empty() ? longLink : text(header + 157, 100);
    // Cleared here so the overriding names apply to this one entry only.
    longName.clear(), longLink.clear(), paxPath.clear(), paxLink.clear();

    // "./" alone is the archive's own top folder.
    if (name == "./" || name == ".") {
      // Allowed only as a folder entry; anything else with this name is refused.
      if (type != '5' || !in.skip(padded)) return "the update is not a valid archive";
      continue;
    }
    const auto relative = safeName(name);
    if (!relative) return "the update holds a file outside its folder (" + name + ")";
    const fs::path target = into / *relative;
    // Setuid, setgid, sticky and group or other write bits are masked off; an unreadable mode
    // falls back to 0644.
    const mode_t mode = mode_t(number(header + 100, 8).value_or(0644) & 0755);

    switch (type) {
      case '0':
      case '\0':
      case '7': {
        if (!parentsArePlainFolders(into, *relative)) return "the update writes through a link (" + name + ")";
        ::unlink(target.c_str());  // a later entry of the same name wins, as with tar
        // O_EXCL with O_NOFOLLOW fails if anything reappeared at the name, so the file is newly
        // created. Owner read and write are added to the mode, and the process umask still
        // applies.
        const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode | 0600);
        if (out < 0) return writeError(*relative);
        uint64_t left = *size;
        while (left > 0) {
          const size_t n = size_t(std::min<uint64_t>(left, buffer.size()));
          if (!in.read(buffer.data(), n)) {
            ::close(out);
            return "the update is cut short";
          }
          for (size_t done = 0; done < n;) {
            // write may store fewer bytes than asked, so the loop resumes from `done`; an
            // interrupted write is retried.
            const ssize_t w = ::write(out, buffer.data() + done, n - done);
            if (w < 0) {
              if (errno == EINTR) continue;
              // Built before close, which could otherwise change errno first.
              const std::string error = writeError(*relative);
              ::close(out);
              return error;
            }
            done += size_t(w);
          }
          left -= n;
        }
        if (::close(out) != 0) return writeError(*relative);
        if (!in.skip(padded - *size)) return "the update is cut short";
        break;
      }
      case '5': {
        if (!parentsArePlainFolders(into, *relative)) return "the update writes through a link (" + name + ")";
        struct stat st {};
        // An existing folder from an earlier entry is reused; an existing file or link at that
        // name refuses the archive.
        if (::lstat(target.c_str(), &st) == 0) {
          if (!S_ISDIR(st.st_mode)) return "the update is not a valid archive";
        } else if (::mkdir(target.c_str(), mode | 0700) != 0) {
          return writeError(*relative);
        }
        if (!in.skip(padded)) return "the update is cut short";
        break;
      }
      case '2': {
        // The target is vetted before anything is removed, and only lexically: the link is never
        // resolved.
        if (!linkStaysInside(*relative, link)) return "the update holds a link out of its folder (" + name + ")";
        if (!parentsArePlainFolders(into, *relative)) return "the update writes through a link (" + name + ")";
        ::unlink(target.c_str());
        if (::symlink(link.c_str(), target.c_str()) != 0) return writeError(*relative);
        if (!in.skip(padded)) return "the update is cut short";
        break;
      }
      // Hard links ('1'), devices, pipes and any unknown type end up here.
      default: return "the update holds something that is not a file or a folder (" + name + ")";
    }
  }
  // An archive that ends exactly at a block boundary without zero blocks is accepted; a read that
  // failed before the end of the stream is not.
  if (!sawEnd && gzeof(in.file.get()) == 0) return "the update is cut short";
  int err = Z_OK;
  gzerror(in.file.get(), &err);
  // Catches a corrupt or truncated gzip stream that the tar layer could not notice.
  if (err != Z_OK && err != Z_STREAM_END) return "the update is damaged";
  return {};
}

}  // namespace zarvik::updates
