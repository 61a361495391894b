// The cached picture files in real temporary folders: drawn once, reused
// while whole and current, drawn again otherwise, and a folder that cannot
// be written reported in words.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Files.h"
#include "Paths.h"
#include "PictureArt.h"
#include "PictureCache.h"

namespace zarvik::app {
namespace {

namespace fs = std::filesystem;

// Gives each test its own empty folder under the system temporary directory. mkdtemp fills in the
// six X characters in place, so the pattern must be a writable buffer. The destructor removes the
// whole tree, including any cache files a test wrote there.
struct TempFolder {
  fs::path path;
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "zarvik-art-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempFolder() { fs::remove_all(path); }
};

std::string readAll(const fs::path& file) { return platform::files::read(file).bytes; }

// Truncates the file and writes the bytes as they are. The tests use it to damage a cached file,
// or to put a plain file where the cache folder should be.
void overwrite(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Serves as the giflib input callback. UserData points to the whole string and a read offset, and
// each call copies at most what is left, then advances the offset. For example, with a 10-byte
// string, offset 8 and length 4, n is min(4, 2) = 2, so it returns 2; at the end it returns 0.
int readFromString(GifFileType* gif, GifByteType* out, int length) {
  auto* r = static_cast<std::pair<const std::string*, size_t>*>(gif->UserData);
  const size_t n = std::min(size_t(length), r->first->size() - r->second);
  std::memcpy(out, r->first->data() + r->second, n);
  r->second += n;
  return int(n);
}

// Checks the sticker's file name and type, and that the bytes returned match the bytes on disk.
// The second request must return the same bytes without writing the file again, which the
// unchanged last-write time shows.
TEST(PictureCache, StickerDrawnOnceThenReused) {
  TempFolder temp;
  const PictureCache cache(temp.path / "Art");
  const StickerSpec love = *StickerSpec::find("love");
  const PictureOutcome first = cache.sticker(love);
  ASSERT_TRUE(first.picture) << first.error;
  EXPECT_EQ(first.picture->file, temp.path / "Art" / "zarvik-love-v1.png");
  EXPECT_EQ(first.picture->type, "image/png");
  EXPECT_EQ(readAll(first.picture->file), first.picture->bytes);

  QImage decoded;
  ASSERT_TRUE(decoded.loadFromData(QByteArray::fromStdString(first.picture->bytes), "PNG"));
  const QSizeF points = StickerArt{love, 1}.size();
  // Subtracting 1e-9 keeps floating error from rounding an exact product up. For example, 76
  // points times 3 could come out as 228.00000000001, and without it ceil would give 229.
  EXPECT_EQ(decoded.width(), int(std::ceil(points.width() * 3 - 1e-9)));  // three pixels a point
  EXPECT_EQ(decoded.height(), int(std::ceil(points.height() * 3 - 1e-9)));

  const auto written = fs::last_write_time(first.picture->file);
  const PictureOutcome second = cache.sticker(love);
  ASSERT_TRUE(second.picture);
  EXPECT_EQ(second.picture->bytes, first.picture->bytes);
  EXPECT_EQ(fs::last_write_time(first.picture->file), written);  // not written again

  // A sticker and a card of one name live side by side.
  const PictureOutcome card = cache.gif(*GifSpec::find("thanks"));
  ASSERT_TRUE(card.picture) << card.error;
  // The sticker and the card both use the identifier "thanks". The cache tells them apart only by
  // extension, so both files must exist together.
  EXPECT_TRUE(cache.sticker(*StickerSpec::find("thanks")).picture);
  EXPECT_TRUE(fs::exists(temp.path / "Art" / "zarvik-thanks-v1.gif"));
  EXPECT_TRUE(fs::exists(temp.path / "Art" / "zarvik-thanks-v1.png"));
}

// Decodes the party card with giflib and checks the whole file: every frame is 360 by 255 with a
// transparent colour. There are 30 frames, each with a delay of 6 or 7 hundredths, and the delays
// add up to 200. A NETSCAPE2.0 block sets the loop count.
TEST(PictureCache, AnimatedCardIsThirtyFramesLoopingEveryTwoSeconds) {
  TempFolder temp;
  const PictureOutcome party = PictureCache(temp.path).gif(*GifSpec::find("party"));
  ASSERT_TRUE(party.picture) << party.error;
  EXPECT_EQ(party.picture->type, "image/gif");
  const std::string& bytes = party.picture->bytes;

  // Holds the bytes and the current offset that readFromString advances. It must stay alive until
  // DGifSlurp has read everything.
  std::pair<const std::string*, size_t> reader{&bytes, 0};
  int status = 0;
  GifFileType* gif = DGifOpen(&reader, readFromString, &status);
  ASSERT_TRUE(gif);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  EXPECT_EQ(gif->SWidth, 360);
  EXPECT_EQ(gif->SHeight, 255);
  ASSERT_EQ(gif->ImageCount, 30);
  int hundredths = 0;
  bool loops = false;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& frame = gif->SavedImages[i];
    EXPECT_EQ(frame.ImageDesc.Width, 360);
    EXPECT_EQ(frame.ImageDesc.Height, 255);
    GraphicsControlBlock control;
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
    EXPECT_GE(control.DelayTime, 6);
    EXPECT_LE(control.DelayTime, 7);
    EXPECT_GE(control.TransparentColor, 0);
    hundredths += control.DelayTime;
    for (int e = 0; e < frame.ExtensionBlockCount; ++e) {
      const ExtensionBlock& b = frame.ExtensionBlocks[e];
      // The application block names itself in 11 bytes. The next extension block holds the loop
      // sub-block: a 1, then a little-endian count, where 0 means it loops for ever.
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::string(reinterpret_cast<char*>(b.Bytes), 11) == "NETSCAPE2.0") {
        const ExtensionBlock& data = frame.ExtensionBlocks[e + 1];
        loops = data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0;
      }
    }
  }
  EXPECT_EQ(hundredths, 200);  // the loop lasts two seconds, as the live preview's
  EXPECT_TRUE(loops);          // loop count 0: for ever
  DGifCloseFile(gif, &status);

