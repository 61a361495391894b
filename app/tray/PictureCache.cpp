/*
 * Makes the sticker PNGs and animated GIFs and caches them as files in a folder. A cached file is
 * reused only when it passes a structural check and carries the current art key; otherwise the
 * picture is drawn, encoded and written atomically. For a GIF, the frames are rendered on up to
 * four threads. Their pixels are dithered into 15-bit colour bins, and one median-cut palette of
 * at most 255 colours serves all frames, with index 255 left for clear pixels. giflib encodes into
 * a string with a looping extension and a comment carrying the key. The checks walk the file's
 * structure without decoding any pixels.
 */
#include "PictureCache.h"

#include <gif_lib.h>

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "Files.h"
#include "Paths.h"
#include "PictureArt.h"

namespace zarvik::app {

namespace fs = std::filesystem;

namespace {

// The keyword of the PNG text chunk that holds the art key; checkPNG looks for keyword, NUL, key.
constexpr const char* pngKeyword = "Zarvik";
constexpr const char* gifCommentPrefix = "zarvik-art ";
// Median cut stops at 255 boxes, so palette indices 0 to 254 never collide with this one.
constexpr int transparentIndex = 255;

uint32_t bigEndian32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

std::string cantWrite(const fs::path& file, int error) {
  // With errno still zero after a failed write, a generic reason is used.
  std::string reason = error ? std::strerror(error) : "the write failed";
  return "Couldn't save the picture in " + file.parent_path().string() + ": " + reason + ".";
}

// Reuses the file when it checks out; else draws, encodes and writes it.
template <class Check, class Make>
PictureOutcome cached(const fs::path& file, const char* type, Check check, Make make) {
  // A failed read or a failed check falls through to redrawing. Only a failed draw or write gives
  // no picture, and then an error message is returned.
  const auto existing = platform::files::read(file);
  if (existing.status == platform::files::ReadStatus::ok && check(existing.bytes))
    return {CachedPicture{file, existing.bytes, type}, {}};
  std::string error;
  std::string bytes = make(error);
  if (bytes.empty()) return {std::nullopt, error.empty() ? "Couldn't draw the picture." : error};
  // Cleared so the message reflects only what the atomic write set.
  errno = 0;
  if (!platform::files::writeAtomically(file, bytes)) return {std::nullopt, cantWrite(file, errno)};
  return {CachedPicture{file, std::move(bytes), type}, {}};
}

// giflib's output callback: the std::string given as UserData collects the bytes. Returning
// `length` tells giflib all of them were taken.
int writeToString(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size_t(length));
  return length;
}

struct Reader {
  std::string_view bytes;
  size_t at = 0;
};

int readFromView(GifFileType* gif, GifByteType* out, int length) {
  auto* r = static_cast<Reader*>(gif->UserData);
  // Near the end of the view, fewer bytes than asked are copied and that smaller count is
  // returned.
  const size_t n = std::min(size_t(length), r->bytes.size() - r->at);
  std::memcpy(out, r->bytes.data() + r->at, n);
  r->at += n;
  return int(n);
}

// A 4 x 4 ordered dither of the size of the palette's colour steps (eight
// levels a channel): without it the card's gradient shows bands. Fixed by
// position, so still parts of the card do not flicker from frame to frame.
constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

GifByteType dithered(int value, int x, int y) {
  // The offset (bayer − 8) / 2 ranges from −4 to 3, about one bin step of 8. For example, 102 at
  // (0,0) becomes 98, bin 12, while at (2,1) it becomes 105, bin 13.
  return GifByteType(std::clamp(value + (bayer[y & 3][x & 3] - 8) / 2, 0, 255));
}

// Colours reduced to 5 bits a channel: the bins the palette is cut from.
int binOf(int r, int g, int b) { return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3); }

// One palette for all frames, so colours stay put from frame to frame, cut
// from the frames' histogram by median cut; the last entry is kept for the
// transparent corners. `binIndex` maps each colour bin to its entry.
struct Palette {
  // Entries no box fills stay black; `binIndex` has one slot for each of the 32768 bins.
  std::vector<GifColorType> colours = std::vector<GifColorType>(256, GifColorType{0, 0, 0});
  std::vector<GifByteType> binIndex = std::vector<GifByteType>(1 << 15, 0);
};

