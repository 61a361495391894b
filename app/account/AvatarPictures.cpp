#include "AvatarPictures.h"

#include <QBuffer>
#include <QPainter>
#include <cmath>

#include "Files.h"

namespace zarvik::app {

namespace fs = std::filesystem;

namespace {

// A file keeps its picture's pixel density as its resolution (72 dots per
// inch a point), so a still read back measures the same width in points.
constexpr double dotsPerMeterAtOne = 72 / 0.0254;

void setDensityFromResolution(QImage& picture) {
  // The file holds whole dots per meter: the ratio comes back to within
  // a hundredth.
  const double ratio = std::round(100 * picture.dotsPerMeterX() / dotsPerMeterAtOne) / 100;
  picture.setDevicePixelRatio(ratio >= 1 && ratio <= 8 ? ratio : 1);
}

}  // namespace

std::string avatarCacheKey(std::string_view address) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char byte : address) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  }
  if (hash == 0) return "0";
  std::string key;
  while (hash) {
    key.insert(key.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[hash % 36]);
    hash /= 36;
  }
  return key;
}

QImage cutToCircle(QImage square) {
  const qreal scale = square.devicePixelRatio();
  // The circle's mask is made once a size: frames of the avatar page come
  // many times a second at the same size.
  thread_local QImage mask;
  if (mask.size() != square.size()) {
    mask = QImage(square.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(mask.rect()));
  }
  QImage round = square.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  round.setDevicePixelRatio(1);  // cut in pixels
  QPainter painter(&round);
  painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  painter.drawImage(0, 0, mask);
  painter.end();
  round.setDevicePixelRatio(scale);
  return round;
}

AvatarPictures::AvatarPictures(std::function<std::optional<fs::path>()> dataFolder)
    : dataFolder_(std::move(dataFolder)) {}

std::optional<fs::path> AvatarPictures::folder() const {
  auto data = dataFolder_ ? dataFolder_() : std::nullopt;
  if (!data) return std::nullopt;
  return *data / "avatar-pictures";
}

QImage AvatarPictures::cached(const std::string& address) {
  const std::string key = avatarCacheKey(address);
  if (auto found = pictures_.find(key); found != pictures_.end()) return found->second;
  QImage picture;
  if (auto dir = folder()) {
    auto read = platform::files::read(*dir / (key + ".png"));
    if (read.status == platform::files::ReadStatus::ok)
      picture.loadFromData(reinterpret_cast<const uchar*>(read.bytes.data()), int(read.bytes.size()), "PNG");
  }
  if (picture.isNull()) return {};
  setDensityFromResolution(picture);
  pictures_[key] = picture;
  return picture;
}

void AvatarPictures::store(const QImage& picture, const std::string& address) {
  if (picture.isNull()) return;
  const std::string key = avatarCacheKey(address);
  // The same avatar shown smaller elsewhere never replaces a larger still.
  auto width = [](const QImage& image) { return image.width() / image.devicePixelRatio(); };
  if (auto held = pictures_.find(key); held != pictures_.end() && width(held->second) > width(picture)) return;
  pictures_[key] = picture;
  QImage file = picture;
  file.setDotsPerMeterX(int(std::lround(dotsPerMeterAtOne * picture.devicePixelRatio())));
  file.setDotsPerMeterY(file.dotsPerMeterX());
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!file.save(&buffer, "PNG") || png.isEmpty()) return;
  if (auto dir = folder())
    platform::files::writeAtomically(*dir / (key + ".png"), std::string_view(png.constData(), size_t(png.size())));
}

QImage AvatarPictures::byKey(const std::string& key) const {
  auto found = pictures_.find(key);
  return found == pictures_.end() ? QImage() : found->second;
}

}  // namespace zarvik::app