  // Frames differ from one another: it moves.
  QImageReader frames(new QBuffer(new QByteArray(QByteArray::fromStdString(bytes))), "gif");
  // The buffer has to be opened for reading before QImageReader can decode anything from it.
  frames.device()->open(QIODevice::ReadOnly);
  const QImage firstFrame = frames.read();
  frames.jumpToImage(15);
  EXPECT_NE(frames.read(), firstFrame);
}

// Draws a card and a sticker on a worker thread, then draws them again on the main thread into a
// different folder. Separate folders mean the main thread cannot just reuse the worker's files.
// The two sets of bytes must match exactly.
TEST(PictureCache, DrawsOffTheMainThreadAlike) {
  TempFolder worker, main;
  const GifSpec rain = *GifSpec::find("rain");
  const StickerSpec eid = *StickerSpec::find("eid");
  PictureOutcome card, sticker;
  std::thread thread([&] {
    card = PictureCache(worker.path).gif(rain);
    sticker = PictureCache(worker.path).sticker(eid);
  });
  thread.join();
  ASSERT_TRUE(card.picture) << card.error;
  ASSERT_TRUE(sticker.picture) << sticker.error;
  EXPECT_EQ(card.picture->bytes, PictureCache(main.path).gif(rain).picture->bytes);
  EXPECT_EQ(sticker.picture->bytes, PictureCache(main.path).sticker(eid).picture->bytes);
}

// Each case writes bad bytes over a cached file, then asks for the picture again. The answer must
// be a fresh full-size file that passes checkPNG or checkGIF with artKey. The stale case is a real
// PNG encoded under a different key, so only the key check can reject it.
TEST(PictureCache, BrokenOrStaleFilesAreDrawnAgain) {
  TempFolder temp;
  const PictureCache cache(temp.path);
  const StickerSpec tea = *StickerSpec::find("tea");
  const GifSpec wave = *GifSpec::find("wave");
  const std::string png = cache.sticker(tea).picture->bytes;
  const std::string gif = cache.gif(wave).picture->bytes;

  QImage staleSticker;
  staleSticker.loadFromData(QByteArray::fromStdString(png));
  const std::string stalePNG = encodePNG(staleSticker, "v0 hind emoji");  // drawn under another key
  struct Case {
    const char* what;
    fs::path file;
    std::string bytes;
    const std::string& whole;
  };
  const Case cases[] = {
      {"truncated png", cache.stickerFile(tea), png.substr(0, png.size() / 2), png},
      {"png without its end", cache.stickerFile(tea), png.substr(0, png.size() - 12), png},
      {"stale png", cache.stickerFile(tea), stalePNG, png},
      {"empty png", cache.stickerFile(tea), "", png},
      {"truncated gif", cache.gifFile(wave), gif.substr(0, gif.size() - 100), gif},
      {"another gif", cache.gifFile(wave), gif.substr(0, gif.size() - 1) + ";", gif},  // cut, yet ends well
      {"text in place of a gif", cache.gifFile(wave), "GIF89a not really a picture;", gif},
  };
  for (const Case& c : cases) {
    overwrite(c.file, c.bytes);
    // The extension decides whether the damaged file was the sticker or the card, so the matching
    // one is requested.
    const PictureOutcome again = c.file.extension() == ".png" ? cache.sticker(tea) : cache.gif(wave);
    ASSERT_TRUE(again.picture) << c.what;
    EXPECT_EQ(again.picture->bytes.size(), c.whole.size()) << c.what;
    EXPECT_EQ(readAll(c.file), again.picture->bytes) << c.what;
    EXPECT_TRUE(c.file.extension() == ".png" ? checkPNG(readAll(c.file), artKey())
                                             : checkGIF(readAll(c.file), artKey(), {360, 255}, 30))
        << c.what;
  }
  // A folder left without its temporary files.
  for (const auto& entry : fs::directory_iterator(temp.path))
    EXPECT_TRUE(entry.path().extension() == ".png" || entry.path().extension() == ".gif") << entry.path();
}

// A plain file sits where the Art folder should be. Both kinds of picture must then fail with a
// message naming that path, and the file must keep its contents.
TEST(PictureCache, FolderBlockedOrFullGivesAClearError) {
  TempFolder temp;
  overwrite(temp.path / "Art", "a file where the folder should be");
  const PictureCache blocked(temp.path / "Art");
  for (const PictureOutcome& outcome :
       {blocked.sticker(*StickerSpec::find("bd")), blocked.gif(*GifSpec::find("rain"))}) {
    EXPECT_FALSE(outcome.picture);
    EXPECT_NE(outcome.error.find("Couldn't save the picture in " + (temp.path / "Art").string()), std::string::npos)
        << outcome.error;
  }
  EXPECT_EQ(readAll(temp.path / "Art"), "a file where the folder should be");  // the user's file untouched

  // A disk that fills up mid-write: the cached file in place stays whole
  // and no half-written file is left beside it.
  const PictureCache cache(temp.path / "Full");
  const GifSpec rain = *GifSpec::find("rain");
  const std::string before = cache.gif(rain).picture->bytes;
  // Damaging the file makes the next request redraw and rewrite it, so the write has to happen
  // while the size limit is in force.
  overwrite(cache.gifFile(rain), before.substr(0, 100));  // damaged, so it is drawn again
  // With SIGXFSZ ignored, a write past the 4096-byte RLIMIT_FSIZE fails with EFBIG ("File too
  // large") instead of killing the test process. The saved limit is restored right after the one
  // call, so the later redraw can succeed.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const PictureOutcome full = cache.gif(rain);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(full.picture);
  EXPECT_NE(full.error.find("File too large"), std::string::npos) << full.error;
  EXPECT_EQ(readAll(cache.gifFile(rain)), before.substr(0, 100));
  // Exactly one entry means the damaged file is still the only thing in the folder, and no partial
  // temporary file was left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.path / "Full"), fs::directory_iterator()), 1);
  EXPECT_EQ(cache.gif(rain).picture->bytes, before);  // room again: drawn and kept

  // With XDG_CACHE_HOME set, the Art folder goes under that cache folder and the bundle
  // identifier. With an empty environment there is no folder at all.
  platform::Environment env{{"HOME", temp.path.string()}, {"XDG_CACHE_HOME", (temp.path / "cache").string()}};
  EXPECT_EQ(PictureCache::artFolder(platform::Paths(env)),
            temp.path / "cache" / platform::Paths::bundleIdentifier / "Art");
  EXPECT_EQ(PictureCache::artFolder(platform::Paths({})), std::nullopt);
}

// The checks must reject an empty string, a PNG signature followed by garbage, and a bare GIF
// header with its trailer. encodeGIF must return an empty string when given no frames, and also
// when its frames differ in size.
TEST(PictureCache, ChecksRejectWhatIsNotOurs) {
  EXPECT_FALSE(checkPNG("", artKey()));
  EXPECT_FALSE(checkPNG(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(20, '\xff'), artKey()));
  EXPECT_FALSE(checkGIF("GIF89a;", artKey(), {360, 255}, 30));
  std::string error;
  EXPECT_EQ(encodeGIF({}, artKey(), &error), "");
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(encodeGIF({QImage(10, 10, QImage::Format_ARGB32), QImage(12, 10, QImage::Format_ARGB32)}, artKey()), "");
  // Frame delays run 7, 7, 6: thirty of them make two seconds.
  int total = 0;
  for (int i = 0; i < 30; ++i) total += gifFrameDelay(i);
  // Ten runs of 7 + 7 + 6 give 200 hundredths, the same total the party GIF's frame delays added
  // up to.
  EXPECT_EQ(total, 200);
}

}  // namespace
}  // namespace zarvik::app