// The frames' pixels as colour bins, frame after frame; -1 for the clear
// ones. Frames come premultiplied: the card is opaque but for the rim of its
// corners, the only pixels that need their colour recovered.
std::vector<int16_t> binPixels(const std::vector<QImage>& frames) {
  // Every frame must have the first frame's size, as encodeGIF checks, because all frames share
  // one flat array.
  const int w = frames.front().width(), h = frames.front().height();
  std::vector<int16_t> out(frames.size() * size_t(w) * size_t(h));
  size_t i = 0;
  for (const QImage& frame : frames)
    for (int y = 0; y < h; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
      for (int x = 0; x < w; ++x, ++i) {
        QRgb px = line[x];
        const int a = qAlpha(px);
        // Pixels under half opacity become transparent. Partly clear rim pixels are
        // unpremultiplied first so their colour is not darkened.
        if (a < 128) {
          out[i] = -1;
          continue;
        }
        if (a < 255) px = qUnpremultiply(px);
        out[i] = int16_t(binOf(dithered(qRed(px), x, y), dithered(qGreen(px), x, y), dithered(qBlue(px), x, y)));
      }
    }
  return out;
}

// Walks pixels in the same frame, row and column order as binPixels, so `i` lines up with the bin
// recorded for each pixel.
Palette cutPalette(const std::vector<QImage>& frames, const std::vector<int16_t>& pixels) {
  struct Bin {
    int bin;
    uint32_t count = 0;
    uint64_t r = 0, g = 0, b = 0;
    int channel(int c) const { return (bin >> (10 - 5 * c)) & 31; }
  };
  std::vector<Bin> bins(1 << 15);
  // Each bin starts at the slot equal to its value, so `bins[pixels[i]]` finds it. After the
  // erase, positions shift, but `bin` keeps the value.
  for (int i = 0; i < (1 << 15); ++i) bins[size_t(i)].bin = i;
  // The mean colour of each bin, from the undithered pixels.
  size_t i = 0;
  for (const QImage& frame : frames)
    for (int y = 0; y < frame.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
      for (int x = 0; x < frame.width(); ++x, ++i) {
        if (pixels[i] < 0) continue;
        // Means come from the undithered colours, so each palette entry is a true average of its
        // pixels.
        const QRgb px = qAlpha(line[x]) < 255 ? qUnpremultiply(line[x]) : line[x];
        Bin& bin = bins[size_t(pixels[i])];
        ++bin.count;
        bin.r += qRed(px);
        bin.g += qGreen(px);
        bin.b += qBlue(px);
      }
    }
  std::erase_if(bins, [](const Bin& b) { return b.count == 0; });

  // Boxes of bins; the widest box (by its longest channel) is split at its
  // median pixel until the palette is full or no box can be split.
  struct Box {
    size_t begin, end;
    int channel = 0, range = 0;
  };
  auto measure = [&](Box& box) {
    int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
    for (size_t i = box.begin; i < box.end; ++i)
      for (int c = 0; c < 3; ++c) {
        lo[c] = std::min(lo[c], bins[i].channel(c));
        hi[c] = std::max(hi[c], bins[i].channel(c));
      }
    // Starting at −1 lets a box whose bins all share one colour take channel 0 with range 0, which
    // marks it unsplittable.
    box.range = -1;
    for (int c = 0; c < 3; ++c)
      if (hi[c] - lo[c] > box.range) box.range = hi[c] - lo[c], box.channel = c;
    return box;
  };
  std::vector<Box> boxes;
  // With no opaque pixels there are no boxes, and the palette stays all black.
  if (!bins.empty()) {
    Box all{0, bins.size()};
    boxes.push_back(measure(all));
  }
  // Stops at 255 boxes so the transparent index stays free.
  while (boxes.size() < size_t(transparentIndex)) {
    auto widest =
        std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.range < b.range; });
    if (widest == boxes.end() || widest->range <= 0) break;
    Box box = *widest;
    const int c = box.channel;
    // Only this box's slice is reordered, so every box remains a contiguous range of `bins`.
    std::sort(bins.begin() + long(box.begin), bins.begin() + long(box.end),
              [c](const Bin& a, const Bin& b) { return a.channel(c) < b.channel(c); });
    uint64_t total = 0, seen = 0;
    for (size_t i = box.begin; i < box.end; ++i) total += bins[i].count;
    // The cut goes after the first bin where the running count reaches half the total, and never
    // at the box's end. For counts 1, 1, 5 (total 7), the loop stops with cut = begin + 2.
    size_t cut = box.begin + 1;
    for (size_t i = box.begin; i + 1 < box.end; ++i) {
      seen += bins[i].count;
      cut = i + 1;
      if (2 * seen >= total) break;
    }
    // Never split between bins of one value of the channel.
    while (cut < box.end && bins[cut].channel(c) == bins[cut - 1].channel(c)) ++cut;
    // Moving forward past equal values reached the end, so the cut goes after the run of the first
    // value instead. Because range > 0, a second value exists, and both halves are non-empty.
    if (cut == box.end) {
      cut = box.begin + 1;
      while (cut < box.end && bins[cut].channel(c) == bins[box.begin].channel(c)) ++cut;
    }
    Box low{box.begin, cut}, high{cut, box.end};
    *widest = measure(low);
    boxes.push_back(measure(high));
  }

  Palette palette;
  for (size_t k = 0; k < boxes.size(); ++k) {
    uint64_t count = 0, r = 0, g = 0, b = 0;
    for (size_t i = boxes[k].begin; i < boxes[k].end; ++i) {
      count += bins[i].count;
      r += bins[i].r;
      g += bins[i].g;
      b += bins[i].b;
      palette.binIndex[size_t(bins[i].bin)] = GifByteType(k);
    }
    // Each box holds at least one bin with a non-zero count, so `count` is never zero here.
    palette.colours[k] = {GifByteType(r / count), GifByteType(g / count), GifByteType(b / count)};
  }
  return palette;
}

