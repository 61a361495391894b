// A process that writes the engine's files, for the tests that run several
// of it on one data folder (and kill it while it writes).
//
//   files_driver write <folder> <tag> <count>  adds <count> spelling words,
//       picks and learned words of its own (the tag, in lower-case letters,
//       makes them so), checking now and then that every file reads as
//       whole JSON; exits 2 when one did not
//   files_driver churn <folder> <tag>           the same without end
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ffi_objects.h"
#include "files.h"
#include "suggest.h"
#include "zarvik/core.h"

namespace fs = std::filesystem;

namespace {

// Letters only, so that the whole roman text is the remembered core.
std::string letters(std::string tag, long n) {
  std::string out = "z" + tag;
  do {
    out.push_back(static_cast<char>('a' + n % 26));
    n /= 26;
  } while (n > 0);
  return out;
}

// Files that exist must read as whole JSON.
int unreadable_files(const fs::path& folder) {
  int bad = 0;
  for (const char* name : {"learned.json", "selections.json", "spelling-words.json"}) {
    auto file = zarvik::files::read(folder / name);
    if (file.status == zarvik::files::ReadStatus::Missing) continue;
    if (file.status != zarvik::files::ReadStatus::Ok || !nlohmann::json::accept(file.bytes)) ++bad;
  }
  return bad;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 64;
  const std::string mode = argv[1];
  const fs::path folder = argv[2];
  const std::string tag = argv[3];
  const long count = mode == "write" && argc > 4 ? std::atol(argv[4]) : -1;

  CoreEngine* engine = core_engine_new((folder / "selections.json").c_str());
  core_spell_load_words(engine, (folder / "spelling-words.json").c_str());
  int bad = 0;
  for (long i = 0; count < 0 || i < count; ++i) {
    const std::string word = "শব্দ" + tag + "-" + std::to_string(i);
    core_spell_add(engine, word.c_str());
    core_engine_record_selection(engine, word.c_str(), letters(tag, i).c_str());
    zarvik::suggest::learn_from_text(*engine->engine, {}, "আমি");
    if (i % 20 == 0) bad += unreadable_files(folder);
  }
  core_engine_save_learned(engine);
  core_engine_flush(engine);
  core_engine_free(engine);
  bad += unreadable_files(folder);
  std::printf("unreadable=%d\n", bad);
  return bad == 0 ? 0 : 2;
}
