/*
 * Builds the desktop entry and the mimeapps.list default that send zarvik: addresses back to the
 * program, and writes each file only when its text differs from what is on disk. The two text
 * builders only compute strings, so registerReturnAddress is the one function that reads or writes
 * files.
 */
#include "ReturnAddress.h"

#include <sstream>
#include <vector>

#include "Files.h"

namespace zarvik::app {

namespace fs = std::filesystem;
namespace files = platform::files;

std::string returnAddressDesktopEntry(const fs::path& program) {
  // Inside Exec's quotes ", `, $ and \ take a backslash; the entry's own
  // string escaping then doubles every backslash, and % doubles as a field.
  std::string quoted;
  // Example: a program at /opt/a$b appears in the entry as /opt/a\\$b. A % is doubled to %% so it
  // is not read as a field code, and line breaks are dropped.
  for (char c : program.string()) {
    if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
    if (c == '\\') quoted += "\\\\\\";
    if (c == '%') quoted += '%';
    if (c == '\n' || c == '\r') continue;
    quoted += c;
  }
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Zarvik\n"
         "Comment=Finishes signing in to Zarvik\n"
         "Exec=\"" +
         quoted +
         "\" %u\n"
         "NoDisplay=true\n"
         "Terminal=false\n"
         "MimeType=" +
         std::string(returnAddressType) + ";\n";
}

std::string withReturnAddressDefault(const std::string& mimeapps) {
  std::vector<std::string> lines;
  std::istringstream in(mimeapps);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::string entry = std::string(returnAddressType) + "=" + returnAddressEntry + ";";
  const std::string key = std::string(returnAddressType) + "=";
  bool inDefaults = false, done = false;
  size_t header = lines.size();
  // Only the first scheme line inside a [Default Applications] section is replaced. header ends at
  // the last such section seen, which is where the entry goes when no scheme line is found.
  for (size_t i = 0; i < lines.size() && !done; ++i) {
    const std::string& line = lines[i];
    if (!line.empty() && line.front() == '[') {
      inDefaults = line == "[Default Applications]";
      if (inDefaults) header = i;
      continue;
    }
    if (inDefaults && line.starts_with(key)) {
      lines[i] = entry;
      done = true;
    }
  }
  if (!done) {
    if (header == lines.size()) {
      // A blank line separates the new section from earlier text; empty input gives just the
      // header and the entry.
      if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
      lines.emplace_back("[Default Applications]");
      lines.push_back(entry);
    } else {
      lines.insert(lines.begin() + std::ptrdiff_t(header + 1), entry);
    }
  }
  std::string out;
  // Every line is written back with a newline, so a file that lacked a final newline gains one.
  for (const auto& line : lines) out += line + "\n";
  return out;
}

bool registerReturnAddress(const fs::path& dataHome, const fs::path& configHome, const fs::path& program) {
  bool ok = true;
  const fs::path desktop = dataHome / "applications" / returnAddressEntry;
  const std::string entry = returnAddressDesktopEntry(program);
  auto current = files::read(desktop);
  // The write comes before && ok, so a failed write to one file never skips the other.
  if (current.status != files::ReadStatus::ok || current.bytes != entry)
    ok = files::writeAtomically(desktop, entry) && ok;

  const fs::path list = configHome / "mimeapps.list";
  auto read = files::read(list);
  // Any other read status goes on with whatever bytes came back.
  if (read.status == files::ReadStatus::failed) return false;
  const std::string updated = withReturnAddressDefault(read.bytes);
  if (updated != read.bytes) ok = files::writeAtomically(list, updated) && ok;
  return ok;
}

}  // namespace zarvik::app
