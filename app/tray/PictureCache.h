// The stickers and animated cards as files to paste: a PNG drawn at three
// pixels a point, an animated GIF of 30 frames at one and a half. Each is
// drawn once into the cache folder and reused while it is whole and was
// drawn under the same art key (art version, faces present); anything else
// found under its name is drawn again. Files are replaced through a
// temporary file and a rename, so a reader never sees half a picture.
//
// Callable from any thread: the first pick of a card takes a noticeable
// moment and belongs off the key thread.
#pragma once

#include <QImage>
#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PictureCatalogue.h"

namespace zarvik::platform {
class Paths;
}

namespace zarvik::app {

struct CachedPicture {
  std::filesystem::path file;
  std::string bytes;  // the whole file, as checked
  std::string type;   // its MIME type, for the clipboard
};

struct PictureOutcome {
  std::optional<CachedPicture> picture;
  std::string error;  // a sentence for the user when there is no picture
};

inline constexpr int gifFrameCount = 30;
inline constexpr double stickerPixelsPerPoint = 3.0, gifPixelsPerPoint = 1.5;

class PictureCache {
 public:
  explicit PictureCache(std::filesystem::path folder) : folder_(std::move(folder)) {}
  // "Art" in the application's cache folder; none without a home.
  static std::optional<std::filesystem::path> artFolder(const platform::Paths& paths);
  const std::filesystem::path& folder() const { return folder_; }

  std::filesystem::path stickerFile(const StickerSpec& spec) const;
  std::filesystem::path gifFile(const GifSpec& spec) const;
  PictureOutcome sticker(const StickerSpec& spec) const;
  PictureOutcome gif(const GifSpec& spec) const;

 private:
  std::filesystem::path folder_;
};

// Over the process's cache folder.
PictureOutcome renderStickerPNG(const StickerSpec& spec);
PictureOutcome renderStickerGIF(const GifSpec& spec);

// The encodings and their checks; an empty result when encoding failed.
std::string encodePNG(QImage image, const QString& key);
std::string encodePNG(const QImage& image);
bool checkPNG(std::string_view bytes, const QString& key);
// Frames of one size; each shown 1/15 s on average (GIF delays count in
// hundredths, so they run 7, 7, 6), one loop of 30 frames lasting 2 s.
std::string encodeGIF(const std::vector<QImage>& frames, const QString& key, std::string* error = nullptr);
bool checkGIF(std::string_view bytes, const QString& key, QSize frameSize, int frames);
// Delay of frame i in hundredths of a second.
int gifFrameDelay(int i);

}  // namespace zarvik::app