// The thirty frames, drawn on a few threads at once: each frame is a
// painter of its own on an image of its own.
std::vector<QImage> renderGifFrames(const GifSpec& spec) {
  std::vector<QImage> frames(gifFrameCount);
  // The atomic counter hands each frame index to exactly one thread, so threads never draw the
  // same frame.
  std::atomic<int> next{0};
  const auto draw = [&] {
    for (int i; (i = next++) < gifFrameCount;)
      frames[size_t(i)] = renderGifFrame(spec, double(i) / gifFrameCount, gifPixelsPerPoint);
  };
  std::vector<std::thread> helpers;
  // hardware_concurrency may report 0, hence the floor of 1. The calling thread draws too, so at
  // most four threads run in all.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned k = 1; k < std::min(cores, 4u); ++k) helpers.emplace_back(draw);
  draw();
  for (auto& t : helpers) t.join();
  return frames;
}

}  // namespace

// Delays are in hundredths of a second: 7, 7, 6 repeating, so every three frames take 20.
int gifFrameDelay(int i) { return i % 3 == 2 ? 6 : 7; }

// The image is taken by value, so the caller's image never gets the key text.
std::string encodePNG(QImage image, const QString& key) {
  image.setText(pngKeyword, key);
  return encodePNG(image);
}

std::string encodePNG(const QImage& image) {
  // An empty result means failure; `cached` reports it as a failed drawing.
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) return {};
  return bytes.toStdString();
}

