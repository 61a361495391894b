// The still pictures of the avatar page: what the page last showed at each
// address, kept in memory and as PNG files in the data folder's
// avatar-pictures folder, so that the next display (also in the next run)
// shows the avatar at once instead of the letter while the page loads.
// Main thread only.
#pragma once

#include <QImage>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zarvik::app {

// 64-bit FNV-1a of the address's bytes in lower-case base 36: the memory
// key and the file name's stem.
std::string avatarCacheKey(std::string_view address);

// A square picture cut to the avatar's circle, at its own pixel density.
QImage cutToCircle(QImage square);

class AvatarPictures {
 public:
  explicit AvatarPictures(std::function<std::optional<std::filesystem::path>()> dataFolder);

  // The still picture of the page at `address`, from memory, else from its
  // file; null when there is none. A missing file is looked for again next
  // time.
  QImage cached(const std::string& address);
  // Keeps a new still picture unless a wider one (in points) is already
  // held for the address, then writes it to its file. A failed write leaves
  // the picture in memory.
  void store(const QImage& picture, const std::string& address);
  // The picture held in memory under a key, for the views' image provider.
  QImage byKey(const std::string& key) const;

  std::optional<std::filesystem::path> folder() const;

 private:
  std::function<std::optional<std::filesystem::path>()> dataFolder_;
  std::map<std::string, QImage> pictures_;
};

}  // namespace zarvik::app
