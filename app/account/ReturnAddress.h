// The browser's way back to the program after sign-in: a desktop entry
// that handles "zarvik:" addresses by starting this program with the
// address, made the user's default handler for the scheme.
#pragma once

#include <filesystem>
#include <string>

namespace zarvik::app {

inline constexpr const char* returnAddressEntry = "com.tovarin.zarvik.signin.desktop";
inline constexpr const char* returnAddressType = "x-scheme-handler/zarvik";

// The entry's text for a program (quoted as desktop entries quote).
std::string returnAddressDesktopEntry(const std::filesystem::path& program);
// mimeapps.list's text with the scheme's default set to the entry and every
// other line kept.
std::string withReturnAddressDefault(const std::string& mimeapps);

// Writes `applications/<entry>` under the data home and the default into
// `mimeapps.list` under the config home, each only when it changes. A
// mimeapps.list that exists but does not read is left alone. False when
// something could not be written.
bool registerReturnAddress(const std::filesystem::path& dataHome, const std::filesystem::path& configHome,
                           const std::filesystem::path& program);

}  // namespace zarvik::app