// The first chunk must be an IHDR of length 13 with non-zero width and height. The file must also
// hold an IDAT and a tEXt chunk equal to keyword, NUL, key. IEND must end exactly at the last
// byte.
bool checkPNG(std::string_view bytes, const QString& key) {
  static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < 8 || std::memcmp(p, signature, 8) != 0) return false;
  const std::string wanted = std::string(pngKeyword) + '\0' + key.toStdString();
  bool header = false, data = false, keyed = false;
  size_t at = 8;
  while (at + 12 <= bytes.size()) {
    const uint32_t length = bigEndian32(p + at);
    const std::string_view type(bytes.data() + at + 4, 4);
    // Compares against the remaining size rather than adding to `at`, so a huge length cannot
    // overflow. The loop condition keeps the subtraction from going below zero.
    if (length > bytes.size() - at - 12) return false;
    const std::string_view body(bytes.data() + at + 8, length);
    if (!header) {
      if (type != "IHDR" || length != 13 || bigEndian32(p + at + 8) == 0 || bigEndian32(p + at + 12) == 0) return false;
      header = true;
    }
    if (type == "IDAT") data = true;
    if (type == "tEXt" && body == wanted) keyed = true;
    // Twelve bytes for the length, the type and the CRC around the body.
    at += 12 + length;
    if (type == "IEND") return at == bytes.size() && data && keyed;
  }
  return false;  // cut short before its end
}

std::string encodeGIF(const std::vector<QImage>& given, const QString& key, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::string();
  };
  if (given.empty() || given.front().isNull()) return fail("Couldn't draw the picture.");
  const int w = given.front().width(), h = given.front().height();
  std::vector<QImage> frames;
  frames.reserve(given.size());
  for (const QImage& f : given) {
    if (f.size() != given.front().size()) return fail("Couldn't draw the picture.");
    // Premultiplied ARGB32 is the QRgb layout binPixels and cutPalette read scanline by scanline.
    frames.push_back(f.convertToFormat(QImage::Format_ARGB32_Premultiplied));  // ours already are
  }
  const std::vector<int16_t> pixels = binPixels(frames);
  const Palette palette = cutPalette(frames, pixels);

  std::string out;
  int status = 0;
  GifFileType* gif = EGifOpen(&out, writeToString, &status);
  if (!gif) return fail(std::string("Couldn't write the picture: ") + GifErrorString(status) + ".");
  // true selects GIF89a, which extensions need and which checkGIF requires.
  EGifSetGifVersion(gif, true);
  ColorMapObject* map = GifMakeMapObject(256, palette.colours.data());
  bool ok = map && EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK;
  // Loop for ever.
  static const GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  // The sub-block id 1 is followed by a little-endian loop count; 0 means the animation repeats
  // for ever.
  static const GifByteType loop[] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, sizeof netscape, netscape) == GIF_OK &&
       EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
  const std::string comment = gifCommentPrefix + key.toStdString();
  ok = ok && EGifPutComment(gif, comment.c_str()) == GIF_OK;
  // One index buffer is reused for every frame.
  std::vector<GifByteType> indices(size_t(w) * size_t(h));
  for (size_t f = 0; ok && f < frames.size(); ++f) {
    const int16_t* bins = pixels.data() + f * indices.size();
    for (size_t i = 0; i < indices.size(); ++i)
      indices[i] = bins[i] < 0 ? transparentIndex : palette.binIndex[size_t(bins[i])];
    GraphicsControlBlock control{};
    // Each frame covers the whole canvas, and background disposal keeps the previous frame from
    // showing through the transparent corners.
    control.DisposalMode = DISPOSE_BACKGROUND;
    control.UserInputFlag = false;
    control.DelayTime = gifFrameDelay(int(f));
    control.TransparentColor = transparentIndex;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK &&
         EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK &&
         EGifPutLine(gif, indices.data(), int(indices.size())) == GIF_OK;
  }
  if (map) GifFreeMapObject(map);
  // The error is read before closing, which frees `gif`; a non-zero close status takes precedence
  // in the message.
  const int failure = gif->Error;
  status = 0;
  const bool closed = EGifCloseFile(gif, &status) == GIF_OK;
  if (!ok || !closed)
    return fail(std::string("Couldn't write the picture: ") + GifErrorString(status ? status : failure) + ".");
  return out;
}

bool checkGIF(std::string_view bytes, const QString& key, QSize frameSize, int frames) {
  // Quick rejections first: the GIF89a header, a trailer byte of 0x3B, and a minimum length. Then
  // the records are walked, counting images and looking for the key comment. The screen size must
  // match, and a terminator must be reached.
  if (bytes.size() < 14 || bytes.substr(0, 6) != "GIF89a" || bytes.back() != 0x3B) return false;
  Reader reader{bytes};
  int status = 0;
  GifFileType* gif = DGifOpen(&reader, readFromView, &status);
  if (!gif) return false;
  const std::string wanted = gifCommentPrefix + key.toStdString();
  bool ok = gif->SWidth == frameSize.width() && gif->SHeight == frameSize.height();
  bool keyed = false, ended = false;
  int images = 0;
  while (ok && !ended) {
    GifRecordType record;
    if (DGifGetRecordType(gif, &record) != GIF_OK) break;
    switch (record) {
      case IMAGE_DESC_RECORD_TYPE: {
        if (DGifGetImageDesc(gif) != GIF_OK) {
          ok = false;
          break;
        }
        ++images;
        int codeSize = 0;
        GifByteType* block = nullptr;
        // Walks the compressed blocks without decoding them.
        if (DGifGetCode(gif, &codeSize, &block) != GIF_OK) ok = false;
        while (ok && block)
          if (DGifGetCodeNext(gif, &block) != GIF_OK) ok = false;
        break;
      }
      case EXTENSION_RECORD_TYPE: {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) != GIF_OK) {
          ok = false;
          break;
        }
        if (code == COMMENT_EXT_FUNC_CODE && block &&
            std::string_view(reinterpret_cast<const char*>(block + 1), block[0]) == wanted)
          keyed = true;
        while (ok && block)
          if (DGifGetExtensionNext(gif, &block) != GIF_OK) ok = false;
        break;
      }
      case TERMINATE_RECORD_TYPE: ended = true; break;
      default: ok = false;
    }
  }
  // Reached on every path after a successful open, so the decoder is always closed.
  DGifCloseFile(gif, &status);
  return ok && ended && keyed && images == frames;
}

std::optional<fs::path> PictureCache::artFolder(const platform::Paths& paths) {
  const auto caches = paths.cacheFolder();
  // With no cache folder there is nowhere to keep pictures.
  if (!caches) return std::nullopt;
  return *caches / "Art";
}

fs::path PictureCache::stickerFile(const StickerSpec& spec) const {
  return folder_ / ("zarvik-" + spec.id + "-v1.png");
}
fs::path PictureCache::gifFile(const GifSpec& spec) const { return folder_ / ("zarvik-" + spec.id + "-v1.gif"); }

PictureOutcome PictureCache::sticker(const StickerSpec& spec) const {
  const QString key = artKey();
  return cached(
      stickerFile(spec), "image/png", [&](std::string_view bytes) { return checkPNG(bytes, key); },
      [&](std::string&) { return encodePNG(renderSticker(spec, stickerPixelsPerPoint), key); });
}

PictureOutcome PictureCache::gif(const GifSpec& spec) const {
  const QString key = artKey();
  // The canvas size in pixels is the scene size in points times the pixels per point; the cached
  // file must match it.
  const QSize size(int(GifScene::width * gifPixelsPerPoint), int(GifScene::height * gifPixelsPerPoint));
  return cached(
      gifFile(spec), "image/gif", [&](std::string_view bytes) { return checkGIF(bytes, key, size, gifFrameCount); },
      [&](std::string& error) { return encodeGIF(renderGifFrames(spec), key, &error); });
}

namespace {

// A cache is built from the current paths on each call. Without a home folder it fails with a
// message and yields no cache.
std::optional<PictureCache> processCache(std::string& error) {
  const auto folder = PictureCache::artFolder(platform::Paths::current());
  if (!folder) {
    error = "Couldn't save the picture: there is no home folder to keep it in.";
    return std::nullopt;
  }
  return PictureCache(*folder);
}

}  // namespace

PictureOutcome renderStickerPNG(const StickerSpec& spec) {
  std::string error;
  const auto cache = processCache(error);
  return cache ? cache->sticker(spec) : PictureOutcome{std::nullopt, error};
}

PictureOutcome renderStickerGIF(const GifSpec& spec) {
  std::string error;
  const auto cache = processCache(error);
  return cache ? cache->gif(spec) : PictureOutcome{std::nullopt, error};
}

}  // namespace zarvik::app
